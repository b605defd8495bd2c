#include "platform/device/Vibration.h"

#include <SDL.h>

#include "platform/app/EventLog.h"

namespace hd {
namespace {

struct Pulse {
    Uint16 low, high;
    Uint32 ms;
};

// Built once: a pulse while nobody records events (a race's every grab) allocates nothing.
const nlohmann::ordered_json kLightFields = {{"strength", "light"}};
const nlohmann::ordered_json kMediumFields = {{"strength", "medium"}};

SDL_GameController* g_controller = nullptr;
bool g_subsystem = false;

// The first controller that rumbles; opened on the first pulse, kept while it stays attached.
SDL_GameController* Controller() {
    // Without a window there is no player holding a controller.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    if (!g_subsystem) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
        g_subsystem = true;
    }
    if (g_controller && SDL_GameControllerGetAttached(g_controller)) return g_controller;
    if (g_controller) SDL_GameControllerClose(g_controller);
    g_controller = nullptr;
    for (int i = 0; i < SDL_NumJoysticks() && !g_controller; ++i)
        if (SDL_IsGameController(i)) g_controller = SDL_GameControllerOpen(i);
    return g_controller;
}

}  // namespace

std::string_view Vibration::Name(eStrength strength) {
    return strength == eStrength::Light ? "light" : "medium";
}

void Vibration::Vibrate(eStrength strength) {
    EventLog::Emit("vibrate", strength == eStrength::Light ? kLightFields : kMediumFields);
    const Pulse pulse = strength == eStrength::Light ? Pulse{0x3000, 0x1800, 40} : Pulse{0x8000, 0x5000, 90};
    if (SDL_GameController* c = Controller()) SDL_GameControllerRumble(c, pulse.low, pulse.high, pulse.ms);
}

void Vibration::Shutdown() {
    if (g_controller) SDL_GameControllerClose(g_controller);
    g_controller = nullptr;
    if (g_subsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    g_subsystem = false;
}

}  // namespace hd
