/*
 * Switches the world's look: Setup rents the environment by its numbered name, hides the one
 * shown, then applies the new sky, scenery, music and light colour. The shared handle _current
 * remembers which one is on.
 */
#include "level/stage/MapEnvironment.h"

#include <fmt/format.h>

#include "framework/menu/ResourcePack.h"
#include "framework/sound/SoundManager.h"
#include "level/camera/MainLightController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSettings.h"

// A weak handle: it empties itself when its world is torn down, so no run inherits it.
hd::Ref<MapEnvironment> MapEnvironment::_current;

// Pads to two digits: 1 gives "_01", 12 gives "_12" and 100 stays "_100".
std::string MapEnvironment::AssetName(int environment) {
    return fmt::format("MapEnvironment_{:02}", environment);
}

void MapEnvironment::PlayBGM() const {
    NUK::SoundManager::instance()->PlayBGM(_bgm_id, 1.0f, false, true);
}

void MapEnvironment::Setup(int environment) {
    const std::string name = AssetName(environment);
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    MapEnvironment* env = pack ? pack->Rent<MapEnvironment>(name) : nullptr;
    if (!env) {
        hd::Log::Warning("stage", "no map environment \"{}\"; the one shown stays", name);
        return;
    }
    if (env == _current.get()) {
        env->PlayBGM();
        return;
    }
    // The old environment is hidden only once the new one is in hand, so a failed rent leaves the
    // world dressed.
    if (MapEnvironment* shown = _current.get()) shown->gameObject()->SetActive(false);
    _current = env;
    // An environment without a sky material keeps the sky set before it.
    if (env->_sky_material) hd::RenderSettings::skybox = env->_sky_material;
    env->gameObject()->SetActive(true);
    env->PlayBGM();
    MainLightController::instance()->SetColor(env->_shadow_color);
}
