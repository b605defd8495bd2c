#pragma once
#include <functional>

#include "absl/container/flat_hash_map.h"
#include "framework/part/PartBase.h"
#include "framework/part/PartDefinitions.h"

namespace NUK {

/// Switches the application from part to part: ends the old one, releases memory, sets the new
/// one up. Parts are made from their ePart through a registry filled by the layer that defines them.
class PartManager final : public hd::Component {
public:
    using ePart = PartDefinitions::ePart;
    using OnInitializedPart = std::function<Routine()>;
    using OnTerminatePart = std::function<Routine()>;
    using PartFactory = std::function<PartBase*(hd::GameObject*)>;
    using OnApplicationPauseHook = std::function<void(bool paused)>;

    /// The registered manager, else the first one in the loaded scenes, else a new "PartManager".
    static PartManager* instance();
    /// Lets TransitPart make "Part_<name>" objects for that part.
    static void RegisterPart(ePart part, PartFactory factory);
    static bool isRegistered(ePart part);
    /// What the manager does when the application goes to the background or returns; installed by
    /// the layer that owns the records to save then.
    static void SetApplicationPauseHook(OnApplicationPauseHook hook);

    ePart startPart = ePart::Logo;
    /// Return freed memory to the system during each transition.
    bool callGC = true;

    /// Records `next`; starts the transition unless one is running (requests are not queued).
    void RequestTransition(ePart next, PartArguments arguments = {});
    void setCallbackOnInitializePart(OnInitializedPart callback) { _callback_on_initialized_part = std::move(callback); }
    void setCallbackOnTerminatePart(OnTerminatePart callback) { _callback_on_terminate_part = std::move(callback); }

    PartBase* currentExecutePart() const { return _current_execute_part.get(); }
    ePart currentPart() const { return _current_part; }
    ePart previewPart() const { return _preview_part; }
    ePart nextPart() const { return _next_part; }
    bool isTransiting() const { return _is_transiting; }

    /// The transition routine.
    Routine TransitPart(ePart next, PartArguments arguments);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    static inline hd::Ref<PartManager> _instance;
    OnInitializedPart _callback_on_initialized_part;
    OnTerminatePart _callback_on_terminate_part;
    hd::Ref<PartBase> _current_execute_part;
    ePart _current_part = ePart::Logo;
    ePart _preview_part = ePart::Logo;
    ePart _next_part = ePart::Logo;
    bool _is_transiting = false;
};

}  // namespace NUK
