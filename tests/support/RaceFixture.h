#pragma once
// A headless race: the shipped master data and settings, a course built in a few lines (floors,
// walls, low walls with their far-side areas, goal triggers), runners wearing the shipped skin
// rig at given parameter levels, scripted touches and keys, and Simulate(seconds) on the fixed
// step. Stand-ins for the systems a runner calls: the level (RaceLevel), zombies (TestZombie) and
// the goal camera (TestGoalCamera).
//
//   Floor({0, 0, 10}, {6, 1, 30});
//   Wall({0, 1, 8}, {6, 2, 1});
//   auto* runner = CreateRunner<ScriptedRunner>({0, 0, 0});
//   runner->IngameStart();
//   runner->move = true;
//   Simulate(2.0);
//
//   auto* player = CreatePlayer({0, 0, 0});
//   player->IngameStart();
//   Script().Press(Now() + 1, kCentre);   // hold to run
//   Simulate(2.0);
#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataHolder.h"
#include "framework/routine/Co.h"
#include "level/runner/Character.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/runner/IRunnerLevel.h"
#include "level/runner/IRunnerZombie.h"
#include "level/runner/PlayerCharacter.h"
#include "level/runner/RunnerBody.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "level/settings/GameConstant.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/app/Screen.h"
#include "platform/content/LayoutLoader.h"
#include "platform/content/ResourceTree.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "platform/physics/Physics.h"

/// A runner whose wish to move is set by the test (as a computer runner's decision would be).
class ScriptedRunner : public Character {
public:
    bool move = false;
    /// Shake-off actions still to make, one per step.
    int detach_actions = 0;

protected:
    bool IsMoved() override { return move; }
    void UpdateDetach() override {
        if (detach_actions > 0) {
            --detach_actions;
            _is_detach_action = true;
        }
    }
};

/// The level driver's part: invisibility ignores collisions with the other runners' layers and
/// the zombies' layer, and the stage's player start point.
class RaceLevel final : public IRunnerLevel {
public:
    std::vector<Character*> runners;
    bool has_start = false;
    hd::Vector3 start_position;
    hd::Quaternion start_rotation = hd::Quaternion::identity();

    void Invisible(Character& target, bool enable) override {
        for (Character* other : runners)
            if (other != &target)
                hd::Physics::IgnoreLayerCollision(target.layerIndex(), other->layerIndex(), enable);
        hd::Physics::IgnoreLayerCollision(target.layerIndex(),
                                          static_cast<int>(GameConstant::eLayer::SubCharacter), enable);
    }
    bool GetPlayerStart(hd::Vector3& position, hd::Quaternion& rotation) const override {
        position = start_position;
        rotation = start_rotation;
        return has_start;
    }
};

/// A zombie body on layer SubCharacter that records what runners do to it; while lifted it
/// follows the lift point.
class TestZombie final : public hd::Component, public IRunnerZombie {
public:
    bool throwable = true;
    int tumbles = 0;
    hd::Ref<hd::Transform> lifted_at;
    bool released = false;
    hd::Vector3 release_velocity;

    bool IsThrowable() const override { return throwable; }
    void Tumble() override { ++tumbles; }
    void LiftStart(hd::Transform* point) override {
        lifted_at = point;
        if (auto* body = GetComponent<hd::Rigidbody>()) body->setIsKinematic(true);
    }
    void LiftEnd(hd::Vector3 velocity) override {
        lifted_at = nullptr;
        released = true;
        release_velocity = velocity;
        if (auto* body = GetComponent<hd::Rigidbody>()) {
            body->setIsKinematic(false);
            body->setVelocity(velocity);
        }
    }
    void FixedUpdate() override {
        if (lifted_at) transform()->setPosition(lifted_at->position());
    }
};

/// The main camera's part in the goal walk, recorded.
class TestGoalCamera final : public IGoalCamera {
public:
    float look_time = -1.0f;
    int goal_views = 0;
    void PlayNoramlGoalLookProduction(float time) override { look_time = time; }
    void PlayNormalGoalProduction() override { ++goal_views; }
};

/// Parameter levels of a runner.
struct RunnerLevels {
    int speed = 1, power = 1, technique = 1;
};

class RaceFixture : public PhysicsFixture {
protected:
    using Layer = GameConstant::eLayer;
    using State = eCharacterState;
    static constexpr int kLayer(Layer l) { return static_cast<int>(l); }

    using Levels = RunnerLevels;

    void SetUp() override {
        PhysicsFixture::SetUp();
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        hd::ResourceTree::SetRoot(std::string(HORDEDASH_SOURCE_ASSETS) + "/resources");
        hd::Paths::SetStreamingAssetsPath({});
        hd::Log::SetSink([](hd::eLogLevel level, std::string_view tag, std::string_view message) {
            if (level >= hd::eLogLevel::Warning)
                errors().push_back(std::string(tag) + ": " + std::string(message));
        });
        errors().clear();
        RegisterRunnerLayoutTypes();
        hd::Screen::SetSize(kScreenWidth, kScreenHeight);
        MasterDataManager* data = MasterDataManager::instance();
        NUK::Co::Run(data->LoadAll(), NUK::Co::eType::Update, data->gameObject());
        for (int i = 0; i < 600 && data->isLoading(); ++i) Frame();
        ASSERT_FALSE(data->isLoading()) << "master data did not load";
    }
    void TearDown() override {
        if (_input) hd::Input::RemoveSource(_input);
        hd::AnimationLibrary::Clear();
        PhysicsFixture::TearDown();
    }
    /// Error lines logged since the test began.
    static std::vector<std::string>& errors() {
        static std::vector<std::string> lines;
        return lines;
    }

    // --- The course: boxes are unit boxes scaled to `size`, so a wall's height is its scale ---

    hd::GameObject* Floor(hd::Vector3 center, hd::Vector3 size) {
        return Block("Floor", center, size, Layer::Map);
    }
    hd::GameObject* Wall(hd::Vector3 center, hd::Vector3 size) {
        return Block("Wall", center, size, Layer::Wall);
    }
    /// A low wall with its far-side area: a trigger `far_side` deep just behind it (along +z),
    /// as wide and high as the wall.
    hd::GameObject* LowWall(hd::Vector3 center, hd::Vector3 size, float far_side = 2.0f) {
        hd::GameObject* wall = Block("LowWall", center, size, Layer::ThroughWall);
        hd::GameObject* area = hd::GameObject::Create("ThroughArea", wall->transform());
        area->setLayer(kLayer(Layer::ThroughArea));
        area->transform()->setPosition({center.x, center.y, center.z + size.z * 0.5f + far_side * 0.5f});
        auto* box = area->AddComponent<hd::BoxCollider>();
        box->setIsTrigger(true);
        box->setSize({1.0f, 1.0f, far_side / size.z});  // the wall's scale applies to the area too
        return wall;
    }
    hd::GameObject* Goal(hd::Vector3 center, hd::Vector3 size) {
        hd::GameObject* goal = CreateTrigger("Goal", center, size, kLayer(Layer::GoalArea));
        return goal;
    }

    // --- Runners ---

    /// A runner standing at `position` facing +z on `layer`, set up for a level with those levels;
    /// with a rig it wears the shipped skin 1 rig.
    template <class T = ScriptedRunner>
    T* CreateRunner(hd::Vector3 position, int layer = kLayer(Layer::Player1), Levels levels = {},
                    bool with_rig = true) {
        hd::GameObject* go = RunnerBody("Runner" + std::to_string(layer), position, layer);
        T* runner = go->AddComponent<T>();
        if (with_rig) {
            // The shipped skin model: the game's runner controller, its ragdoll and blob shadow.
            hd::GameObject* rig = hd::LayoutLoader::Instantiate("anim/rigs/skin/Skin_01.json");
            auto* skin = rig ? rig->GetComponent<CharacterRagdollAnimatorController>() : nullptr;
            EXPECT_NE(skin, nullptr) << "the shipped skin did not load";
            if (skin) {
                skin->SetupPlayable(go->transform(), layer);
                runner->SetSkinRig(skin);
            }
        }
        runner->Setup(position, hd::Quaternion::identity(), layer, "runner", false);
        runner->SetParameterLevels(levels.speed, levels.power, levels.technique);
        runner->SetLevel(&level);
        level.runners.push_back(runner);
        return runner;
    }

public:
    /// A runner's body without its runner (the game's own body).
    static hd::GameObject* RunnerBody(const std::string& name, hd::Vector3 position, int layer,
                                      hd::Transform* parent = nullptr) {
        return ::RunnerBody::Create(name, position, layer, parent);
    }

protected:
    /// The player's runner at `position` facing +z, its levels stored in the progress record.
    PlayerCharacter* CreatePlayer(hd::Vector3 position, Levels levels = {}) {
        SystemSaveData& record = SaveDataHolder::instance()->system_data;
        record.speed_level = levels.speed;
        record.power_level = levels.power;
        record.technique_level = levels.technique;
        return CreateRunner<PlayerCharacter>(position, kLayer(Layer::Player1), levels);
    }
    /// A zombie body (capsule on layer SubCharacter) at `position`.
    TestZombie* CreateZombie(hd::Vector3 position) {
        hd::GameObject* go =
            CreateCapsule("Zombie", position + hd::Vector3{0.0f, 1.0f, 0.0f}, kLayer(Layer::SubCharacter));
        go->GetComponent<hd::CapsuleCollider>()->setRadius(kRunnerRadius);
        return go->AddComponent<TestZombie>();
    }

    // --- Input ---

    /// Scripted pointer and keys, played from the next frame on (frames are Time::frameCount()).
    hd::ScriptedInput& Script() {
        if (!_input) {
            _input = std::make_shared<hd::ScriptedInput>();
            hd::Input::AddSource(_input);
        }
        return *_input;
    }
    static int64_t Now() { return hd::Time::frameCount(); }

    /// Frames until `done` holds (true) or `seconds` of game time have passed (false).
    template <class F>
    bool SimulateUntil(double seconds, F done) {
        const double end = engine().clock() + seconds;
        while (engine().clock() < end) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    static constexpr float kRunnerRadius = ::RunnerBody::kRadius;
    static constexpr int kScreenWidth = 540;
    static constexpr int kScreenHeight = 960;
    /// The screen's centre, where scripted touches begin.
    static constexpr hd::Vector2 kCentre{kScreenWidth * 0.5f, kScreenHeight * 0.5f};
    RaceLevel level;

private:
    hd::GameObject* Block(const char* name, hd::Vector3 center, hd::Vector3 size, Layer layer) {
        hd::GameObject* go = CreateBox(name, center, {1.0f, 1.0f, 1.0f}, kLayer(layer));
        go->transform()->setLocalScale(size);
        return go;
    }
    std::shared_ptr<hd::ScriptedInput> _input;
};
