// Layout files: any text builds a template tree or fails with an error; a tree that builds can be
// put into the scene and taken out again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "boot/Boot.h"
#include "platform/app/Engine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One engine for the whole run, with every component type of the game's layouts; prefabs
    // resolve under the shipped assets.
    static hd::Engine* engine = [] {
        hd::Log::SetSink([](hd::eLogLevel, std::string_view, std::string_view) {});
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        Boot::RegisterContent();
        return new hd::Engine();
    }();
    hd::LayoutResult layout = hd::LayoutLoader::LoadFromText(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!layout) {
        if (layout.error.empty()) std::abort();
        return 0;
    }
    hd::Destroy(hd::Instantiate(*layout.root));
    engine->StepFrame();
    return 0;
}
