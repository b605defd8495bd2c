#pragma once
// The crowd benchmarks' stage: a floor 20 wide and 220 long for every 500 zombies along +z, a wall
// for every 12 zombies, and the crowd placed at random on it in a ZombieManager, paused. The
// runners are each benchmark's own (AddRunner).
#include <cstdint>
#include <memory>
#include <vector>

#include "CrowdCourse.h"
#include "crowd/zombie/ZombieManager.h"
#include "level/runner/Character.h"
#include "level/settings/GameConstant.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/io/Paths.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

struct ZombieRaceCourse {
    int zombies = 500;
    std::uint32_t game_seed = 1;    // the game's random stream (the attacker lottery, looks)
    std::uint32_t course_seed = 1;  // walls and placements
    float first_z = 0.0f;           // where the crowd begins along the course
    bool varied_actions = false;    // standing, guarding and patrolling zombies; else all standing

    float length = 0.0f;
    ZombieManager* crowd = nullptr;

    /// Loads the settings for `zombies`, builds the course and sets the crowd up on `jobs`
    /// (null: the default pool). Needs a running engine.
    void Build(hd::JobSystem* jobs) {
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        auto settings = std::make_shared<GameSettings>(*GameSettings::LoadFile(GameSettings::DefaultPath()));
        settings->ZombieMax = zombies;
        GameConstant::SetSettings(settings);
        hd::Random::InitState(game_seed);
        length = 220.0f * static_cast<float>(zombies) / 500.0f;
        CrowdCourse::AddBox({0, -0.5f, length * 0.5f - 10.0f}, {20, 1, length}, 10);
        hd::RandomStream rng(course_seed);
        for (int i = 0; i < zombies / 12; ++i)
            CrowdCourse::AddBox({rng.Range(-8.0f, 8.0f), 1, rng.Range(10.0f, length - 20.0f)}, {3, 2, 0.5f}, 14);
        std::vector<ZombiePlacement> placements(static_cast<size_t>(zombies));
        for (ZombiePlacement& p : placements) {
            p.position = {rng.Range(-9.0f, 9.0f), 0.0f, rng.Range(first_z, length - 20.0f)};
            p.rotation = hd::Quaternion::Euler(0, rng.Range(0.0f, 360.0f), 0);
            p.is_runner = rng.Range(0, 3);
            if (varied_actions) {
                p.action_type = rng.Range(0, 3);
                p.target_positions = {p.position + hd::Vector3{2, 0, 0}, p.position + hd::Vector3{0, 0, 2}};
            }
            p.cling_power = rng.Range(0.05f, 0.5f);
        }
        crowd = hd::GameObject::Create("ZombieManager")->AddComponent<ZombieManager>();
        crowd->SetJobSystem(jobs);
        crowd->Initialize(Clips());
        crowd->Setup(placements, hd::GameObject::Create("Stage")->transform());
    }

    /// Runner `slot` (layer 20 + slot) of type T standing at `at` with its capsule and body.
    template <class T>
    static T* AddRunner(int slot, hd::Vector3 at) {
        hd::GameObject* go = hd::GameObject::Create("Runner");
        go->setLayer(20 + slot);
        go->transform()->setPosition(at);
        auto* capsule = go->AddComponent<hd::CapsuleCollider>();
        capsule->setCenter({0, 1, 0});
        capsule->setRadius(0.4f);
        go->AddComponent<hd::Rigidbody>();
        auto* runner = go->AddComponent<T>();
        runner->Setup(at, hd::Quaternion::identity(), 20 + slot, "bench", false);
        return runner;
    }

    /// The crowd's clips by name, each a tenth of the texture: the benchmarks draw nothing.
    static std::shared_ptr<const AnimationVertexInfo> Clips() {
        auto info = std::make_shared<AnimationVertexInfo>();
        for (const char* n : {"Idle", "Walk", "Run_1", "Run_2", "Attack", "AttackCling", "Damage", "Fall", "Down",
                              "DownKeep", "Dam_StandUp"})
            info->motion.push_back({n, 0.0f, 0.1f, 1.0f, true});
        return info;
    }
};
