#pragma once
#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "platform/core/Component.h"

/// The show and hide shared by the coin counter and the key row of "Canvas_Coin": the groups
/// "item_in" and "item_out" played to their end, each stopping the other. The overlay shows or
/// hides the item's object; these only animate it.
class CounterItem : public hd::Component {
public:
    /// Collects every tween under the item (skipping inactive subtrees) and pauses them.
    virtual NUK::Routine Initialize();
    /// Plays "item_in" to its end; nothing while it already plays.
    NUK::Routine Open();
    /// Plays "item_out" to its end; nothing while it already plays.
    NUK::Routine Close();
    /// The item's own active flag.
    bool isOpen() const;
    bool isOpening() const;
    bool isClosing() const;

protected:
    CounterItem() = default;
    // A clone gathers its own tweens and runs its own animations.
    CounterItem(const CounterItem& other) : hd::Component(other) {}

    NUK::TweenList _tweens;

private:
    NUK::Routine _opening;
    NUK::Routine _closing;
};
