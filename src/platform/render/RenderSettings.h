#pragma once
#include <memory>

#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace hd {

enum class eAmbientMode {
    /// Sky, horizon and ground colours taken from the sky material's "_TopColor", "_HorizonColor",
    /// "_BottomColor".
    Skybox,
    /// The three colours set here.
    Trilight,
};

/// Scene-wide look: the sky drawn behind cameras that clear to it, and the ambient light.
struct RenderSettings {
    static std::shared_ptr<Material> skybox;
    static eAmbientMode ambientMode;
    static Color ambientSkyColor;
    static Color ambientEquatorColor;
    static Color ambientGroundColor;
    static float ambientIntensity;

    /// The ambient colours in use (from the sky in Skybox mode), each times the intensity.
    static void AmbientColors(Color& sky, Color& equator, Color& ground);
    /// Back to the defaults: the built-in gradient sky and ambient from it.
    static void Reset();
};

}  // namespace hd
