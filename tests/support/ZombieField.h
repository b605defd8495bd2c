#pragma once
// A horde on a field, as a race shows it: the build's baked zombie in its colour looks, spread
// over the ground in front of a camera behind the runners, most of them shambling or running
// toward it, some standing, attacking, falling or down, each at its own point of its clip. The
// window test photographs it and bench/render_crowd times it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "crowd/zombie/AnimationTexturePlayer.h"
#include "crowd/zombie/VertexAnimationData.h"
#include "crowd/zombie/ZombieModel.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Palette.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "showcase/ShowcaseList.h"

/// The crowd's animation clock, as the crowd keeps it: "_ZombieTime" advanced by the frame time.
class ZombieClock final : public hd::ComponentT<ZombieClock> {
public:
    void Update() override {
        _time += hd::Time::deltaTime();
        hd::Shader::SetGlobalFloat("_ZombieTime", _time);
    }

private:
    float _time = 0.0f;
};

struct ZombieField {
    std::shared_ptr<const ZombieModel> model;
    std::vector<hd::GameObject*> zombies;
    std::string error;  // why there is no crowd (no bake, no looks)

    static constexpr hd::Vector3 kEye{0.0f, 7.0f, -6.0f};
    static constexpr hd::Vector3 kTarget{0.0f, 0.0f, 12.0f};

    /// The camera, the sun, the ground and `count` zombies placed from `seed`.
    static ZombieField Build(int count, uint32_t seed) {
        ZombieField field;
        auto bake = VertexAnimationData::Load();
        auto list = ShowcaseList::Load();
        if (!bake || !list) {
            field.error = !bake ? bake.error() : list.error();
            return field;
        }
        std::vector<ZombieModel::Look> looks;
        for (const auto& v : list.value().zombieVariants) looks.push_back(v.colors);
        field.model = ZombieModel::Create(bake.value(), looks);

        auto* cam = hd::GameObject::Create("MainCamera");
        cam->transform()->setPosition(kEye);
        cam->transform()->LookAt(kTarget);
        cam->AddComponent<hd::Camera>();
        cam->AddComponent<ZombieClock>();
        auto* light = hd::GameObject::Create("Directional Light");
        light->transform()->setRotation(hd::Quaternion::Euler(50, -30, 0));
        light->AddComponent<hd::Light>()->color = hd::Palette::Sun;
        auto floor = std::make_shared<hd::Material>(hd::Shader::Find("HordeDash/Lit"));
        floor->setColor(hd::Palette::Floor);
        auto* ground = hd::GameObject::Create("Floor");
        ground->transform()->setPosition({0, 0, 20});
        ground->transform()->setLocalScale({3, 1, 6});
        ground->AddComponent<hd::MeshFilter>()->sharedMesh =
            hd::MeshBuilder::Primitive(hd::ePrimitiveType::Plane);
        ground->AddComponent<hd::MeshRenderer>()->setSharedMaterial(floor);

        // Most chase the runner toward the camera; the rest show the other states.
        const char* chase[] = {"Walk", "Walk", "Run_1", "Run_2"};
        const char* other[] = {"Idle", "Attack",   "AttackCling", "Fall",
                               "Down", "DownKeep", "Damage",      "Dam_StandUp"};
        hd::RandomStream place(seed);
        const AnimationVertexInfo& info = *field.model->info();
        for (int i = 0; i < count; ++i) {
            // Deeper rows spread wider, as far as the view reaches.
            const float z = 2.0f + 28.0f * std::sqrt(place.value());
            const float half_width = 0.25f * (z + 6.0f) - 0.6f;
            auto* go = hd::GameObject::Create("Zombie");
            go->transform()->setPosition({place.Range(-half_width, half_width), 0.0f, z});
            go->transform()->setRotation(hd::Quaternion::Euler(0, 180.0f + place.Range(-35.0f, 35.0f), 0));
            field.model->Attach(*go);
            auto* player = go->AddComponent<AnimationTexturePlayer>();
            player->Setup(field.model->info());
            const bool chasing = place.value() < 0.8f;
            const char* clip = chasing ? chase[place.Range(0, 4)] : other[place.Range(0, 8)];
            player->SetMotion(*info.FindMotion(clip), true);
            player->SetLook(place.Range(0, field.model->lookCount()));
            player->SendProperty();
            field.zombies.push_back(go);
        }
        return field;
    }
};
