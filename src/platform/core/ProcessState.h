#pragma once
// Process-wide state: every global, class static or function-local static whose value changes while
// the game runs (paths, hooks, registries, fixed clocks, the random stream ...).
//
// The rule: new process-wide state registers its reset. The module that keeps the state adds, in
// its own .cpp beside that state, one function that returns it to its start-up value:
//
//     [[maybe_unused]] const bool kReset = hd::ProcessState::Add("platform/io/Paths", [] { ... });
//
// (private class statics: a static member `const bool Class::kReset = ...`, whose initialiser may
// reach them), and a row in its layer's table test (tests/*/ProcessStateTest.cpp, docs/testing.md).
//
// Tests run ResetAll before and after each test, so no test inherits another's state; a fixture
// sets what it needs (a temporary data folder, a log sink) in SetUp, after the reset. The game
// never calls ResetAll: registering costs one entry at start-up and nothing afterwards.
//
// A reset restores only its own module's state, so the order of resets does not matter. Not
// registered: pointers to the one live instance (World::current, Engine::current ...), which that
// instance's lifetime sets and clears, and caches of things that do not change (built-in shaders,
// primitive meshes, interned property names) or that live objects keep (the object table).
#include <string_view>
#include <vector>

namespace hd {

class ProcessState {
public:
    using Reset = void (*)();

    /// Registers `reset` under `name` (the module's source path, e.g. "platform/io/Paths");
    /// returns true so it can initialise a namespace-scope constant. Not thread-safe: call it
    /// during static initialisation or on the main thread.
    static bool Add(std::string_view name, Reset reset);
    /// Runs every registered reset, the last registered first. Main thread, with no world alive
    /// (asserted: a world left over would keep objects that the resets pull the ground from under).
    static void ResetAll();
    /// The registered names, in registration order.
    static std::vector<std::string_view> names();
};

}  // namespace hd
