/*
 * Sends a runner through the small stage's two coins and key and checks who may collect them, how
 * often, and what follows: coins in the save data, a key on the coin counter and a sound. The
 * runner is a moving body, so pickups are triggered by real physics contacts during Simulate.
 * Layer 20 acts as the player and layer 21 as a computer runner. Calls on the fake counter go into
 * one global record, because the tests do not hold the counter that the key gets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SoundLog.h"
#include "StageFixture.h"
#include "ToneClip.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "framework/sound/SoundManager.h"
#include "level/stage/CoinObject.h"
#include "level/stage/KeyObject.h"
#include "level/stage/RareCoinCounter.h"
#include "level/stage/StageController.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using hd::Vector3;

// The coin counter's key side, counting what the key asks of it.
struct Calls {
    int opens = 0;
    std::vector<int> gets;
    // Scene times of the two calls, with -1 for a call that was never made.
    float open_time = -1, get_time = -1;
};
Calls g_calls;

class FakeCounter final : public hd::ComponentT<FakeCounter>, public RareCoinCounter {
public:
    // Finishes at once, so the time between the two stamps is the key's own delay and not the
    // counter's.
    NUK::Routine OpenRareCoin() override {
        ++g_calls.opens;
        g_calls.open_time = hd::Time::time();
        co_return;
    }
    NUK::Routine GetRareCoin(int count, bool) override {
        g_calls.gets.push_back(count);
        g_calls.get_time = hd::Time::time();
        co_return;
    }
};

class StagePickupTest : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        // The record outlives a test, so it has to be emptied before the next one counts.
        g_calls = {};
        SaveDataHolder::instance();
        _stage = Build(SmallStage())->GetComponent<StageController>();
        Frame();  // the pickups start
    }

    /// A runner on `layer` that slides along +z through everything on the stage's centre line.
    /// Its rig has two colliders on that layer, as the runner rigs do.
    void RunThrough(int layer, float seconds = 2.0f) {
        // Moves from z = -1 at speed 6, so two seconds take it to z = 11, past the coins at 3 and
        // 5 and the key at 7.
        auto* runner = hd::GameObject::Create("Runner");
        runner->setLayer(layer);
        runner->transform()->setPosition({0, 1, -1});
        auto* body = runner->AddComponent<hd::Rigidbody>();
        // Without this the body would drop away from y = 1, the height of the pickups.
        body->setUseGravity(false);
        // The parts sit 0.4 above and below the line. Their radius of 0.3 and the pickup's 0.6
        // reach 0.9 together, so both touch every pickup, and one paid per collider would count
        // double.
        for (float y : {-0.4f, 0.4f}) {
            auto* part = hd::GameObject::Create("Part", runner->transform());
            part->setLayer(layer);
            part->transform()->setLocalPosition({0, y, 0});
            part->AddComponent<hd::SphereCollider>()->setRadius(0.3f);
        }
        body->setVelocity({0, 0, 6});
        Simulate(seconds);
    }

    static int CoinsTaken() { return SaveDataHolder::instance()->system_data.inStageCoinNum(); }

    StageController* _stage = nullptr;
};

TEST_F(StagePickupTest, TheRunnersSeveralCollidersCollectEachCoinOnce) {
    ASSERT_TRUE(_stage->IsAnyCoinRemained());
    RunThrough(20);
    EXPECT_EQ(CoinsTaken(), 2) << "two coins, each paid once although two colliders entered";
    EXPECT_FALSE(_stage->IsAnyCoinRemained());
    std::vector<CoinObject*> coins;
    // The argument true brings in inactive objects. The coins are hidden by now, and without it
    // the loop could run over nothing and pass.
    _stage->gameObject()->GetComponentsInChildren<CoinObject>(coins, true);
    for (CoinObject* c : coins) {
        EXPECT_TRUE(c->isTaken());
        EXPECT_FALSE(c->gameObject()->activeSelf()) << "hidden after its show";
    }
}

TEST_F(StagePickupTest, AComputerRunnerCollectsNothing) {
    RunThrough(21);
    EXPECT_EQ(CoinsTaken(), 0);
    EXPECT_TRUE(_stage->IsAnyCoinRemained());
    EXPECT_EQ(g_calls.opens, 0);
    std::vector<KeyObject*> keys;
    _stage->gameObject()->GetComponentsInChildren<KeyObject>(keys, true);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_FALSE(keys[0]->isTaken());
    EXPECT_TRUE(keys[0]->gameObject()->activeSelf());
}

TEST_F(StagePickupTest, AKeyOpensTheCounterOnceAndAddsOneKeyHalfASecondLater) {
    auto* pack_object = hd::GameObject::Create("ResourcePack");
    auto* pack = pack_object->AddComponent<NUK::ResourcePack>();
    std::shared_ptr<hd::GameObject> counter = hd::GameObject::CreateTemplate("Canvas_Coin");
    counter->AddComponent<FakeCounter>();
    // The key reaches its counter through a resource pack, so the test supplies one with the fake
    // as a pooled template.
    pack->AddPool({counter, pack_object->transform(), false, std::vector<hd::Ref<hd::GameObject>>{}});

    // The key is touched after about 1.2 seconds. Three seconds leave room for the delay before
    // the count and for the show to end.
    RunThrough(20, 3.0f);
    EXPECT_EQ(g_calls.opens, 1) << "the key's show keeps it enabled; the taken flag stops a second pickup";
    ASSERT_EQ(g_calls.gets, std::vector<int>{1});
    // The small allowance is for rounding in the scene time, which is a float.
    EXPECT_GE(g_calls.get_time - g_calls.open_time, KeyObject::kCountDelay - 1e-4f);
    std::vector<KeyObject*> keys;
    _stage->gameObject()->GetComponentsInChildren<KeyObject>(keys, true);
    EXPECT_FALSE(keys[0]->gameObject()->activeSelf());
}

TEST_F(StagePickupTest, AKeyWithoutACounterIsReportedAndTheStageGoesOn) {
    // No resource pack is made here, so the key finds no counter. The coins must still be paid.
    RunThrough(20);
    EXPECT_EQ(g_calls.opens, 0);
    EXPECT_EQ(CoinsTaken(), 2);
}

TEST_F(StagePickupTest, ThePlayersPickupsChimeAndTheSoundSwitchSilencesThem) {
    NUK::SoundManager* sound = NUK::SoundManager::instance();
    // Clip 2 sounds for each coin and clip 3 for the key, hence two entries and one in the lists
    // below.
    for (const char* clip : {"SE_0002", "SE_0003"}) sound->AddSound(ToneClip(clip, 0.3f));
    bool sound_off = false;
    sound->SetBGMOffQuery([&] { return sound_off; });
    SoundLog log;
    RunThrough(21);
    // The computer runner leaves the pickups in place, so the player's run below can collect them
    // from the same stage. Take also empties the log between the runs.
    EXPECT_EQ(log.Take(), std::vector<std::string>{}) << "a computer runner's pickups are not the player's";
    RunThrough(20);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"se 2 1", "se 2 1", "se 3 1"}));

    // The first stage's pickups are spent, so the silent run needs a new stage and a frame for its
    // pickups to start.
    _stage = Build(SmallStage())->GetComponent<StageController>();
    Frame();
    sound_off = true;
    sound->SetVolumeDefaultSE();
    // Drops whatever was logged up to here, so the last check sees the silent run alone. The
    // sounds are still played then, but at volume 0.
    log.Take();
    RunThrough(20);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"se 2 0", "se 2 0", "se 3 0"}));
}

}  // namespace
