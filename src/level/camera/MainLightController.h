#pragma once
#include <string_view>

#include "framework/part/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/render/Light.h"

/// The scene's main directional light, whose colour the map environment sets. It is the light on
/// the object named "Directional Light" (the runners' blob shadows read that object's forward);
/// when the scene has none, one is made, shining down steeply from the front left.
class MainLightController final : public NUK::Singleton<MainLightController> {
public:
    static constexpr std::string_view kFullName = "MainLightController";
    static constexpr std::string_view kLightName = "Directional Light";

    void SetColor(hd::Color color);
    /// The light, found or made on first need.
    hd::Light* light();

private:
    hd::Ref<hd::Light> _light;
};
