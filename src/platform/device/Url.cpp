/*
 * Filters web addresses, records the accepted ones as events and passes them to SDL when video is
 * running.
 */
#include "platform/device/Url.h"

#include <SDL.h>

#include <string>

#include "platform/app/EventLog.h"
#include "platform/core/Log.h"

namespace hd {

bool Url::IsAllowed(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("https://"))
        rest = url.substr(8);
    else if (url.starts_with("http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.size() > 2048) return false;
    for (unsigned char c : rest)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
    return true;
}

bool Url::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        Log::Error("Url", "refused to open \"{}\"", url);
        return false;
    }
    // The event comes before the launch, so an address whose launch fails is recorded too.
    EventLog::Emit("url", {{"url", std::string(url)}});
    // The address goes to the desktop's handler as one argument, never through a shell.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_OpenURL(std::string(url).c_str()) != 0) {
        Log::Error("Url", "could not open \"{}\": {}", url, SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace hd
