/*
 * Forwards effect requests to one replaceable player function, shared by all callers.
 */
#include "level/runner/RunnerEffect.h"

#include <utility>

#include "platform/core/ProcessState.h"

namespace {
RunnerEffect::Player& Current() {
    // Built on first call, so it is ready even when used during static initialisation.
    static RunnerEffect::Player player;
    return player;
}
[[maybe_unused]] const bool kReset =
    hd::ProcessState::Add("level/runner/RunnerEffect", [] { Current() = {}; });
}  // namespace

void RunnerEffect::SetPlayer(Player player) {
    Current() = std::move(player);
}

bool RunnerEffect::PlayAttached(int effect_id, hd::Transform* parent, hd::Vector3 local_position) {
    if (!Current()) return false;
    Current()(effect_id, parent, local_position);
    return true;
}

RunnerEffect::Stop RunnerEffect::Start(int effect_id, hd::Transform* parent, hd::Vector3 local_position) {
    // Without a player the returned Stop is empty, and calling an empty std::function throws, so
    // callers test it first.
    return Current() ? Current()(effect_id, parent, local_position) : Stop{};
}

bool RunnerEffect::hasPlayer() {
    return static_cast<bool>(Current());
}
