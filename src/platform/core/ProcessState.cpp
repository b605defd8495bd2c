#include "platform/core/ProcessState.h"

#include "platform/core/Assert.h"
#include "platform/core/World.h"

namespace hd {
namespace {

struct Entry {
    std::string_view name;
    ProcessState::Reset reset;
};

// Built on first use: registrations run during static initialisation, in any order of files.
std::vector<Entry>& entries() {
    static std::vector<Entry> e;
    return e;
}

}  // namespace

bool ProcessState::Add(std::string_view name, Reset reset) {
    entries().push_back({name, reset});
    return true;
}

void ProcessState::ResetAll() {
    HD_ASSERT(World::currentOrNull() == nullptr);
    const std::vector<Entry>& e = entries();
    for (auto it = e.rbegin(); it != e.rend(); ++it) it->reset();
}

std::vector<std::string_view> ProcessState::names() {
    std::vector<std::string_view> out;
    for (const Entry& e : entries()) out.push_back(e.name);
    return out;
}

}  // namespace hd
