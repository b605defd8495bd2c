/*
 * Builds a runner's physics object in code: a capsule and a rigidbody on one object, plus two
 * empty child points.
 */
#include "level/runner/RunnerBody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

hd::GameObject* RunnerBody::Create(const std::string& name, hd::Vector3 position, int layer,
                                   hd::Transform* parent) {
    hd::GameObject* go = hd::GameObject::Create(name, parent);
    go->setLayer(layer);
    go->transform()->setPosition(position);
    auto* capsule = go->AddComponent<hd::CapsuleCollider>();
    // Half the height (1.0) puts the capsule's bottom at the object's origin, so a position given
    // to Create is where the feet stand.
    capsule->setCenter({0.0f, kHeight * 0.5f, 0.0f});
    capsule->setRadius(kRadius);
    capsule->setHeight(kHeight);
    go->AddComponent<hd::Rigidbody>()->setConstraints(hd::RigidbodyConstraints::FreezeRotation);
    hd::GameObject::Create("LooAtOffset", go->transform())->transform()->setLocalPosition({0.0f, 1.5f, 0.0f});
    // At 2.3 the point lies 0.3 above the top of the 2.0 high capsule.
    hd::GameObject::Create("LiftUpTransform", go->transform())->transform()->setLocalPosition({0.0f, 2.3f, 0.0f});
    return go;
}
