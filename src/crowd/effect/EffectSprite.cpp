/*
 * Puts a textured quad on the component's own object and, for a billboard, copies the main
 * camera's rotation to it each late update. Setup supplies all that is drawn; LateUpdate only
 * turns the object.
 */
#include "crowd/effect/EffectSprite.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/ShapeTextures.h"

bool EffectSprite::Setup(const Def& def) {
    // The texture is looked up before anything is added, so an unknown name returns false and
    // leaves the object without a mesh filter or renderer.
    auto texture = hd::ShapeTextures::Find(def.texture);
    if (!texture) return false;
    auto material =
        std::make_shared<hd::Material>(hd::Shader::Find(def.additive ? "HordeDash/ParticleAdditive" : "HordeDash/Particle"));
    material->SetTexture("_MainTex", std::move(texture));
    material->setColor(def.color);
    hd::MeshBuilder quad;
    quad.AddQuad({0, 0, 0}, def.size, def.size);
    hd::GameObject* go = gameObject();
    go->AddComponent<hd::MeshFilter>()->sharedMesh = quad.Build("EffectSprite");
    go->AddComponent<hd::MeshRenderer>()->setSharedMaterial(std::move(material));
    billboard = def.billboard;
    return true;
}

void EffectSprite::LateUpdate() {
    if (!billboard) return;
    // The quad faces -z, so it takes the camera's rotation to face the camera.
    if (hd::Camera* cam = hd::Camera::main()) transform()->setRotation(cam->transform()->rotation());
}
