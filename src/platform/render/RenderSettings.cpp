#include "platform/render/RenderSettings.h"

#include "platform/render/Palette.h"

namespace hd {

std::shared_ptr<Material> RenderSettings::skybox;
eAmbientMode RenderSettings::ambientMode = eAmbientMode::Skybox;
Color RenderSettings::ambientSkyColor = Palette::SkyTop;
Color RenderSettings::ambientEquatorColor = Palette::SkyHorizon;
Color RenderSettings::ambientGroundColor = Palette::SkyGround;
float RenderSettings::ambientIntensity = 0.55f;

void RenderSettings::AmbientColors(Color& sky, Color& equator, Color& ground) {
    sky = ambientSkyColor;
    equator = ambientEquatorColor;
    ground = ambientGroundColor;
    if (ambientMode == eAmbientMode::Skybox && skybox) {
        sky = skybox->GetColor("_TopColor");
        equator = skybox->GetColor("_HorizonColor");
        ground = skybox->GetColor("_BottomColor");
    }
    sky = sky * ambientIntensity;
    equator = equator * ambientIntensity;
    ground = ground * ambientIntensity;
}

void RenderSettings::Reset() {
    skybox = std::make_shared<Material>(Shader::Find("HordeDash/Sky"), "Sky");
    ambientMode = eAmbientMode::Skybox;
    ambientSkyColor = Palette::SkyTop;
    ambientEquatorColor = Palette::SkyHorizon;
    ambientGroundColor = Palette::SkyGround;
    ambientIntensity = 0.55f;
}

}  // namespace hd
