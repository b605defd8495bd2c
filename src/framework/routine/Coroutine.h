#pragma once
// Routines written as C++20 coroutines: a function returning NUK::Routine that uses
//   co_yield nullptr;   // wait one pass
//   co_yield child;     // wait until the child routine has finished
//   co_return;          // end
// The body does not run until the routine's first step.
#include <concepts>
#include <coroutine>
#include <exception>

#include "framework/routine/IRoutine.h"

namespace NUK::detail {

class CoroutineRoutine;

struct RoutinePromise {
    Routine current;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(std::nullptr_t) noexcept {
        current.reset();
        return {};
    }
    template <class T>
        requires std::derived_from<T, IRoutine>
    std::suspend_always yield_value(std::shared_ptr<T> child) noexcept {
        current = std::move(child);
        return {};
    }
    void return_void() noexcept {}
    // The scheduler catches nothing: an error inside a routine is a programmer error.
    void unhandled_exception() noexcept { std::terminate(); }
};

class CoroutineRoutine final : public IRoutine {
public:
    using Handle = std::coroutine_handle<RoutinePromise>;
    explicit CoroutineRoutine(Handle h) : _h(h) {}
    CoroutineRoutine(const CoroutineRoutine&) = delete;
    CoroutineRoutine& operator=(const CoroutineRoutine&) = delete;
    ~CoroutineRoutine() override { _h.destroy(); }

    bool Step() override {
        if (_h.done()) return false;
        _h.resume();
        if (_h.done()) {
            _h.promise().current.reset();
            return false;
        }
        return true;
    }
    const Routine& Current() const override { return _h.promise().current; }

private:
    Handle _h;
};

inline Routine RoutinePromise::get_return_object() {
    return std::make_shared<CoroutineRoutine>(CoroutineRoutine::Handle::from_promise(*this));
}

}  // namespace NUK::detail

template <class... Args>
struct std::coroutine_traits<NUK::Routine, Args...> {
    using promise_type = NUK::detail::RoutinePromise;
};
