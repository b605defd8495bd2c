/*
 * Plays, stops, loads and unloads clips through SoundManager and checks the result on the channels
 * of its players. Time moves only through Frame and Simulate, and the fade checks count 30 frames
 * to the second. PlayBGM starts a loaded track directly and returns a routine, which the tests run
 * to its end when the track must first be loaded. The loading tests write wave files or a bundle
 * beforehand and then look at which clips were taken in.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "SoundLog.h"
#include "SoundTestSupport.h"
#include "framework/routine/Co.h"
#include "platform/app/EventLog.h"

namespace {

using NUK::eAudioClipType;

class SoundManagerTest : public SoundFixture {
protected:
    // The base SetUp comes first because it provides sound. Tracks 5 and 6 are therefore already
    // loaded in every test, and four seconds is longer than the stretches these tests simulate.
    void SetUp() override {
        SoundFixture::SetUp();
        for (int id : {5, 6}) sound->AddSound(ToneClip(fmt::format("BGM_{:04}", id), 4.0f));
    }
};

TEST_F(SoundManagerTest, StartsInitialisedWithTwoFiveAndThreeChannels) {
    Frame();
    EXPECT_TRUE(sound->isInitialized());
    EXPECT_EQ(sound->player(eAudioClipType::BGM)->channelCount(), 2);
    EXPECT_EQ(sound->player(eAudioClipType::SE)->channelCount(), 5);
    EXPECT_EQ(sound->player(eAudioClipType::Voice)->channelCount(), 3);
    EXPECT_EQ(sound->GetLastPlayBGMId(), -1);
    // −1 is the answer for a track that is on no channel, even though its clip is loaded.
    EXPECT_FLOAT_EQ(sound->GetProgress(eAudioClipType::BGM, 5), -1.0f);
    EXPECT_FLOAT_EQ(sound->GetLength(eAudioClipType::BGM, 5), -1.0f);
}

TEST_F(SoundManagerTest, PlayingTheSameTrackAgainOnlyRestartsWhenAskedTo) {
    sound->PlayBGM(5, 1, false, true);
    Simulate(1.5);
    const int channel = BgmChannel(5);
    ASSERT_GE(channel, 0);
    const float before = sound->GetProgress(eAudioClipType::BGM, 5);
    EXPECT_NEAR(before, 1.5f, 0.05f);

    // The third argument asks for a restart. Without it a track that is already playing keeps its
    // channel, position and full volume, and no new fade begins.
    sound->PlayBGM(5, 1, false, true);
    Frame();
    EXPECT_EQ(BgmChannel(5), channel);
    EXPECT_GT(sound->GetProgress(eAudioClipType::BGM, 5), before);
    EXPECT_FLOAT_EQ(bgm().fadeRestTime(channel), 0.0f);
    EXPECT_FLOAT_EQ(bgm().channel(channel)->volume(), 1.0f);

    sound->PlayBGM(5, 1, true, true);
    EXPECT_TRUE(sound->IsPlayingBGM(5));
    EXPECT_LT(sound->GetProgress(eAudioClipType::BGM, 5), 0.05f);
    // The channel is looked up again because a restart need not stay on the one used before.
    const int replayed = BgmChannel(5);
    EXPECT_FLOAT_EQ(bgm().channel(replayed)->volume(), 0.0f);  // fading in again
    Simulate(0.5);
    EXPECT_NEAR(bgm().channel(replayed)->volume(), 0.5f, 0.05f);
}

TEST_F(SoundManagerTest, SwitchingTracksCrossFadesOverOneSecond) {
    sound->PlayBGM(5, 1, false, true);
    // Longer than the one second fade-in, so the old track is at full volume when the cross-fade
    // begins.
    Simulate(1.2);
    const int old_channel = BgmChannel(5);
    ASSERT_FLOAT_EQ(bgm().channel(old_channel)->volume(), 1.0f);

    sound->PlayBGM(6, 1, false, true);
    const int new_channel = BgmChannel(6);
    ASSERT_GE(new_channel, 0);
    ASSERT_NE(new_channel, old_channel);
    EXPECT_FALSE(sound->IsPlayingBGM(5));  // fading out counts as stopping
    EXPECT_TRUE(sound->IsPlayingBGM(6));
    EXPECT_EQ(sound->GetLastPlayBGMId(), 6);
    // The two levels always add up to 1: after 15 frames both are at 0.5. The old channel must
    // keep playing until its fade has run out, or the switch would be heard as a cut.
    for (int frame = 1; frame < 30; ++frame) {
        Frame();
        const float t = frame / 30.0f;
        EXPECT_NEAR(bgm().channel(old_channel)->volume(), 1.0f - t, 1e-3f) << frame;
        EXPECT_NEAR(bgm().channel(new_channel)->volume(), t, 1e-3f) << frame;
        EXPECT_TRUE(bgm().channel(old_channel)->isPlaying()) << frame;
    }
    // Frame 30 ends the fade and one more lets the old channel stop. The new track has then played
    // 31 frames, hence 31 / 30 seconds below.
    Frame(2);
    EXPECT_FALSE(bgm().channel(old_channel)->isPlaying());
    EXPECT_FLOAT_EQ(bgm().channel(new_channel)->volume(), 1.0f);
    EXPECT_FLOAT_EQ(bgm().fadeRestTime(new_channel), 0.0f);
    EXPECT_NEAR(sound->GetProgress(eAudioClipType::BGM, 6), 31.0f / 30, 0.05f);
}

TEST_F(SoundManagerTest, SwitchingBackMidFadeTurnsTheFadeAroundFromItsLevel) {
    sound->PlayBGM(5, 1, false, true);
    Simulate(1.2);
    const int five = BgmChannel(5);
    sound->PlayBGM(6, 1, false, true);
    const int six = BgmChannel(6);
    Frame(9);  // 5 at 0.7, 6 at 0.3
    sound->PlayBGM(5, 1, false, true);
    EXPECT_EQ(BgmChannel(5), five);  // kept playing on its channel, not restarted
    EXPECT_GT(sound->GetProgress(eAudioClipType::BGM, 5), 1.4f);
    EXPECT_TRUE(sound->IsPlayingBGM(5));
    EXPECT_FALSE(sound->IsPlayingBGM(6));
    // Both fades turn at the level they had reached: 5 climbs from 0.7 and 6 sinks from 0.3 by
    // 1/30 a frame, so both arrive after 9 frames. Starting again from 0 or 1 would make the
    // volume jump.
    for (int frame = 1; frame < 9; ++frame) {
        Frame();
        EXPECT_NEAR(bgm().channel(five)->volume(), 0.7f + frame / 30.0f, 1e-3f) << frame;
        EXPECT_NEAR(bgm().channel(six)->volume(), 0.3f - frame / 30.0f, 1e-3f) << frame;
    }
    Frame(2);
    EXPECT_FLOAT_EQ(bgm().channel(five)->volume(), 1.0f);
    EXPECT_FALSE(bgm().channel(six)->isPlaying());
}

TEST_F(SoundManagerTest, NoFadeTimeSwitchesAtOnce) {
    sound->PlayBGM(5, 1, false, true);
    Simulate(0.5);
    sound->PlayBGM(6, 0, false, true);
    EXPECT_FALSE(sound->IsPlayingBGM(5));
    ASSERT_TRUE(sound->IsPlayingBGM(6));
    EXPECT_FLOAT_EQ(bgm().channel(BgmChannel(6))->volume(), 1.0f);
    int playing = 0;
    // Counts over all channels, so a track left running beside the new one would show up.
    for (int i = 0; i < bgm().channelCount(); ++i) playing += bgm().channel(i)->isPlaying();
    EXPECT_EQ(playing, 1);
}

TEST_F(SoundManagerTest, VolumeAndFadeTimeAreClamped) {
    struct Case {
        float set, stored;
    } volumes[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}}, fades[] = {{20, 10}, {-1, 0}, {2.5f, 2.5f}};
    for (const Case& c : volumes) {
        sound->SetVolume(eAudioClipType::BGM, c.set);
        EXPECT_FLOAT_EQ(sound->GetVolume(eAudioClipType::BGM), c.stored) << c.set;
    }
    for (const Case& c : fades) {
        // From the second case on track 5 is already playing, so the restart flag is needed to
        // make each request a real start.
        sound->PlayBGM(5, c.set, true, true);
        EXPECT_FLOAT_EQ(bgm().fadeTime(), c.stored) << c.set;
    }
}

TEST_F(SoundManagerTest, MusicSwitchedOffKeepsTracksPlayingSilently) {
    bool music_off = true;
    sound->SetBGMOffQuery([&] { return music_off; });
    sound->PlayBGM(5, 0, false, true);
    Simulate(0.5);
    // The answer of the query reaches the volume through this call, which sets 0 while music is
    // off and BGM_VOLUME_DEFAULT otherwise.
    sound->SetVolumeDefaultBGM();
    const int channel = BgmChannel(5);
    EXPECT_FLOAT_EQ(sound->GetVolume(eAudioClipType::BGM), 0.0f);
    EXPECT_FLOAT_EQ(bgm().channel(channel)->volume(), 0.0f);
    Simulate(1.0);
    EXPECT_TRUE(sound->IsPlayingBGM(5));
    // The 0.5 seconds before muting and the 1.0 after it add up, so the track runs on silently
    // instead of being paused.
    EXPECT_NEAR(sound->GetProgress(eAudioClipType::BGM, 5), 1.5f, 0.05f);

    // A track started while muted is silent too, and switching music on brings both back.
    sound->PlayBGM(6, 0, false, true);
    EXPECT_FLOAT_EQ(bgm().channel(BgmChannel(6))->volume(), 0.0f);
    music_off = false;
    sound->SetVolumeDefaultBGM();
    EXPECT_FLOAT_EQ(sound->GetVolume(eAudioClipType::BGM), NUK::SoundManager::BGM_VOLUME_DEFAULT);
    EXPECT_FLOAT_EQ(bgm().channel(BgmChannel(6))->volume(), 1.0f);
}

TEST_F(SoundManagerTest, EachStartIsASoundEventAtTheVolumeItIsHeardAndTheSwitchSilencesBothKinds) {
    SoundLog log;
    bool sound_off = false;
    sound->SetBGMOffQuery([&] { return sound_off; });
    sound->AddSound(ToneClip("SE_0002", 0.3f));

    sound->PlaySE(2);
    sound->PlaySE(9);  // no such clip: nothing plays, nothing is reported as played
    sound->PlayBGM(5, 1, false, true);
    sound->PlayBGM(5, 1, false, true);  // already playing: no change
    Simulate(1.2);
    sound->PlayBGM(6, 1, false, true);
    Simulate(0.3);
    sound->PlayBGM(5, 1, false, true);  // fading out: taken back, heard again
    // Entries read as kind, id and volume. The second bgm 5 comes from taking the track back out
    // of its fade, while the repeated request for a playing track and the unknown effect 9 leave
    // no entry.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"se 2 1", "bgm 5 1", "bgm 6 1", "bgm 5 1"}));

    sound_off = true;
    sound->SetVolumeDefaultBGM();
    sound->SetVolumeDefaultSE();
    sound->SetVolumeDefaultSE();  // unchanged: no event
    sound->PlaySE(2);
    sound->PlayBGM(6, 0, true, true);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"volume bgm 0", "volume se 0", "se 2 0", "bgm 6 0"}));
    const NUK::SoundPlayer& se = *sound->player(eAudioClipType::SE);
    for (int i = 0; i < se.channelCount(); ++i) {
        // Channels that hold no sound are passed over.
        if (se.channelSound(i)) {
            EXPECT_FLOAT_EQ(se.channel(i)->volume(), 0.0f) << i;
        }
    }

    sound_off = false;
    sound->SetVolumeDefaultSE();
    sound->PlaySE(2);
    // Take returned only what happened since the previous one. Just the effect volume was asked
    // for again, so no music volume event appears.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"volume se 1", "se 2 1"}));
}

TEST_F(SoundManagerTest, VolumeChangeMidFadeKeepsTheFadeLevel) {
    sound->PlayBGM(5, 1, false, true);
    Simulate(0.5);
    sound->SetVolume(eAudioClipType::BGM, 0.5f);
    // The rest time is negative while fading in: half a second into a one second fade it is −0.5,
    // so the level is 0.5. With the volume at 0.5 the channel must stand at 0.25.
    const float level = bgm().fadeRestTime(BgmChannel(5)) + 1.0f;
    EXPECT_NEAR(bgm().channel(BgmChannel(5))->volume(), 0.5f * level, 1e-4f);
}

TEST_F(SoundManagerTest, MissingTrackIsLoadedByNameAndKept) {
    WriteTreeClip(ToneClip("BGM_0010", 2.0f));
    ASSERT_TRUE(FinishRoutine(sound->PlayBGM(10, 0, false, true)));
    EXPECT_TRUE(sound->IsPlayingBGM(10));
    EXPECT_TRUE(sound->IsExist(eAudioClipType::BGM, 10));

    // Loaded once: with the file gone it still plays again.
    std::filesystem::remove(TreeFile("BGM_0010"));
    // Stopping first makes the next request a true start, which can now be served only from the
    // clip kept in memory.
    sound->Stop(eAudioClipType::BGM);
    ASSERT_TRUE(FinishRoutine(sound->PlayBGM(10, 0, false, true)));
    EXPECT_TRUE(sound->IsPlayingBGM(10));

    // A track that is nowhere: the one playing stays.
    ASSERT_TRUE(FinishRoutine(sound->PlayBGM(11, 1, false, true)));
    EXPECT_TRUE(sound->IsPlayingBGM(10));
    EXPECT_FALSE(sound->IsExist(eAudioClipType::BGM, 11));
}

TEST_F(SoundManagerTest, SecondRequestWaitsForTheFirstLoad) {
    WriteTreeClip(ToneClip("BGM_0010", 2.0f));
    auto first = sound->PlayBGM(10, 0, false, true);
    // Requested before the first routine has finished. The count below shows that the two requests
    // do not end up on two channels.
    auto second = sound->PlayBGM(10, 0, false, true);  // waits, then finds it playing
    ASSERT_TRUE(FinishRoutine(first));
    ASSERT_TRUE(FinishRoutine(second));
    EXPECT_TRUE(sound->IsPlayingBGM(10));
    int playing = 0;
    for (int i = 0; i < bgm().channelCount(); ++i) playing += bgm().channel(i)->isPlaying();
    EXPECT_EQ(playing, 1);
}

TEST_F(SoundManagerTest, LoadSoundAddsTheUsableClipsFromTheBundleOrTheResourceTree) {
    for (bool from_bundle : {true, false}) {
        // Clips stay loaded once they are in, so without this the second round could pass on those
        // of the first.
        sound->UnloadSound();
        NUK::AssetBundleLoader::ResetAll();
        auto effect = ToneClip("SE_0003[A]", 0.2f), voice = ToneClip("Voice_0001", 0.2f),
             jingle = ToneClip("Jingle_1", 0.2f), track = ToneClip("BGM_0007", 1.0f);
        if (from_bundle) {
            // Three of the six entries are usable. Jingle_1 has no known prefix, SE_0009 holds no
            // wave data and notes is text. In the tree round only Jingle_1 is left out of four
            // files, which gives 3 again.
            WriteBundle({{"SE_0003[A]", "audio", Wav(effect)},
                         {"Voice_0001", "audio", Wav(voice)},
                         {"Jingle_1", "audio", Wav(jingle)},
                         {"BGM_0007", "audio", Wav(track)},
                         {"SE_0009", "audio", "not a wave file"},
                         {"notes", "text", "a text asset is no clip"}});
        } else {
            for (const auto& clip : {effect, voice, jingle, track}) WriteTreeClip(clip);
        }
        NUK::SoundManager::SoundList added;
        auto routine = NUK::Co::Run(sound->LoadSound(kSoundDir, [&](const auto& list) { added = list; }));
        ASSERT_TRUE(FinishRoutine(routine)) << from_bundle;
        EXPECT_FALSE(sound->isLoading());
        EXPECT_EQ(added.size(), 3u) << from_bundle;
        EXPECT_TRUE(sound->IsExist(eAudioClipType::SE, 3));
        EXPECT_TRUE(sound->IsExist(eAudioClipType::Voice, 1));
        EXPECT_TRUE(sound->IsExist(eAudioClipType::BGM, 7));
        EXPECT_FALSE(sound->IsExist(eAudioClipType::SE, 9));
        // The length shows that the clip was really decoded and not just registered by name.
        EXPECT_NEAR(sound->player(eAudioClipType::BGM)->Find(7)->clip->length(), 1.0f, 1e-3f);
    }
}

TEST_F(SoundManagerTest, WithoutAUsableBundleTheGeneratedClipsPlayAndAnythingLessIsReported) {
    // Static, so the watcher lambda can reach it without a capture. It outlives the test, hence
    // the clear before use.
    static std::vector<std::string> errors;
    errors.clear();
    hd::EventLog::SetWatcher([](const nlohmann::ordered_json& line) {
        if (line.value("event", "") == "error") errors.push_back(line.value("source", ""));
    });
    struct Case {
        const char* what;
        const char* bundle;  // null: no bundle file
        bool clips;
        std::vector<std::string> errors;
    } cases[] = {
        // Each case adds to the files of the one before.
        {"no clip anywhere", nullptr, false, {"sound"}},
        {"missing bundle", nullptr, true, {}},
        {"damaged bundle", "HDAB garbage", true, {"assetbundle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sound->UnloadSound();
        NUK::AssetBundleLoader::ResetAll();
        // Cleared after the unload and reset, so only what the load itself reports is compared.
        errors.clear();
        if (c.bundle) WriteBundleBytes(c.bundle);
        if (c.clips) {
            WriteGeneratedClip(ToneClip("SE_0002", 0.2f));
            WriteGeneratedClip(ToneClip("BGM_0008", 0.5f));
        }
        NUK::SoundManager::SoundList added;
        ASSERT_TRUE(FinishRoutine(NUK::Co::Run(sound->LoadSound(kSoundDir, [&](const auto& list) { added = list; }))));
        EXPECT_EQ(added.size(), c.clips ? 2u : 0u);
        EXPECT_EQ(sound->IsExist(eAudioClipType::BGM, 8), c.clips);
        EXPECT_EQ(errors, c.errors);
    }
    // Removed at the end so that events of later tests do not reach this watcher.
    hd::EventLog::SetWatcher(nullptr);
}

TEST_F(SoundManagerTest, AnIdAlreadyThereKeepsItsFirstClip) {
    auto first = bgm().Find(5)->clip;
    // AddSound returns the entry that already holds the id, and the new clip is ignored. A name
    // without a usable kind returns nothing, so the list still has just tracks 5 and 6.
    EXPECT_EQ(sound->AddSound(ToneClip("BGM_0005", 1.0f))->clip, first);
    EXPECT_EQ(bgm().Find(5)->clip, first);
    EXPECT_FALSE(sound->AddSound(ToneClip("Jingle_1", 1.0f)));
    EXPECT_EQ(sound->GetSoundList(eAudioClipType::BGM).size(), 2u);
}

TEST_F(SoundManagerTest, EffectsTakeAFreeChannelThenTheOldest) {
    for (int id = 1; id <= 6; ++id) sound->AddSound(ToneClip(fmt::format("SE_{:04}", id), 2.0f));
    NUK::SoundPlayer& se = *sound->player(eAudioClipType::SE);
    for (int id = 1; id <= 5; ++id) {
        sound->PlaySE(id);
        // A frame between the starts gives each effect a different age, so effect 1 on channel 0
        // is clearly the oldest. The two second clips are all still sounding when the sixth
        // arrives.
        Frame();
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(se.channelSound(i)->id, i + 1);
    sound->PlaySE(6);  // every channel busy: the earliest started gives way
    EXPECT_EQ(se.channelSound(0)->id, 6);
    EXPECT_FALSE(sound->IsPlayingSE(1));

    // A single play of a clip already on a channel restarts it there.
    Simulate(0.5);
    // The last argument asks for a single play. Effect 3 goes back to its start on channel 2 and
    // no other effect has to give way.
    sound->PlaySE(3, false, true);
    EXPECT_EQ(se.channelSound(2)->id, 3);
    EXPECT_LT(sound->GetProgress(eAudioClipType::SE, 3), 0.01f);
    EXPECT_FLOAT_EQ(sound->GetLength(eAudioClipType::SE, 3), 2.0f);
}

TEST_F(SoundManagerTest, StopWithFadePauseAndUnload) {
    sound->PlayBGM(5, 1, false, true);
    Simulate(0.5);  // halfway into the fade-in
    sound->Stop(eAudioClipType::BGM, 5, true);
    const int channel = BgmChannel(5);
    // At half volume only half of the one second fade is left to run. IsPlayingBGM is already
    // false by now, although the channel is still sounding.
    EXPECT_NEAR(bgm().fadeRestTime(channel), 0.5f, 0.05f);  // fades out from where it was
    EXPECT_FALSE(sound->IsPlayingBGM(5));
    Simulate(0.6);
    EXPECT_FALSE(bgm().channel(channel)->isPlaying());

    sound->PlayBGM(6, 0, false, true);
    Simulate(0.5);
    sound->PauseBGM(true);
    const float at = sound->GetProgress(eAudioClipType::BGM, 6);
    Simulate(0.5);
    EXPECT_FLOAT_EQ(sound->GetProgress(eAudioClipType::BGM, 6), at);
    sound->PauseBGM(false);
    Simulate(0.5);
    EXPECT_NEAR(sound->GetProgress(eAudioClipType::BGM, 6), at + 0.5f, 0.05f);

    // This overload leaves music alone, so the track has to be removed by kind and id, which also
    // stops it.
    sound->UnloadSound(bgm().Find(6));  // music never goes this way
    EXPECT_TRUE(sound->IsPlayingBGM(6));
    sound->UnloadSound(eAudioClipType::BGM, 6);
    EXPECT_FALSE(sound->IsExist(eAudioClipType::BGM, 6));
    EXPECT_FALSE(sound->IsPlayingBGM(6));
    EXPECT_FALSE(bgm().channel(channel == 0 ? 1 : 0)->isPlaying());
}

TEST_F(SoundManagerTest, StopWithFadeAtZeroFadeTimeStillEnds) {
    sound->PlayBGM(5, 0, false, true);
    Frame();
    // A fade of length 0 has no ramp to run down, yet the stop must still go through and not leave
    // the channel playing.
    sound->Stop(eAudioClipType::BGM, 5, true);
    Frame(2);
    EXPECT_FALSE(bgm().channel(BgmChannel(5))->isPlaying());
}

}  // namespace
