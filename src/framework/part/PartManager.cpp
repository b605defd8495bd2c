/*
 * Moves the application from one part to the next in a routine. Start launches it for startPart,
 * and RequestTransition launches it later unless one is running. TransitPart terminates and
 * destroys the old part, unloads unused assets, makes the new part through its registered factory
 * and runs its Setup. The factories and the pause hook are shared by all managers, and a part must
 * be registered before a transition to it begins.
 */
#include "framework/part/PartManager.h"

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/EventLog.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Resources.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace NUK {
namespace {
// A function-local static is built on first use, so hooks and factories can be set from other
// static initialisers whatever their order.
PartManager::OnApplicationPauseHook& pauseHook() {
    static PartManager::OnApplicationPauseHook hook;
    return hook;
}
absl::flat_hash_map<int, PartManager::PartFactory>& factories() {
    static absl::flat_hash_map<int, PartManager::PartFactory> f;
    return f;
}
[[maybe_unused]] const bool kReset = hd::ProcessState::Add("framework/part/PartManager", [] {
    factories().clear();
    pauseHook() = nullptr;
});
}  // namespace

PartManager* PartManager::instance() {
    if (PartManager* m = _instance.get()) return m;
    if (auto* world = hd::World::currentOrNull())
        if (auto* found = world->FindObjectOfType<PartManager>(true)) return _instance = found, found;
    auto* m = hd::GameObject::Create("PartManager")->AddComponent<PartManager>();
    _instance = m;
    return m;
}

void PartManager::RegisterPart(ePart part, PartFactory factory) {
    factories()[static_cast<int>(part)] = std::move(factory);
}

bool PartManager::isRegistered(ePart part) {
    return factories().contains(static_cast<int>(part));
}

void PartManager::SetApplicationPauseHook(OnApplicationPauseHook hook) { pauseHook() = std::move(hook); }

void PartManager::OnApplicationPause(bool paused) {
    if (pauseHook()) pauseHook()(paused);
}

void PartManager::Awake() {
    // The first manager to wake takes the slot, and a later one does not displace it.
    if (!_instance) _instance = this;
}

void PartManager::OnDestroy() {
    // Only the registered manager clears the slot, so destroying a spare one leaves it intact.
    if (_instance.get() == this) _instance.reset();
}

void PartManager::Start() {
    // The heap is not pre-grown: glibc's allocator gains nothing from it.
    hd::Time::setTargetFrameRate(30);
    Co::Run(TransitPart(startPart, {}), Co::eType::Update, gameObject());
}

void PartManager::RequestTransition(ePart next, PartArguments arguments) {
    _next_part = next;
    // During a transition the request changes nothing but nextPart(), and its arguments are
    // dropped.
    if (_is_transiting) return;
    Co::Run(TransitPart(next, std::move(arguments)), Co::eType::Update, gameObject());
}

Routine PartManager::TransitPart(ePart next, PartArguments arguments) {
    // The local reference keeps the old part reachable for its termination, while
    // currentExecutePart() gives null until the new part is made.
    hd::Ref<PartBase> old = _current_execute_part;
    // Noted now because the old part is gone when the event is written. On the first transition it
    // is false, and "previous" is left out, since the current part is then only its default value.
    const bool had_part = static_cast<bool>(old);
    _current_execute_part.reset();
    _is_transiting = true;
    // Cleared however the transition ends, also when it is dropped half way.
    hd::ScopeExit transiting([self = hd::Ref<PartManager>(this)] {
        if (self) self->_is_transiting = false;
    });

    if (old) {
        if (_callback_on_terminate_part) co_yield _callback_on_terminate_part();
        // The reference is read again after each co_yield, since the part may have been destroyed
        // during the wait.
        if (PartBase* part = old.get()) co_yield part->OnTerminate();
        if (PartBase* part = old.get()) hd::Destroy(part->gameObject());
    }

    hd::Resources::UnloadUnusedAssets();
    if (callGC) hd::Resources::CollectMemory();

    _preview_part = _current_part;
    _current_part = next;

    auto factory = factories().find(static_cast<int>(next));
    std::string_view name = PartDefinitions::Name(next);
    hd::GameObject* go = hd::GameObject::Create("Part_" + std::string(name));
    PartBase* part = factory != factories().end() ? factory->second(go) : nullptr;
    // With no factory, or one that returns null, the bare object is removed and the transition
    // ends without a running part.
    if (!part) {
        hd::Destroy(go);
        co_return;
    }

    // Set before Initialize and Setup, so that code called from them already finds the new part
    // through currentExecutePart().
    _current_execute_part = part;
    nlohmann::ordered_json fields{{"name", name}};
    if (had_part) fields["previous"] = PartDefinitions::Name(_preview_part);
    hd::EventLog::Emit("part", fields);
    part->Initialize();
    // The transition still counts as running during Setup and the callback below, so a
    // RequestTransition made from either starts nothing.
    co_yield part->Setup(arguments);

    if (_callback_on_initialized_part) co_yield _callback_on_initialized_part();
}

}  // namespace NUK
