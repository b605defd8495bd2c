/*
 * Keeps a process-wide list of trimmers and runs them in registration order; none is ever removed,
 * so whatever a trimmer captures must stay valid.
 */
#include "platform/core/Resources.h"

#include <malloc.h>

#include <vector>

namespace hd {
namespace {
std::vector<std::function<void()>>& trimmers() {
    static std::vector<std::function<void()>> t;
    return t;
}
}  // namespace

void Resources::AddUnusedAssetTrimmer(std::function<void()> trimmer) { trimmers().push_back(std::move(trimmer)); }

void Resources::UnloadUnusedAssets() {
    for (auto& t : trimmers()) t();
}

void Resources::CollectMemory() { malloc_trim(0); }

}  // namespace hd
