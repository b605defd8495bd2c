#pragma once
#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "platform/core/Component.h"

/// The one-shot banner of a race ("halfway there"): groups "in" and "out". Main-thread only.
class Item_IngameDialog final : public hd::ComponentT<Item_IngameDialog> {
public:
    /// Clears the played mark, resets the tweens and hides the banner.
    void SetUp();
    /// Marks it played, shows it, plays "in", holds a second and plays "out".
    NUK::Routine Play();
    bool isPlay() const { return _is_play; }

    void Awake() override;

private:
    void Show(bool show);

    NUK::TweenList _tweens;
    bool _is_play = false;
};
