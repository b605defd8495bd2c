// Each gimmick kind on real physics: who takes it, when, and what it does to the runners.
#include <gtest/gtest.h>

#include "GimmickRace.h"
#include "ToneClip.h"
#include "data/save/SaveDataHolder.h"
#include "framework/sound/SoundManager.h"
#include "level/gimmick/Gimmick_Base.h"
#include "level/gimmick/GimmickKinds.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

// Ids of the shipped prefabs (the table's names).
constexpr int kBoostJump = 0, kSpeedUp = 1, kJump = 2, kSpeedDown = 3, kInvincible = 4, kInvisible = 5,
              kShockWave = 6, kThunder = 7;

class GimmickKindsTest : public GimmickRace {
protected:
    void SetUp() override {
        GimmickRace::SetUp();
        // With its centre at -0.5 and a thickness of 1 the floor's top is at y = 0, the height at
        // which the racers are placed. It reaches 20 units each way from the origin.
        Floor({0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f});
    }
    // Reads the settings in force at each call, so the expected values follow the table instead of
    // repeating its numbers.
    static const GameSettings& S() { return GameConstant::settings(); }
    // Steps until the gimmick is gone or a second has passed.
    bool Taken(Gimmick_Base* g) {
        // A false result comes only after the full second has been simulated, so
        // EXPECT_FALSE(Taken(g)) proves a lasting refusal and not merely an early look.
        return SimulateUntil(1.0, [g] { return !g->isAvailable(); });
    }
};

TEST_F(GimmickKindsTest, EachShippedPrefabIsItsKindWithATriggerOnTheGimmickLayer) {
    // The type in a dynamic_cast is fixed at compile time, so each id is paired with its own small
    // check instead of a type value.
    const std::vector<std::pair<int, std::function<bool(Gimmick_Base*)>>> kinds = {
        {kBoostJump, [](Gimmick_Base* g) { return dynamic_cast<Gimmick_BoostJump*>(g) != nullptr; }},
        {kSpeedUp, [](Gimmick_Base* g) { return dynamic_cast<Gimmick_SpeedUp*>(g) != nullptr; }},
        {kJump, [](Gimmick_Base* g) { return dynamic_cast<Gimmick_Jump*>(g) != nullptr; }},
        {kSpeedDown, [](Gimmick_Base* g) { return dynamic_cast<Gimmick_SpeedDown*>(g) != nullptr; }},
        {kInvincible, [](Gimmick_Base* g) { return dynamic_cast<Gimmick_Invincible*>(g) != nullptr; }},
        {kInvisible, [](Gimmick_Base* g) { return dynamic_cast<Gimmick_Invisible*>(g) != nullptr; }},
        {kShockWave, [](Gimmick_Base* g) { return dynamic_cast<Gimmick_ShockWave*>(g) != nullptr; }},
        {kThunder, [](Gimmick_Base* g) { return dynamic_cast<Gimmick_Thunder*>(g) != nullptr; }},
    };
    for (const auto& [id, is_kind] : kinds) {
        SCOPED_TRACE(Gimmick_Base::PrefabName(id));
        // Each kind lies three units further along x, from 0 to 21, and no runner is in the scene,
        // so every gimmick must still be available when it is checked.
        Gimmick_Base* g = SpawnGimmick(id, {static_cast<float>(id) * 3.0f, 0.0f, 10.0f});
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(is_kind(g));
        EXPECT_EQ(g->gimmickId(), id);
        EXPECT_EQ(g->gameObject()->layer(), kLayer(Layer::Gimmick));
        auto* trigger = g->GetComponent<hd::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        EXPECT_TRUE(g->isAvailable());
        EXPECT_TRUE(NUK::TweenUtility::IsPlaying(NUK::TweenUtility::GetTweens(g->gameObject()), "idle"))
            << "the icon turns while it lies on the course";
        // It appears with a flash half a unit above where it lies.
        ASSERT_FALSE(played().empty());
        // Looks at the latest effect only, so the flash has to be the last thing played by the
        // spawn.
        EXPECT_EQ(played().back().id, Gimmick_Base::kSpawnEffect);
        EXPECT_NEAR(played().back().position.y, 0.5f, 1e-4f);
    }
    // Two of one kind are two objects (the pools hand out many instances).
    EXPECT_NE(SpawnGimmick(kJump, {0, 0, 20}), SpawnGimmick(kJump, {3, 0, 20}));
    // The message after the check is evaluated only when the check fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(GimmickKindsTest, JumpThrowsAlongTheFacingTheBoostAlongTheCourse) {
    const hd::Quaternion east = hd::Quaternion::Euler(0.0f, 90.0f, 0.0f);  // facing +x
    auto* jumper = Racer({-6.0f, 0.0f, 0.0f}, Layer::Player2);
    jumper->SetTransform({-6.0f, 0.0f, 0.0f}, east);
    auto* player = Racer<PlayerCharacter>({6.0f, 0.0f, 0.0f}, Layer::Player1);
    player->SetTransform({6.0f, 0.0f, 0.0f}, east);
    // The two runners are 12 units apart, so neither gimmick can touch the other's runner. The
    // second wait runs while the first runner is already in the air, and both are expected to be
    // in JumpOff afterwards.
    ASSERT_TRUE(Taken(SpawnGimmick(kJump, {-6.0f, 0.0f, 0.0f})));
    ASSERT_TRUE(Taken(SpawnGimmick(kBoostJump, {6.0f, 0.0f, 0.0f})));
    EXPECT_EQ(jumper->state(), State::JumpOff);
    EXPECT_EQ(player->state(), State::JumpOff);
    float jumper_top = 0.0f, player_top = 0.0f;
    for (int i = 0; i < 15; ++i) {
        Frame();
        // The highest point is kept over the 15 frames, since the runner may already be coming
        // down at the end of the loop.
        jumper_top = std::max(jumper_top, jumper->GetPosition().y);
        player_top = std::max(player_top, player->GetPosition().y);
    }
    EXPECT_GT(jumper_top, 1.5f);
    EXPECT_GT(player_top, 1.5f);
    // Started at x = -6 facing +x, so it has to have moved more than one unit that way while z
    // stays within 0.3 of its start.
    EXPECT_GT(jumper->GetPosition().x, -5.0f) << "the jump goes where the runner faces";
    EXPECT_NEAR(jumper->GetPosition().z, 0.0f, 0.3f);
    // The player faces +x as well, yet moves along z with x still near 6. That is the difference
    // between the two kinds.
    EXPECT_GT(player->GetPosition().z, 1.0f) << "the boost goes along the course, whatever the facing";
    EXPECT_NEAR(player->GetPosition().x, 6.0f, 0.3f);
}

TEST_F(GimmickKindsTest, OnlyThePlayerTakesTheBoostJumpItWaitsForThePlayer) {
    auto* npc = Racer({0.0f, 0.0f, 0.0f}, Layer::Player3);
    Gimmick_Base* boost = SpawnGimmick(kBoostJump, {0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Taken(boost)) << "a computer runner inside does not take it";
    EXPECT_EQ(npc->state(), State::Wait);
    // The computer runner is moved off the spot first, so only the player can be the one who takes
    // the boost that was refused for a whole second.
    npc->SetTransform({5.0f, 0.0f, 0.0f}, hd::Quaternion::identity());
    auto* player = Racer<PlayerCharacter>({0.0f, 0.0f, 0.0f}, Layer::Player1);
    EXPECT_TRUE(Taken(boost));
    EXPECT_EQ(player->state(), State::JumpOff);
}

TEST_F(GimmickKindsTest, SpeedUpInvincibleAndInvisibleActOnTheTakerWithTheirEffectsWhereTheyLay) {
    auto* fast = Racer({-6.0f, 0.0f, 0.0f}, Layer::Player2);
    auto* strong = Racer({0.0f, 0.0f, 0.0f}, Layer::Player3);
    auto* unseen = Racer({6.0f, 0.0f, 0.0f}, Layer::Player4);
    ASSERT_TRUE(Taken(SpawnGimmick(kSpeedUp, {-6.0f, 0.0f, 0.0f})));
    ASSERT_TRUE(Taken(SpawnGimmick(kInvincible, {0.0f, 0.0f, 0.0f})));
    ASSERT_TRUE(Taken(SpawnGimmick(kInvisible, {6.0f, 0.0f, 0.0f})));
    EXPECT_FLOAT_EQ(fast->speedRate(), S().GimmickSpeedUpRate);
    EXPECT_TRUE(strong->isInvincible());
    // Invincible and invisible are separate states, and taking one must not switch on the other.
    EXPECT_FALSE(strong->isInvisible());
    EXPECT_TRUE(unseen->isInvisible());
    // Being invisible also changes physics: the runner's layer and the SubCharacter layer ignore
    // each other. The setting holds for the pair of layers, which is why each racer here has its
    // own.
    EXPECT_TRUE(hd::Physics::GetIgnoreLayerCollision(kLayer(Layer::Player4), kLayer(Layer::SubCharacter)));
    // Returns the first effect played with this id, or null. The pointer leads into the played
    // list, so it is good only until that list changes.
    auto at = [&](int id) -> const Played* {
        for (const Played& p : played())
            if (p.id == id) return &p;
        return nullptr;
    };
    ASSERT_NE(at(Gimmick_Invincible::kEffect), nullptr);
    EXPECT_NEAR(at(Gimmick_Invincible::kEffect)->position.x, 0.0f, 1e-4f);
    ASSERT_NE(at(Gimmick_Invisible::kEffect), nullptr);
    EXPECT_NEAR(at(Gimmick_Invisible::kEffect)->position.x, 6.0f, 1e-4f);
    EXPECT_TRUE(gimmick_level.flavors.empty()) << "a computer runner's take shows no line";
}

TEST_F(GimmickKindsTest, SpeedDownAndThunderReachEveryRunnerButTheTaker) {
    auto* taker = Racer({0.0f, 0.0f, 0.0f}, Layer::Player2);
    auto* a = Racer({-6.0f, 0.0f, 0.0f}, Layer::Player3);
    auto* b = Racer({6.0f, 0.0f, 0.0f}, Layer::Player4);
    ASSERT_TRUE(Taken(SpawnGimmick(kSpeedDown, {0.0f, 0.0f, 0.0f})));
    EXPECT_EQ(gimmick_level.speed_downs, 1);
    // The taker keeps the neutral rate of exactly 1, while both others are set to the slowed rate
    // from the settings.
    EXPECT_FLOAT_EQ(taker->speedRate(), 1.0f);
    EXPECT_FLOAT_EQ(a->speedRate(), S().GimmickSpeedDownRate);
    EXPECT_FLOAT_EQ(b->speedRate(), S().GimmickSpeedDownRate);

    // The taker has not left the origin, so the second gimmick appears on top of it and is taken
    // by the same runner.
    ASSERT_TRUE(Taken(SpawnGimmick(kThunder, {0.0f, 0.0f, 0.0f})));
    EXPECT_EQ(gimmick_level.thunders, 1);
    EXPECT_NE(taker->state(), State::Tumble);
    EXPECT_EQ(a->state(), State::Tumble);
    EXPECT_EQ(b->state(), State::Tumble);
}

TEST_F(GimmickKindsTest, TheShockWaveKnocksDownWhatIsInRangeButItsTakerAndTheInvincible) {
    auto* taker = Racer({0.0f, 0.0f, 0.0f}, Layer::Player1);
    // Stands 2.5 units out, the same distance as the shielded runner and the near zombie, so what
    // differs between them is their state or kind and not the range.
    auto* near = Racer({2.5f, 0.0f, 0.0f}, Layer::Player2);
    auto* shielded = Racer({-2.5f, 0.0f, 0.0f}, Layer::Player3);
    shielded->Invincible();
    // Placed relative to the setting, so it stays three units outside the wave if the range in the
    // table changes.
    auto* far = Racer({0.0f, 0.0f, S().ShockWaveRange + 3.0f}, Layer::Player4);
    TestZombie* zombie = CreateZombie({0.0f, 0.0f, -2.5f});
    // A second collider of the same zombie in range knocks it down no twice.
    zombie->gameObject()->AddComponent<hd::SphereCollider>()->setRadius(0.3f);
    TestZombie* far_zombie = CreateZombie({0.0f, 0.0f, -(S().ShockWaveRange + 3.0f)});
    Frame();

    Gimmick_Base* wave = SpawnGimmick(kShockWave, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Taken(wave));
    EXPECT_NE(taker->state(), State::Tumble) << "its taker stays up";
    EXPECT_EQ(near->state(), State::Tumble);
    EXPECT_NE(shielded->state(), State::Tumble) << "an invincible runner stays up";
    EXPECT_NE(far->state(), State::Tumble);
    // An exact count, because the zombie carries two colliders in range and a wave that acted once
    // per collider would give 2.
    EXPECT_EQ(zombie->tumbles, 1);
    EXPECT_EQ(far_zombie->tumbles, 0);
    ASSERT_FALSE(played().empty());
    EXPECT_EQ(played().back().id, Gimmick_ShockWave::kEffect);
    // The player took it: a congratulation line drawn at random.
    EXPECT_EQ(gimmick_level.flavors, std::vector<int>{-1});
}

TEST_F(GimmickKindsTest, ARunnerThatCannotTakeNowTakesOnceBackInATakingStateStillInside) {
    // Climbing, sliding, airborne, knocked down, lifting, carried, thrown, respawning.
    for (State busy : {State::Climb, State::Climbed, State::Through, State::JumpOff, State::Tumble, State::LiftUp,
                       State::Carried, State::Throw, State::Respawn}) {
        SCOPED_TRACE(static_cast<int>(busy));
        // Hanging in the air, so that an airborne runner does not land before it may take.
        auto* runner = Racer({0.0f, 3.0f, 0.0f}, Layer::Player2);
        runner->rigidbody()->setUseGravity(false);
        runner->setState(busy);
        // Makes sure the state was really entered. Otherwise the refusal checked below would prove
        // nothing about it.
        ASSERT_EQ(runner->state(), busy);
        Gimmick_Base* g = SpawnGimmick(kSpeedUp, {0.0f, 3.0f, 0.0f});
        EXPECT_FALSE(Taken(g));
        EXPECT_FLOAT_EQ(runner->speedRate(), 1.0f);
        // The runner does not leave and come back, so there is no fresh contact here. The gimmick
        // has to notice a runner that was inside all along and has only now become able to take
        // it.
        runner->setState(State::Wait);
        EXPECT_TRUE(Taken(g)) << "taken while it stays inside, once it can";
        EXPECT_FLOAT_EQ(runner->speedRate(), S().GimmickSpeedUpRate);
        // Both objects go before the next state is tried. A runner left behind would be standing
        // where the next gimmick appears.
        hd::Destroy(runner->gameObject());
        hd::Destroy(g->gameObject());
        Frame();
    }
}

TEST_F(GimmickKindsTest, AGimmickIsTakenOnceByOneRunnerWhateverTouchesItTogether) {
    // A runner whose object carries two colliders, and a second runner inside at the same step.
    auto* first = Racer({-0.3f, 0.0f, 0.0f}, Layer::Player2);
    // The extra sphere overlaps the gimmick together with the runner's own collider, so one runner
    // produces two contacts.
    auto* extra = first->gameObject()->AddComponent<hd::SphereCollider>();
    extra->setCenter({0.0f, 0.5f, 0.0f});
    extra->setRadius(0.45f);
    auto* second = Racer({0.5f, 0.0f, 0.0f}, Layer::Player3);
    Racer({9.0f, 0.0f, 0.0f}, Layer::Player4);
    Gimmick_Base* g = SpawnGimmick(kSpeedDown, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(Taken(g));
    // Half a second more, in which the other runner is still standing there and a second take
    // would show up in the count.
    Simulate(0.5);
    EXPECT_EQ(gimmick_level.speed_downs, 1);
    // Each comparison adds 1 when true. The taker stays at 1.0 and the other is slowed, giving 1;
    // if both had taken it each would have slowed the other, giving 2.
    const int slowed = (first->speedRate() < 1.0f) + (second->speedRate() < 1.0f);
    EXPECT_EQ(slowed, 1) << "exactly one of the two took it; the other is slowed";
    EXPECT_FALSE(g->gameObject()->activeSelf()) << "a taken gimmick hides";
}

TEST_F(GimmickKindsTest, ThePlayersTakeIsFeltAndHeardAndEachSwitchSilencesItsPart) {
    NUK::SoundManager* sound = NUK::SoundManager::instance();
    sound->AddSound(ToneClip("SE_0004", 0.3f));
    bool sound_off = false;
    // The flag is captured by reference, so each case switches the sound by assigning to the local
    // variable, without registering the query again.
    sound->SetBGMOffQuery([&] { return sound_off; });
    SystemSaveData& record = SaveDataHolder::instance()->system_data;
    struct Case {
        Layer layer;
        bool vibration_off, sound_off;
        size_t pulses;
        std::vector<std::string> heard;
    } cases[] = {
        {Layer::Player2, false, false, 0, {}},  // a computer runner's take is not the player's
        {Layer::Player1, false, false, 1, {"se 4 1"}},
        {Layer::Player1, true, true, 0, {"se 4 0"}},
    };
    // The cases run at x = -12, 0 and 12, so racers left over from earlier cases are out of reach
    // of the new gimmick.
    float x = -12.0f;
    for (const Case& c : cases) {
        record.setOptionFlag(SystemSaveData::eOptionFlag::VibrationOff, c.vibration_off);
        sound_off = c.sound_off;
        // Called after the switch has been set, so that the effect volume is worked out from this
        // case's value: 1 with sound on, 0 with sound off.
        sound->SetVolumeDefaultSE();
        // Earlier takes have left events behind, and the counts below are for this case alone.
        events().clear();
        Racer({x, 0.0f, 0.0f}, c.layer);
        ASSERT_TRUE(Taken(SpawnGimmick(kSpeedUp, {x, 0.0f, 0.0f})));
        std::vector<std::string> heard;
        // Each sound becomes one string of kind, id and volume. The g format drops trailing zeros,
        // so a volume of 1.0 reads "se 4 1". With sound off the effect is still reported, at
        // volume 0, whereas vibration leaves no event.
        for (const auto& e : Events("sound"))
            heard.push_back(fmt::format("{} {} {:g}", e["kind"].get<std::string>(), e["id"].get<int>(),
                                        e["volume"].get<float>()));
        EXPECT_EQ(Events("vibrate").size(), c.pulses) << x;
        EXPECT_EQ(heard, c.heard) << x;
        x += 12.0f;
    }
}

}  // namespace
