// The process-wide reset reaches every piece of state the framework keeps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ProcessStateCheck.h"
#include "framework/assetbundle/AssetBundleLoader.h"
#include "framework/assetbundle/ThreadPool.h"
#include "framework/cipher/Aes.h"
#include "framework/part/PartManager.h"
#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

using ePart = NUK::PartDefinitions::ePart;

int g_pauses = 0;
// Weak, so that the test does not keep the loader alive itself. It expires once the registry lets
// go.
std::weak_ptr<NUK::AssetBundleLoader> g_loader;

// Tells whether the hook is gone by its effect: it pauses a newly made manager and looks whether
// the counter moved. The counter is zeroed just before, so earlier calls do not count.
bool PauseHookGone() {
    hd::Engine engine;
    auto* manager = hd::GameObject::Create("PartManager")->AddComponent<NUK::PartManager>();
    g_pauses = 0;
    manager->OnApplicationPause(true);
    return g_pauses == 0;
}

bool CipherUnloaded() {
    // Unloaded, it reads the deployment settings, which no assets folder holds: no key.
    hd::Log::SetSink([](hd::eLogLevel, std::string_view, std::string_view) {});
    // Stored first, so that the log sink can be put back before returning.
    const bool ready = NUK::Aes::isReady();
    hd::Log::SetSink(nullptr);
    return !ready;
}

// Each entry names a piece of state, moves it away from its start-up value and tells whether it is
// back. The changed value must differ from the default, as 1 ms does from the default timeout, or
// the check would pass without a reset.
std::vector<StatePiece> Pieces() {
    return {
        {"framework/assetbundle/ThreadPool",
         [] {
             NUK::ThreadPool::SetCompletion(NUK::ThreadPool::eCompletion::Poll);
             NUK::ThreadPool::SetShutdownTimeout(std::chrono::milliseconds(1));
         },
         [] {
             // Auto blocks without a windowed application.
             return NUK::ThreadPool::blocksForCompletion() &&
                    NUK::ThreadPool::shutdownTimeout() == NUK::ThreadPool::kDefaultShutdownTimeout;
         }},
        {"framework/assetbundle/AssetBundleLoader",
         [] {
             hd::Engine engine;  // its routine dies with the engine; the registry keeps the loader
             g_loader = NUK::AssetBundleLoader::Create("AssetBundles/ProcessStateTest");
         },
         [] { return g_loader.expired(); }},
        {"framework/cipher/Aes",
         [] { ASSERT_TRUE(NUK::Aes::Configure("0123456789abcdef", "fedcba9876543210")); }, &CipherUnloaded},
        {"framework/part/PartManager",
         [] {
             NUK::PartManager::RegisterPart(ePart::Main, [](hd::GameObject*) { return nullptr; });
             // The hook only counts, and PauseHookGone reads that count.
             NUK::PartManager::SetApplicationPauseHook([](bool) { ++g_pauses; });
         },
         [] { return !NUK::PartManager::isRegistered(ePart::Main) && PauseHookGone(); }},
    };
}

TEST(FrameworkStateTest, ResetAllReturnsEveryFrameworkPieceToItsStartUpValue) {
    ExpectResetReachesEveryPiece("framework/", Pieces());
}

}  // namespace
