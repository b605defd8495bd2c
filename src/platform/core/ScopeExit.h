#pragma once
#include <functional>
#include <utility>

#include "platform/core/Ref.h"

namespace hd {

/// Runs its action when it goes out of scope, however that happens. A routine holds a counter or
/// flag with one across a yield, so that stopping the routine there (its frame is destroyed) still
/// restores it.
class [[nodiscard]] ScopeExit {
public:
    ScopeExit() = default;
    explicit ScopeExit(std::function<void()> action) : _action(std::move(action)) {}
    ScopeExit(ScopeExit&& other) noexcept : _action(std::exchange(other._action, nullptr)) {}
    ScopeExit& operator=(ScopeExit&& other) noexcept {
        if (this != &other) {
            Run();
            _action = std::exchange(other._action, nullptr);
        }
        return *this;
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { Run(); }

    /// Runs the action now (once); the guard then holds nothing.
    void Run() {
        if (auto action = std::exchange(_action, nullptr)) action();
    }

private:
    std::function<void()> _action;
};

/// Raises the counter now and lowers it when the guard ends.
inline ScopeExit HoldCount(int& counter) {
    ++counter;
    return ScopeExit([&counter] { --counter; });
}

/// The same for a counter of a scene object or component, which is left alone if the owner is gone
/// by then (a routine's frame may outlive the component that started it).
template <class Owner>
ScopeExit HoldCount(Owner* owner, int& counter) {
    ++counter;
    return ScopeExit([self = Ref<Owner>(owner), &counter] {
        if (self) --counter;
    });
}

}  // namespace hd
