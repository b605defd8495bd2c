#pragma once
// Placed primitive solids for tests that draw a scene.
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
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
