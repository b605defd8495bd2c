#pragma once
// The race's course as the benchmarks build it: a floor 20 wide and 220 long along +z, 40 walls
// and 500 zombie capsules that have settled on it.
#include <cmath>
#include <memory>
#include <vector>

#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

class CrowdCourse {
public:
    static constexpr int kZombies = 500;

    /// Draws the walls and then the zombies from `rng` and lets the crowd settle for a second.
    explicit CrowdCourse(hd::RandomStream& rng) {
        AddBox({0, -0.5f, 100}, {20, 1, 220}, 10);
        for (int i = 0; i < 40; ++i)
            AddBox({rng.Range(-8.0f, 8.0f), 1, rng.Range(10.0f, 200.0f)}, {3, 2, 0.5f}, 14);
        for (int i = 0; i < kZombies; ++i) {
            hd::GameObject* go = hd::GameObject::Create("Zombie");
            go->setLayer(24);
            go->transform()->setPosition({rng.Range(-9.0f, 9.0f), 0.9f, rng.Range(0.0f, 200.0f)});
            auto* c = go->AddComponent<hd::CapsuleCollider>();
            c->setRadius(0.35f);
            c->setHeight(1.8f);
            auto* body = go->AddComponent<hd::Rigidbody>();
            body->setConstraints(hd::RigidbodyConstraints::FreezeRotation);
            _zombies.push_back(body);
        }
        for (int i = 0; i < 50; ++i) physics().Step(0.02f);
    }

    hd::Engine& engine() { return *_engine; }
    hd::PhysicsWorld& physics() { return _engine->physics(); }
    const std::vector<hd::Rigidbody*>& zombies() const { return _zombies; }

    /// A static box of `size` centred at `position`.
    static void AddBox(hd::Vector3 position, hd::Vector3 size, int layer) {
        hd::GameObject* go = hd::GameObject::Create("Box");
        go->setLayer(layer);
        go->transform()->setPosition(position);
        go->AddComponent<hd::BoxCollider>()->setSize(size);
    }

    /// One physics step of the race's crowd: every zombie walks on (a velocity change each) and
    /// the world steps.
    void Walk(int step) {
        for (size_t i = 0; i < _zombies.size(); ++i) {
            const float a = 0.05f * static_cast<float>(step) + static_cast<float>(i);
            _zombies[i]->AddForce({0.3f * std::sin(a), 0, 0.3f * std::cos(a)}, hd::ForceMode::VelocityChange);
        }
        physics().Step(0.02f);
    }

private:
    std::unique_ptr<hd::Engine> _engine = std::make_unique<hd::Engine>();
    std::vector<hd::Rigidbody*> _zombies;
};
