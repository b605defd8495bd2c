/*
 * Exercises the life of a pooled effect: Create rents an object from the resource pack, Play shows
 * it, and when it has ended or been stopped the object goes back to its pool and the player lets
 * go of it. The fixture points the assets path at the source assets and collects log lines, so
 * tests can demand silence or a certain message. Most tests start Play or Stop as a routine, step
 * frames and then look at the player, the object and the pool. A null gameObject() is the sign
 * that a player is done.
 */
#include "crowd/effect/EffectPlayer.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <vector>

#include "EffectPack.h"
#include "SceneFixture.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"

using NUK::Co;
using NUK::ResourcePack;

namespace {

// The log sink captures nothing and reaches the lines through this function.
std::vector<std::string>& logged() {
    static std::vector<std::string> lines;
    return lines;
}

// The effect ids the game plays; the looping ones mark a state until they are stopped.
const std::vector<int> kOneShots = {12, 201, 202, 301, 302, 303, 502, 504, 506, 507, 517};
// These have no end of their own, so their tests must call Stop; waiting for them to finish would
// run into the frame limit.
const std::vector<int> kLoopers = {5, 513, 515};

// Builds packs of effects, captures the log and waits for players to finish.
class EffectPlayerTest : public SceneFixture {
protected:
    // The old assets path is remembered because the setting is global and other tests rely on it.
    // The log is emptied before the sink is set, so each test sees only its own messages.
    void SetUp() override {
        SceneFixture::SetUp();
        _old_assets = hd::Paths::assetsPath();
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        logged().clear();
        hd::Log::SetSink([](hd::eLogLevel, std::string_view tag, std::string_view message) {
            logged().push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    // The scene goes down first, while the sink and the assets path are still in place; both are
    // put back after it.
    void TearDown() override {
        SceneFixture::TearDown();
        hd::Log::SetSink(nullptr);
        hd::Paths::SetAssetsPath(_old_assets);
    }

    // `edit` can change the pack's pool entries, for example to limit the instances, and `extra`
    // adds entries of its own.
    ResourcePack* BuildPack(const std::function<void(nlohmann::json&)>& edit = {},
                            const std::vector<nlohmann::json>& extra = {}) {
        return BuildEffectPack(edit, extra);
    }
    // Returns a reference to the live pool, so list sizes read through it are current. For an
    // unknown id it records a failure and returns the first pool, only to have something to refer
    // to.
    static const ResourcePack::ObjectPool& PoolOf(ResourcePack* pack, int id) {
        for (const auto& p : pack->pools())
            if (p.original->name() == EffectPlayer::PoolName(id)) return p;
        ADD_FAILURE() << "no pool for " << id;
        return pack->pools().front();
    }
    static bool Logged(std::string_view what) {
        for (const std::string& l : logged())
            if (l.find(what) != std::string::npos) return true;
        return false;
    }
    std::string _old_assets;

    /// Adds the pool "Eff<id>" of an effect made of nothing but an animation: a ClipPlayer whose
    /// one clip, of `length` seconds, lifts the child "Spark" from the origin to (0, 1, 0).
    static void AddAnimatedPool(ResourcePack* pack, int id, float length, bool loop) {
        // Doubled braces are literal ones for fmt. The length is used twice, so the last key falls
        // on the clip's end: with 0.5 the child rises 2 units a second and is at y = 0.4 after 0.2
        // s.
        const std::string clip_text = fmt::format(
            R"({{"name": "Lift", "length": {0}, "loop": {1},
                 "tracks": [{{"bone": "Spark", "position": [[0, [0, 0, 0]], [{0}, [0, 1, 0]]]}}]}})",
            length, loop);
        auto clip = hd::AnimationClip::Parse(clip_text, "lift.json");
        ASSERT_TRUE(clip) << clip.error();
        ResourcePack::ObjectPool pool;
        pool.original = hd::GameObject::CreateTemplate(EffectPlayer::PoolName(id));
        hd::GameObject::Create("Spark", pool.original->transform());
        pool.original->AddComponent<hd::ClipPlayer>()->AddClip(
            std::make_shared<const hd::AnimationClip>(std::move(clip).value()));
        pool.original->SetActive(false);
        pool.parent = hd::GameObject::Create(EffectPlayer::PoolName(id) + "_Pool")->transform();
        pool.is_enable_multi_instance = true;
        // The list exists but is empty. The first Create therefore has to make an instance, and
        // its return brings the list to 1.
        pool.list.emplace();
        pack->AddPool(std::move(pool));
    }

    // Frames until the player has stopped, at most `limit`.
    int FramesUntilDone(const EffectPlayer& fx, int limit) {
        // Done means that the player has let go of its object. A player that never finishes yields
        // `limit`, so callers have to expect less than that to notice it.
        int frames = 0;
        while (fx.gameObject() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

}  // namespace

TEST_F(EffectPlayerTest, NamesCarryThreeDigits) {
    EXPECT_EQ(EffectPlayer::PoolName(5), "Eff005");
    EXPECT_EQ(EffectPlayer::PoolName(303), "Eff303");
    EXPECT_EQ(EffectPlayer::PoolName(static_cast<int>(EffectPlayer::eEffect::Thunder_Sub)), "Eff517");
}

TEST_F(EffectPlayerTest, EveryShippedOneShotPlaysUnderASecondAndGoesBack) {
    ResourcePack* pack = BuildPack();
    hd::GameObject* stage = hd::GameObject::Create("Stage");
    for (int id : kOneShots) {
        SCOPED_TRACE(EffectPlayer::PoolName(id));
        // The number of idle objects must drop by one while the effect is out and be the same
        // again afterwards.
        const size_t idle = PoolOf(pack, id).list->size();
        auto fx = EffectPlayer::Create(id, stage->transform(), hd::Vector3{1, 0, 2}, true);
        ASSERT_NE(fx, nullptr);
        ASSERT_TRUE(fx->isPlayable());
        // Kept apart from the player, whose gameObject() turns null at the end, so that the
        // returned object can still be examined.
        hd::GameObject* go = fx->gameObject();
        EXPECT_EQ(PoolOf(pack, id).list->size(), idle - 1) << "rented out";
        Co::Run(fx->Play());
        EXPECT_TRUE(go->activeSelf());
        EXPECT_TRUE(fx->isPlaying());
        Frame(3);
        EXPECT_TRUE(fx->isPlaying()) << "visible for more than a blink";
        // A frame lasts 1/30 s, so fewer than 30 frames are less than a second. The limit of 60
        // leaves room to see an effect that runs too long.
        EXPECT_LT(FramesUntilDone(*fx, 60), 30) << "ends within a second";
        EXPECT_FALSE(fx->isPlayable()) << "one play per player";
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->transform()->parent(), PoolOf(pack, id).parent.get());
        EXPECT_EQ(PoolOf(pack, id).list->size(), idle);
    }
    // The message is only evaluated when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(logged().empty()) << logged().front();
}

TEST_F(EffectPlayerTest, LoopersPlayUntilStoppedThenTheirParticlesDieOut) {
    BuildPack();
    hd::GameObject* runner = hd::GameObject::Create("Runner");
    for (int id : kLoopers) {
        SCOPED_TRACE(EffectPlayer::PoolName(id));
        auto fx = EffectPlayer::Create(id, runner->transform(), std::nullopt, true);
        ASSERT_NE(fx, nullptr);
        Co::Run(fx->Play());
        // Three seconds is well beyond the length of any one-shot, so still playing here means
        // looping.
        Simulate(3.0);
        ASSERT_TRUE(fx->isPlaying()) << "a state effect lasts as long as its state";
        hd::GameObject* go = fx->gameObject();
        hd::ParticleSystem* ps = go->GetComponentInChildren<hd::ParticleSystem>();
        ASSERT_GT(ps->particleCount(), 0);

        // Stop(false) ends the emission only. The player keeps its object while particles are
        // alive, and gives it back once the last one has died.
        Co::Run(fx->Stop(false));
        Frame();
        EXPECT_FALSE(ps->isEmitting());
        EXPECT_GT(ps->particleCount(), 0) << "emitted particles finish their lives";
        EXPECT_EQ(fx->gameObject(), go);
        EXPECT_LT(FramesUntilDone(*fx, 90), 30);
        EXPECT_FALSE(go->activeSelf());
    }
}

TEST_F(EffectPlayerTest, StopImmediatelyClearsAtOnce) {
    BuildPack();
    hd::GameObject* runner = hd::GameObject::Create("Runner");
    auto fx =
        EffectPlayer::Create(EffectPlayer::eEffect::SpeedUpPlayer, runner->transform(), std::nullopt, true);
    ASSERT_NE(fx, nullptr);
    Co::Run(fx->Play());
    Simulate(1.0);
    hd::GameObject* go = fx->gameObject();
    hd::ParticleSystem* ps = go->GetComponentInChildren<hd::ParticleSystem>();
    ASSERT_GT(ps->particleCount(), 0);
    // Stop(true) removes the particles within the call, as no frame runs before the count is read.
    // Giving the object back may take up to two frames.
    Co::Run(fx->Stop(true));
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_LE(FramesUntilDone(*fx, 10), 2);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(EffectPlayerTest, PlayWhilePlayingDoesNotRestart) {
    BuildPack();
    auto fx = EffectPlayer::Create(12, nullptr, hd::Vector3{0, 0, 0});
    ASSERT_NE(fx, nullptr);
    Co::Run(fx->Play());
    Frame(5);
    hd::ParticleSystem* ps = fx->gameObject()->GetComponentInChildren<hd::ParticleSystem>();
    // No frame passes between this reading and the one after the second Play, so the times can be
    // compared exactly; a restart would have set the time back.
    const float into = ps->time();
    ASSERT_GT(into, 0.0f);
    Co::Run(fx->Play());
    EXPECT_EQ(ps->time(), into) << "not started over";
    const int frames = FramesUntilDone(*fx, 60);
    EXPECT_LT(frames, 30);
    // Ended once; a later Play has nothing to show.
    NUK::Routine again = Co::Run(fx->Play());
    // The player has given its object back, so the routine ends within the call and does not wait
    // for anything.
    EXPECT_FALSE(Co::IsRun(again));
}

TEST_F(EffectPlayerTest, FollowsItsNodeFromTheFirstFrameInTheLatePhase) {
    BuildPack();
    hd::GameObject* runner = hd::GameObject::Create("Runner");
    runner->transform()->setPosition({3, 0, 5});
    auto fx = EffectPlayer::Create(EffectPlayer::eEffect::ReleaseCling, runner->transform());
    ASSERT_NE(fx, nullptr);
    hd::Transform* t = fx->gameObject()->transform();
    // Without the attach argument the effect keeps a parent of its own and copies the node's
    // position, which is already right before Play and before any frame.
    EXPECT_NE(t->parent(), runner->transform()) << "followed, not attached";
    EXPECT_EQ(t->position(), (hd::Vector3{3, 0, 5}));
    Co::Run(fx->Play());

    // Moved during the frame's updates, the effect catches up in the same frame's late phase.
    struct Mover final : hd::ComponentT<Mover> {
        // Half a unit per frame: from z = 5 four frames lead to 7.
        void Update() override { transform()->Translate({0, 0, 0.5f}, hd::eSpace::World); }
    };
    runner->AddComponent<Mover>();
    Frame(4);
    // The positions must be equal, not merely close: an effect that followed before the runner
    // moved would trail by one step of 0.5. The bound of 6.5 below is where three steps would end,
    // so it also proves that the runner moved in all four frames.
    EXPECT_EQ(t->position(), runner->transform()->position());
    EXPECT_GT(t->position().z, 6.5f);

    // With an offset the effect keeps it from the node.
    auto above =
        EffectPlayer::Create(EffectPlayer::eEffect::Invincible, runner->transform(), hd::Vector3{0, 1, 0});
    ASSERT_NE(above, nullptr);
    Co::Run(above->Play());
    Frame(2);
    EXPECT_EQ(above->gameObject()->transform()->position(),
              runner->transform()->position() + hd::Vector3(0, 1, 0));
}

TEST_F(EffectPlayerTest, ChildKeepsItsOffsetAndScale) {
    BuildPack();
    hd::GameObject* runner = hd::GameObject::Create("Runner");
    // A scaled parent makes the two ways of attaching differ. By default the local scale is set
    // and the parent's 2 multiplies it; the last argument of the second Create keeps the world
    // scale at 1, which takes a local scale of 0.5.
    runner->transform()->setLocalScale({2, 2, 2});
    auto fx = EffectPlayer::Create(12, runner->transform(), hd::Vector3{0, 0.6f, 0}, true);
    ASSERT_NE(fx, nullptr);
    hd::Transform* t = fx->gameObject()->transform();
    EXPECT_EQ(t->parent(), runner->transform());
    EXPECT_EQ(t->localPosition(), (hd::Vector3{0, 0.6f, 0}));
    EXPECT_EQ(t->localScale(), EffectPlayer::LOCAL_SCALE_ONE);
    auto kept = EffectPlayer::Create(12, runner->transform(), std::nullopt, true, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_NEAR(kept->gameObject()->transform()->lossyScale().x, 1.0f, 1e-5f) << "world scale kept";
}

TEST_F(EffectPlayerTest, StopAfterReturnLeavesTheNextRenterAlone) {
    // One instance in the pool, so the second player rents the object the first gave back.
    BuildPack([](nlohmann::json& pool) { pool["instances"] = 1; });
    auto first = EffectPlayer::Create(301, nullptr, hd::Vector3{0, 0, 0});
    ASSERT_NE(first, nullptr);
    hd::GameObject* shared = first->gameObject();
    Co::Run(first->Play());
    ASSERT_LT(FramesUntilDone(*first, 60), 60);

    auto second = EffectPlayer::Create(301, nullptr, hd::Vector3{5, 0, 0});
    ASSERT_NE(second, nullptr);
    // The rest of the test means nothing unless both players have had the same object, so this is
    // asserted and not just expected.
    ASSERT_EQ(second->gameObject(), shared);
    Co::Run(second->Play());
    Frame(2);
    hd::ParticleSystem* ps = shared->GetComponentInChildren<hd::ParticleSystem>();
    const int alive = ps->particleCount();
    ASSERT_GT(alive, 0);

    // The first player no longer holds the object, so its Stop must not reach through to it. No
    // frame runs before the particles are counted, hence the exact comparison.
    NUK::Routine late_stop = Co::Run(first->Stop(true));
    EXPECT_FALSE(Co::IsRun(late_stop)) << "nothing left to stop";
    EXPECT_EQ(ps->particleCount(), alive) << "the other effect's particles are untouched";
    EXPECT_TRUE(shared->activeSelf());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_LT(FramesUntilDone(*second, 60), 60);
}

TEST_F(EffectPlayerTest, UnknownIdIsLoggedAndSkipped) {
    BuildPack();
    // An id without a pool gives a null player, which callers have to check for before using it.
    EXPECT_EQ(EffectPlayer::Create(999, nullptr), nullptr);
    EXPECT_TRUE(Logged("Eff999"));
    EXPECT_EQ(EffectPlayer::Create(EffectPlayer::eEffect::L_Music, nullptr), nullptr)
        << "a named id with no effect";
}

TEST_F(EffectPlayerTest, MissingOrEmptyPrefabFallsBackToNothingWhileTheRestPlays) {
    // An entry whose template cannot be loaded is logged while the pack is built and leaves no
    // effect behind, but does not keep the other pools from being made.
    ResourcePack* pack = BuildPack({}, {{{"template", "effects/Eff404.json"}, {"multiInstance", true}},
                                        {{"template", "layouts/Fade.json"}, {"multiInstance", true}}});
    EXPECT_TRUE(Logged("Eff404.json"));
    EXPECT_EQ(EffectPlayer::Create(404, nullptr), nullptr);

    // A pooled object with nothing to play is handed straight back.
    ResourcePack::ObjectPool empty;
    empty.original = hd::GameObject::CreateTemplate("Eff900");
    empty.original->SetActive(false);
    empty.parent = hd::GameObject::Create("Eff900_Pool")->transform();
    empty.is_enable_multi_instance = true;
    empty.list.emplace();
    pack->AddPool(std::move(empty));
    EXPECT_EQ(EffectPlayer::Create(900, nullptr), nullptr);
    EXPECT_TRUE(Logged("Eff900 has no particles, animation or tweens"));
    // The pool began with an empty list, so the one object in it is the instance that Create made,
    // found nothing to play on and returned.
    EXPECT_EQ(PoolOf(pack, 900).list->size(), 1u) << "not lost to the pool";

    auto fx = EffectPlayer::Create(12, nullptr);
    ASSERT_NE(fx, nullptr);
    Co::Run(fx->Play());
    EXPECT_LT(FramesUntilDone(*fx, 60), 30);
}

TEST_F(EffectPlayerTest, AParentDestroyedMidPlayTakesTheEffectWithIt) {
    ResourcePack* pack = BuildPack();
    hd::GameObject* runner = hd::GameObject::Create("Runner");
    auto fx = EffectPlayer::Create(5, runner->transform(), std::nullopt, true);
    ASSERT_NE(fx, nullptr);
    Co::Run(fx->Play());
    Frame(3);
    // The effect is attached as a child, so it is destroyed with the runner and never returns to
    // the pool. The player has to notice this by itself: it reports no object, and a later Stop
    // ends at once.
    hd::Destroy(runner);
    Frame(2);
    EXPECT_EQ(fx->gameObject(), nullptr);
    EXPECT_FALSE(fx->isPlaying());
    NUK::Routine stop = Co::Run(fx->Stop(false));
    EXPECT_FALSE(Co::IsRun(stop));
    // The pool makes a new one next time.
    auto next = EffectPlayer::Create(5, nullptr);
    // The lost instance does not use up the pool; a new player still gets an object.
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->gameObject(), nullptr);
    (void)pack;
}

TEST_F(EffectPlayerTest, StopBeforePlayStillGivesTheObjectBack) {
    ResourcePack* pack = BuildPack();
    const size_t idle = PoolOf(pack, 5).list->size();
    auto fx = EffectPlayer::Create(5, nullptr);
    ASSERT_NE(fx, nullptr);
    // Nothing has been played, so there is nothing to wait for and the object is back before a
    // frame has run. Otherwise a player that is created and then dropped in this way would cost
    // the pool an instance.
    Co::Run(fx->Stop(true));
    EXPECT_EQ(fx->gameObject(), nullptr);
    EXPECT_EQ(PoolOf(pack, 5).list->size(), idle);
}

// An effect that is only an animation plays its clip to the end, then goes back; played again
// from the pool, the clip starts over.
TEST_F(EffectPlayerTest, AnAnimationPlaysToItsEndAndStartsOverNextTime) {
    ResourcePack* pack = BuildPack();
    AddAnimatedPool(pack, 901, 0.5f, false);
    // The second round rents the same instance, which was left on its last key at y = 1; the check
    // right after Play shows that the clip was set back to its first key.
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        auto fx = EffectPlayer::Create(901, nullptr);
        ASSERT_NE(fx, nullptr) << "an animation is something to play";
        hd::Transform* spark = fx->gameObject()->transform()->Find("Spark");
        Co::Run(fx->Play());
        EXPECT_EQ(spark->localPosition(), hd::Vector3::zero()) << "from the first key";
        // Six frames are 0.2 s of the 0.5 s clip, so the child has risen 0.2 / 0.5 = 0.4. The
        // remaining 0.3 s take about nine more frames, which is why 7 to 10 are accepted below.
        Frame(6);  // 0.2 s
        EXPECT_TRUE(fx->isPlaying());
        EXPECT_NEAR(spark->localPosition().y, 0.4f, 0.05f);
        const int frames = FramesUntilDone(*fx, 60);
        EXPECT_GE(frames, 7) << "not before the clip's end";
        EXPECT_LE(frames, 10) << "soon after it";
        // The pointer is still good because the object went back to the pool and was not
        // destroyed.
        EXPECT_NEAR(spark->localPosition().y, 1.0f, 1e-5f) << "it ended on the last key";
        EXPECT_EQ(PoolOf(pack, 901).list->size(), 1u) << "back in the pool";
    }
    EXPECT_TRUE(logged().empty()) << logged().front();
}

// A looping animation plays until the effect is stopped, and stops where it is.
TEST_F(EffectPlayerTest, ALoopingAnimationPlaysUntilStopped) {
    ResourcePack* pack = BuildPack();
    AddAnimatedPool(pack, 902, 0.5f, true);
    auto fx = EffectPlayer::Create(902, nullptr);
    ASSERT_NE(fx, nullptr);
    hd::GameObject* go = fx->gameObject();
    auto* clip = go->GetComponent<hd::ClipPlayer>();
    Co::Run(fx->Play());
    // Two seconds are four passes of the 0.5 s clip, so a clip that did not loop would have ended
    // long ago.
    Simulate(2.0);
    ASSERT_TRUE(fx->isPlaying());
    EXPECT_TRUE(clip->isPlaying());
    Co::Run(fx->Stop(false));
    // Read before the next frame, so the stop has to take effect within the call.
    EXPECT_FALSE(clip->isPlaying()) << "no particles to wait for: the animation stops at once";
    EXPECT_LE(FramesUntilDone(*fx, 10), 2);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_EQ(PoolOf(pack, 902).list->size(), 1u);
}

// The slowed runner's mark: purple arrows rain while a ring of them circles above the head, and
// both end with the slow-down.
TEST_F(EffectPlayerTest, TheSlowDownMarkCirclesUntilStopped) {
    BuildPack();
    hd::GameObject* runner = hd::GameObject::Create("Runner");
    auto fx =
        EffectPlayer::Create(EffectPlayer::eEffect::SpeedDownPlayer, runner->transform(), std::nullopt, true);
    ASSERT_NE(fx, nullptr);
    // The ring is a child found by its name, so renaming it in the effect's layout breaks this
    // test.
    hd::Transform* halo = fx->gameObject()->transform()->Find("Halo");
    ASSERT_NE(halo, nullptr);
    Co::Run(fx->Play());
    Frame(5);
    // Only the turn between two moments is measured, so the ring's starting angle does not matter.
    // Five frames are 1/6 s.
    const hd::Quaternion before = halo->localRotation();
    Frame(5);
    EXPECT_GT(hd::Quaternion::Angle(before, halo->localRotation()), 30.0f) << "the ring turns";
    Simulate(3.0);
    EXPECT_TRUE(fx->isPlaying());
    // Fetched before the stop, because the player no longer leads to the object once it has been
    // given back.
    auto* clip = fx->gameObject()->GetComponent<hd::ClipPlayer>();
    Co::Run(fx->Stop(false));
    Frame();
    EXPECT_GT(fx->gameObject()->GetComponentInChildren<hd::ParticleSystem>()->particleCount(), 0)
        << "the arrows finish falling";
    EXPECT_LT(FramesUntilDone(*fx, 60), 30);
    EXPECT_FALSE(clip->isPlaying()) << "the ring stopped with it";
    EXPECT_TRUE(logged().empty()) << logged().front();
}
