#pragma once
#include <array>

#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hd {
class GameObject;
}

/// The start count of the in-game screen: "three", "two", "one", "go", each a tween group, with
/// an animation shown while it counts. Main-thread only.
class Item_StartCount final : public hd::ComponentT<Item_StartCount> {
public:
    static constexpr std::array<const char*, 4> GROUP_NAMES = {"three", "two", "one", "go"};

    /// Skipped: "go" alone. Otherwise the animation with each count step's group to its end.
    NUK::Routine StartCount(bool is_skip);

    hd::Ref<hd::GameObject> _production;

    void Awake() override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    NUK::TweenList _tweens;
};
