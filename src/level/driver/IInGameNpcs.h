#pragma once
#include <vector>

#include "framework/routine/IRoutine.h"
#include "platform/math/Vector3.h"

class Character;
class StageController;
namespace hd {
class Transform;
}

/// The three computer runners as the level driver drives them. The opponents' NPCManager fills it.
class IInGameNpcs {
public:
    virtual ~IInGameNpcs() = default;
    /// The computer runners in their array order.
    virtual std::vector<Character*> Characters() const = 0;
    /// Places them for the title view of `stage`.
    virtual void StageSetup(StageController& stage) = 0;
    virtual void Activate() = 0;
    /// Walks them to the points before the assembly.
    virtual NUK::Routine InGameSetUp(const std::vector<hd::Vector3>& positions) = 0;
    /// Their show while the matching screen searches; EndMatchingProduction stops it early.
    virtual void MatchingProduction(const std::vector<hd::Vector3>& positions) = 0;
    virtual void EndMatchingProduction() = 0;
    /// Places them at their start points.
    virtual NUK::Routine MatchingComplete(const std::vector<hd::Transform*>& start_points) = 0;
    virtual void IngameStart(Character& player) = 0;
    /// Ends their race; `winner` may be null (a bonus stage timed out).
    virtual void IngameEnd(Character* winner) = 0;
    /// The first computer runner at the goal, or null.
    virtual Character* IsSomeoneGoal() const = 0;
};
