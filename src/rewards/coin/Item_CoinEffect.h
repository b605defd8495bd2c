#pragma once
#include "framework/routine/IRoutine.h"
#include "platform/core/Component.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"

/// One flying coin of "Canvas_CoinEffect" (its graphics shown only in flight): it bursts out of a point to a
/// random spot around it, then curves into the target and gives a light pulse as it lands. Points are screen
/// points with a depth (on the game's screen-space canvases, world positions). Main-thread only.
class Item_CoinEffect : public hd::ComponentT<Item_CoinEffect> {
public:
    /// One request's flight: its two points and the tunables of the effect screen.
    struct PlayParam {
        hd::Vector3 from;
        hd::Vector3 to;
        float spread_radius_min = 80.0f;
        float sprad_radius_max = 180.0f;
        float spread_time = 0.25f;
        hd::AnimationCurve spread_curve = hd::AnimationCurve::EaseInOut();
        float gather_from_vec_strength = 2.0f;
        float gather_to_vec_sterngth = 0.5f;
        float gahter_time = 0.5f;
        hd::AnimationCurve gather_curve = hd::AnimationCurve::EaseInOut();
    };
    /// One leg of a flight: a curve between two points with a tangent at each end.
    struct MoveParam {
        hd::Vector3 from;
        hd::Vector3 to;
        hd::Vector3 from_vec;
        hd::Vector3 to_vec;
        float move_time = 0.0f;
        hd::AnimationCurve curve = hd::AnimationCurve::Linear();
    };

    /// The point of a leg at progress u: both tangents weighted by u³ − u², the depth from's.
    static hd::Vector3 MovePoint(const MoveParam& param, float u);

    /// The whole flight; the sprite shows while it plays. Lets the coin counter's deferred count
    /// start on landing.
    NUK::Routine Play(PlayParam param);
    bool isPlaying() const { return _is_playing; }

private:
    /// One leg; stops at once, hidden, when the sprite's object leaves the scene.
    NUK::Routine Move(MoveParam param);
    void Show(bool visible);

    bool _is_playing = false;
};
