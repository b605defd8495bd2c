#pragma once
// A headless scene with physics: boxes, spheres and capsules in one call, and a spy that logs the
// contact and trigger messages an object receives.
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

/// Logs every physics message (and each FixedUpdate) of its object, in order.
class ContactSpy : public hd::Component {
public:
    enum class eKind { FixedUpdate, Enter, Stay, Exit, TriggerEnter, TriggerStay, TriggerExit };
    struct Record {
        eKind kind;
        std::string other;  // the other collider's object
        std::vector<hd::ContactPoint> contacts;
    };
    std::vector<Record> log;

    void FixedUpdate() override { log.push_back({eKind::FixedUpdate, {}, {}}); }
    void OnCollisionEnter(const hd::Collision& c) override { Add(eKind::Enter, c); }
    void OnCollisionStay(const hd::Collision& c) override { Add(eKind::Stay, c); }
    void OnCollisionExit(const hd::Collision& c) override { Add(eKind::Exit, c); }
    void OnTriggerEnter(hd::Collider* c) override { log.push_back({eKind::TriggerEnter, c->gameObject()->name(), {}}); }
    void OnTriggerStay(hd::Collider* c) override { log.push_back({eKind::TriggerStay, c->gameObject()->name(), {}}); }
    void OnTriggerExit(hd::Collider* c) override { log.push_back({eKind::TriggerExit, c->gameObject()->name(), {}}); }

    /// The message kinds with repeats folded (Enter, Stay, Stay, Exit -> Enter, Stay, Exit),
    /// leaving out FixedUpdate.
    std::vector<eKind> Sequence() const {
        std::vector<eKind> out;
        for (const Record& r : log)
            if (r.kind != eKind::FixedUpdate && (out.empty() || out.back() != r.kind)) out.push_back(r.kind);
        return out;
    }
    int Count(eKind kind) const {
        int n = 0;
        for (const Record& r : log) n += r.kind == kind;
        return n;
    }
    const Record* First(eKind kind) const {
        for (const Record& r : log)
            if (r.kind == kind) return &r;
        return nullptr;
    }

private:
    void Add(eKind kind, const hd::Collision& c) { log.push_back({kind, c.gameObject->name(), c.contacts}); }
};

class PhysicsFixture : public SceneFixture {
protected:
    static constexpr int kFloorLayer = 10;

    /// A static box whose top face is at height `top`.
    hd::GameObject* CreateFloor(float top = 0.0f, float extent = 100.0f, int layer = kFloorLayer) {
        return CreateBox("Floor", {0.0f, top - 0.5f, 0.0f}, {extent, 1.0f, extent}, layer);
    }
    hd::GameObject* CreateBox(std::string name, hd::Vector3 position, hd::Vector3 size, int layer = 0,
                              bool dynamic = false) {
        hd::GameObject* go = Place(std::move(name), position, layer);
        go->AddComponent<hd::BoxCollider>()->setSize(size);
        if (dynamic) go->AddComponent<hd::Rigidbody>();
        return go;
    }
    hd::GameObject* CreateSphere(std::string name, hd::Vector3 position, float radius, int layer = 0,
                                 bool dynamic = true) {
        hd::GameObject* go = Place(std::move(name), position, layer);
        go->AddComponent<hd::SphereCollider>()->setRadius(radius);
        if (dynamic) go->AddComponent<hd::Rigidbody>();
        return go;
    }
    /// An upright runner-like capsule (radius 0.5, height 2) that cannot tip over.
    hd::GameObject* CreateCapsule(std::string name, hd::Vector3 position, int layer = 0) {
        hd::GameObject* go = Place(std::move(name), position, layer);
        go->AddComponent<hd::CapsuleCollider>();
        go->AddComponent<hd::Rigidbody>()->setConstraints(hd::RigidbodyConstraints::FreezeRotation);
        return go;
    }
    hd::GameObject* CreateTrigger(std::string name, hd::Vector3 position, hd::Vector3 size, int layer = 0) {
        hd::GameObject* go = CreateBox(std::move(name), position, size, layer);
        go->GetComponent<hd::BoxCollider>()->setIsTrigger(true);
        return go;
    }
    static ContactSpy* Spy(hd::GameObject* go) { return go->AddComponent<ContactSpy>(); }
    /// One fixed step (the virtual clock advances by exactly one step).
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) engine().Frame(engine().clock() + hd::Time::fixedDeltaTime(), hd::Time::fixedDeltaTime());
    }
    hd::PhysicsWorld& physics() { return engine().physics(); }

private:
    static hd::GameObject* Place(std::string name, hd::Vector3 position, int layer) {
        hd::GameObject* go = hd::GameObject::Create(std::move(name));
        go->setLayer(layer);
        go->transform()->setPosition(position);
        return go;
    }
};
