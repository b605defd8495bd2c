#pragma once
// Placed primitive solids for tests that draw a scene.
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Palette.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

/// A material of a built-in shader in one colour.
inline std::shared_ptr<hd::Material> Lit(hd::Color c, const char* shader = "HordeDash/Lit") {
    auto m = std::make_shared<hd::Material>(hd::Shader::Find(shader));
    m->setColor(c);
    return m;
}

/// A primitive at `pos`, scaled, drawn with `m`.
inline hd::GameObject* Solid(const char* name, hd::ePrimitiveType type, hd::Vector3 pos, hd::Vector3 scale,
                             std::shared_ptr<hd::Material> m) {
    hd::GameObject* go = hd::GameObject::Create(name);
    go->transform()->setPosition(pos);
    go->transform()->setLocalScale(scale);
    go->AddComponent<hd::MeshFilter>()->sharedMesh = hd::MeshBuilder::Primitive(type);
    go->AddComponent<hd::MeshRenderer>()->setSharedMaterial(std::move(m));
    return go;
}

/// A stage for rigs: the main camera at `eye` looking at `target`, the sun as "Directional Light"
/// turned by `light_euler`, and the floor plane at y = 0. Returns the camera's object.
inline hd::GameObject* RigStage(hd::Vector3 eye, hd::Vector3 target, hd::Vector3 light_euler) {
    auto* cam = hd::GameObject::Create("MainCamera");
    cam->transform()->setPosition(eye);
    cam->transform()->LookAt(target);
    cam->AddComponent<hd::Camera>();
    auto* light = hd::GameObject::Create("Directional Light");
    light->transform()->setRotation(hd::Quaternion::Euler(light_euler));
    light->AddComponent<hd::Light>()->color = hd::Palette::Sun;
    Solid("Floor", hd::ePrimitiveType::Plane, hd::Vector3::zero(), hd::Vector3::one(), Lit(hd::Palette::Floor));
    return cam;
}
