/*
 * Holds the scene-wide sky and ambient light as static values and works out the three ambient
 * colours from them. Until Reset makes a sky material there is none, and Skybox mode then uses the
 * three stored colours.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/Palette.h"

namespace hd {

std::shared_ptr<Material> RenderSettings::skybox;
eAmbientMode RenderSettings::ambientMode = eAmbientMode::Skybox;
Color RenderSettings::ambientSkyColor = Palette::SkyTop;
Color RenderSettings::ambientEquatorColor = Palette::SkyHorizon;
Color RenderSettings::ambientGroundColor = Palette::SkyGround;
float RenderSettings::ambientIntensity = 0.4f;

void RenderSettings::AmbientColors(Color& sky, Color& equator, Color& ground) {
    sky = ambientSkyColor;
    equator = ambientEquatorColor;
    ground = ambientGroundColor;
    if (ambientMode == eAmbientMode::Skybox && skybox) {
        // What a face receives is the sky averaged over the half it sees, not the zenith alone.
        equator = skybox->GetColor("_HorizonColor");
        // Equator is set first because both blends start from it. With a horizon channel of 0.6
        // and a top of 0.2, sky becomes 0.4, then 0.16 after an intensity of 0.4.
        sky = Color::Lerp(equator, skybox->GetColor("_TopColor"), 0.5f);
        ground = Color::Lerp(equator, skybox->GetColor("_BottomColor"), 0.5f);
    }
    sky = sky * ambientIntensity;
    equator = equator * ambientIntensity;
    ground = ground * ambientIntensity;
}

void RenderSettings::Reset() {
    // A new material each time, so changes made to the previous sky do not carry over.
    skybox = std::make_shared<Material>(Shader::Find("HordeDash/Sky"), "Sky");
    ambientMode = eAmbientMode::Skybox;
    ambientSkyColor = Palette::SkyTop;
    ambientEquatorColor = Palette::SkyHorizon;
    ambientGroundColor = Palette::SkyGround;
    ambientIntensity = 0.4f;
}

}  // namespace hd
