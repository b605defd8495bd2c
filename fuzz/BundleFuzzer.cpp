// Bundle files: any bytes must open cleanly or fail with a message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/content/AssetBundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto bundle = hd::AssetBundle::Open(std::string(reinterpret_cast<const char*>(data), size));
    if (bundle) {
        for (const auto& asset : bundle.value()->LoadAllAssets()) (void)asset;
    }
    return 0;
}
