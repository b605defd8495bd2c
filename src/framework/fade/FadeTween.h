#pragma once
#include "framework/fade/FadeBase.h"
#include "framework/tween/TweenUtility.h"

namespace NUK {

/// A cover animated by the tweens of its tree: group "start" covers, group "end" uncovers.
class FadeTween : public hd::ComponentT<FadeTween, FadeBase> {
public:
    Routine FadeStart() override;
    Routine FadeEnd() override;

    void Awake() override;

private:
    void GatherTweens();

    TweenList _tweens;
    bool _gathered = false;
};

}  // namespace NUK
