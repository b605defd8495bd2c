// Hash lists: any text gives a list (empty when it does not parse).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/assetbundle/AssetBundleHashList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto list = NUK::AssetBundleHashList::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)list.ToJson();
    return 0;
}
