/*
 * Finds or makes the scene's main light on first use and keeps a reference, so the search by name
 * is repeated only while that reference is empty.
 */
#include "level/camera/MainLightController.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"

hd::Light* MainLightController::light() {
    if (_light) return _light.get();
    hd::GameObject* go = hd::GameObject::Find(kLightName);
    if (!go) {
        go = hd::GameObject::Create(std::string(kLightName));
        go->transform()->setRotation(hd::Quaternion::Euler({50.0f, -30.0f, 0.0f}));
    }
    // An object found by name may carry no light; it then gets one and keeps its rotation.
    hd::Light* l = go->GetComponent<hd::Light>();
    _light = l ? l : go->AddComponent<hd::Light>();
    return _light.get();
}

void MainLightController::SetColor(hd::Color color) {
    light()->color = color;
}
