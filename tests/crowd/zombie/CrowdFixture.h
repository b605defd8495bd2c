#pragma once
// The zombie crowd in a headless race: a ZombieManager with the eleven clips (no drawing), zombies
// placed as a stage places them, and the crowd stepped by the physics steps or one step at a time.
//
//   Floor({0, -0.5f, 10}, {20, 1, 40});
//   auto* runner = CreateRunner({0, 0, 0});
//   Zombie* z = crowd().Setup(...)  // or Place({{0, 0, 3}})
//   Start({runner});
//   Simulate(1.0);
#include <memory>
#include <vector>

#include "RaceFixture.h"
#include "crowd/zombie/ZombieManager.h"
#include "level/settings/GameSounds.h"
#include "platform/app/EventLog.h"
#include "platform/jobs/JobSystem.h"

class CrowdFixture : public RaceFixture {
protected:
    using Z = GameConstant::eZombie;

    void SetUp() override {
        RaceFixture::SetUp();
        // The shipped tuning: the crowd's own (cling delay, knock-back ...) has no defaults.
        auto settings = GameSettings::LoadFile(GameSettings::DefaultPath());
        ASSERT_TRUE(settings) << "the settings file did not load";
        GameConstant::SetSettings(settings);
        hd::GameObject* go = hd::GameObject::Create("ZombieManager");
        _crowd = go->AddComponent<ZombieManager>();
        _crowd->Initialize(Clips());
        _stage = hd::GameObject::Create("Stage");
        vibrations() = 0;
        grabs() = 0;
        hd::EventLog::SetWatcher([](const nlohmann::ordered_json& line) {
            if (line["event"] == "vibrate") ++vibrations();
            if (line["event"] == "sound" && line["id"] == GameSounds::kGrab) ++grabs();
        });
    }
    void TearDown() override {
        hd::EventLog::SetWatcher(nullptr);
        RaceFixture::TearDown();
    }

    /// A fresh race, as each case of a table gets (the whole fixture torn down and set up).
    void Restart() {
        TearDown();
        level = RaceLevel{};  // its runners went with the old world
        SetUp();
    }

    /// The eleven clips of the bake, a second long each.
    static std::shared_ptr<const AnimationVertexInfo> Clips() {
        auto info = std::make_shared<AnimationVertexInfo>();
        const char* names[] = {"Idle",   "Walk", "Run_1", "Run_2",    "Attack",     "AttackCling",
                               "Damage", "Fall", "Down",  "DownKeep", "Dam_StandUp"};
        float v = 0.0f;
        for (const char* n : names) {
            info->motion.push_back({n, v, v + 0.09f, 1.0f, true});
            v += 0.09f;
        }
        return info;
    }

    ZombieManager& crowd() { return *_crowd; }
    /// The stage's zombies from these placements (the crowd paused, as after a stage load).
    std::vector<Zombie*> Place(const std::vector<ZombiePlacement>& placements) {
        _crowd->Setup(placements, _stage->transform());
        std::vector<Zombie*> out;
        for (const auto& z : _crowd->zombies()) out.push_back(z.get());
        return out;
    }
    static ZombiePlacement At(hd::Vector3 position) {
        ZombiePlacement p;
        p.position = position;
        return p;
    }
    /// The race starts with these runners (slot order), after one frame that brings the course
    /// into the physics world.
    void Start(const std::vector<Character*>& runners) {
        Frame();
        for (Character* r : runners) r->IngameStart();
        _crowd->StartIngame(runners);
    }
    /// One crowd step on the calling thread, the world not stepped.
    void CrowdStep() { _crowd->Step(_one_thread); }
    /// Puts a zombie into `state` as a result of the crowd would.
    static void Force(Zombie* z, std::uint8_t state, int target = 0, float time = 0.0f) {
        ZombieStatus s = z->GetState();
        s.state = state;
        s.target_character_index = static_cast<std::uint8_t>(target);
        s.target_zombie_index = -1;
        s.time = time;
        s.velocity = hd::Vector3::zero();
        z->SetParameter(s, false);
    }
    static int& vibrations() {
        static int n = 0;
        return n;
    }
    /// Zombie grabs heard (with a sound manager that has the clip).
    static int& grabs() {
        static int n = 0;
        return n;
    }

    hd::JobSystem _one_thread{0};

private:
    ZombieManager* _crowd = nullptr;
    hd::GameObject* _stage = nullptr;
};
