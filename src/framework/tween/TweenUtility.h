#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "framework/routine/IRoutine.h"
#include "framework/tween/Tween.h"
#include "platform/core/Ref.h"

namespace hd {
class GameObject;
}

namespace NUK {

using TweenList = std::vector<hd::Ref<Tween>>;

/// Group commands over lists of tweens. Each acts on every tween of the list when the group
/// name is empty, else on those of that group; tweens that are gone are skipped.
class TweenUtility {
public:
    /// The tweens on root and below it, of the group (all for ""). Without include_inactive a
    /// descendant whose own active flag is off is skipped with its subtree; root always counts.
    static TweenList GetTweens(hd::GameObject* root, std::string_view group_name = "", bool is_include_inactive = false);
    static void Play(const TweenList& tweens, std::string_view group_name = "", bool is_reverse = false);
    static void Reset(const TweenList& tweens, std::string_view group_name = "", bool is_reverse = false,
                      bool is_force_pause = false);
    /// Stops them where they are.
    static void Pause(const TweenList& tweens, std::string_view group_name = "");
    /// Plays on from where they are, in the given direction.
    static void Resume(const TweenList& tweens, std::string_view group_name = "", bool is_reverse = false);
    /// "": any tween playing. A name: any tween of the group playing on an active object.
    static bool IsPlaying(const TweenList& tweens, std::string_view group_name = "");
    /// Plays the group and finishes once none of it plays any more (at least one pass when the
    /// group has tweens; at once when it has none).
    static Routine PlayWhileEnd(const TweenList& tweens, std::string_view group_name = "", bool is_reverse = false);
    /// For a named group a duration of 0 or less is stored as 0.01; for "" as given.
    static void SetDuration(const TweenList& tweens, float duration, std::string_view group_name = "");
    static void ForEach(const TweenList& tweens, const std::function<void(Tween&)>& action,
                        std::string_view group_name = "");
};

}  // namespace NUK
