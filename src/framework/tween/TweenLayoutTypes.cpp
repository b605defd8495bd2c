/*
 * Gives the component registry one reader function per kind, which fills a component from the keys
 * of its layout entry. The tween readers share ReadTween for the common fields, and those with end
 * values read from and to after it, so that values in the file replace the ones taken from the
 * target. Kinds that write to a named property need the name before that, because taking the
 * target's value depends on it. The controller and the easing mover are no tweens here and have
 * readers of their own.
 */
#include "framework/tween/TweenLayoutTypes.h"

#include "framework/tween/SimpleEasing.h"
#include "framework/tween/TweenController.h"
#include "framework/tween/Tween_Alpha.h"
#include "framework/tween/Tween_CameraSize.h"
#include "framework/tween/Tween_GlobalShaderFloat.h"
#include "framework/tween/Tween_Material.h"
#include "framework/tween/Tween_PhysicalPosition.h"
#include "framework/tween/Tween_SpriteRendererColor.h"
#include "framework/tween/Tween_Color.h"
#include "framework/tween/Tween_NoAction.h"
#include "framework/tween/Tween_Position.h"
#include "framework/tween/Tween_Rotation.h"
#include "framework/tween/Tween_Scale.h"
#include "framework/tween/Tween_TextFontSize.h"
#include "framework/tween/Tween_Timescale.h"
#include "platform/content/ComponentRegistry.h"

namespace NUK {
namespace {

using hd::LayoutReader;

// The fields every kind shares. Targets are looked up (and from / to taken from them) first,
// so a file gives only what differs.
void ReadTween(Tween& t, LayoutReader& r) {
    t.Configure();
    // Each field follows the same pattern: the local starts at the tween's present value and the
    // setter runs only when the read reports success, so a missing key leaves the tween as
    // Configure left it.
    Tween::ePlayType play = t.playType();
    if (r.ReadEnum<Tween::ePlayType>("playType", play, {{"PlayOnce", Tween::ePlayType::PlayOnce},
                                                        {"Loop", Tween::ePlayType::Loop},
                                                        {"PingPong", Tween::ePlayType::PingPong}}))
        t.setPlayType(play);
    float f = t.duration();
    if (r.Read("duration", f)) t.setDuration(f);
    f = t.delay();
    if (r.Read("delay", f)) t.setDelay(f);
    // The curve and the group name start empty instead of at the present value. That is fine only
    // because they are used solely after a successful read.
    hd::AnimationCurve curve;
    if (r.Read("curve", curve)) t.setCurve(std::move(curve));
    std::string group;
    if (r.Read("group", group)) t.setGroupName(std::move(group));
    // Read after Configure so that the file has the last word: the target lookup of
    // Tween_Timescale turns this flag on, and an explicit false here turns it off again.
    bool b = t.isIgnoreTimescale();
    if (r.Read("ignoreTimescale", b)) t.setIsIgnoreTimescale(b);
    b = t.isRandomPlay();
    if (r.Read("randomPlay", b)) t.setIsRandomPlay(b);
    b = t.isPlayOnAwake();
    if (r.Read("playOnAwake", b)) t.setIsPlayOnAwake(b);
}

// Registers a kind whose value needs no property name. T must offer Value, from, setFrom, to and
// setTo, as TweenValue does.
template <class T>
void RegisterValueTween(const char* name) {
    hd::ComponentRegistry::instance().Register<T>(name, [](T& t, LayoutReader& r) {
        ReadTween(t, r);
        // With the target's value already in both ends, one key is enough: a node at scale 2 whose
        // file gives only a to of 3 runs from 2 to 3.
        typename T::Value v = t.from();
        if (r.Read("from", v)) t.setFrom(v);
        // Loaded again from the tween, since v may still hold the from value just read.
        v = t.to();
        if (r.Read("to", v)) t.setTo(v);
    });
}

// Like RegisterValueTween, for kinds that also have targetPropertyName and its setter.
template <class T>
void RegisterPropertyTween(const char* name) {
    hd::ComponentRegistry::instance().Register<T>(name, [](T& t, LayoutReader& r) {
        // The property comes before ReadTween because the material kinds read their current value
        // under this name. Tween_MaterialFloat starts with an empty name, and with that the lookup
        // would take no values at all.
        std::string property = t.targetPropertyName();
        if (r.Read("property", property)) t.setTargetPropertyName(std::move(property));
        ReadTween(t, r);
        typename T::Value v = t.from();
        if (r.Read("from", v)) t.setFrom(v);
        v = t.to();
        if (r.Read("to", v)) t.setTo(v);
    });
}

}  // namespace

void RegisterTweenLayoutTypes() {
    auto& registry = hd::ComponentRegistry::instance();
    RegisterValueTween<Tween_Alpha>("Tween_Alpha");
    RegisterValueTween<Tween_Color>("Tween_Color");
    RegisterValueTween<Tween_Rotation>("Tween_Rotation");
    RegisterValueTween<Tween_Scale>("Tween_Scale");
    RegisterValueTween<Tween_TextFontSize>("Tween_TextFontSize");
    RegisterValueTween<Tween_Timescale>("Tween_Timescale");
    RegisterValueTween<Tween_CameraSize>("Tween_CameraSize");
    RegisterValueTween<Tween_PhysicalPosition>("Tween_PhysicalPosition");
    RegisterPropertyTween<Tween_GlobalShaderFloat>("Tween_GlobalShaderFloat");
    RegisterPropertyTween<Tween_MaterialColor>("Tween_MaterialColor");
    RegisterPropertyTween<Tween_MaterialFloat>("Tween_MaterialFloat");
    RegisterPropertyTween<Tween_MaterialVector>("Tween_MaterialVector");
    RegisterPropertyTween<Tween_SpriteRendererColor>("Tween_SpriteRendererColor");
    // Written out by hand because this kind has fields beyond from and to: the world switch and
    // the frozen axes.
    registry.Register<Tween_Position>("Tween_Position", [](Tween_Position& t, LayoutReader& r) {
        ReadTween(t, r);
        hd::Vector3 v = t.from();
        if (r.Read("from", v)) t.setFrom(v);
        v = t.to();
        if (r.Read("to", v)) t.setTo(v);
        bool world = t.isWorld();
        if (r.Read("world", world)) t.setIsWorld(world);
        // The three flags share one setter, so they are gathered first and set together. The read
        // results are ignored, which relies on a missing key leaving its local at the present
        // flag.
        bool fx = t.isFreezeX(), fy = t.isFreezeY(), fz = t.isFreezeZ();
        r.Read("freezeX", fx);
        r.Read("freezeY", fy);
        r.Read("freezeZ", fz);
        t.setFreeze(fx, fy, fz);
    });
    registry.Register<Tween_NoAction>("Tween_NoAction", [](Tween_NoAction& t, LayoutReader& r) { ReadTween(t, r); });
    // Does not go through ReadTween, as the controller has none of the tween fields; it only takes
    // the action to run on enabling and the group for it.
    registry.Register<TweenController>("TweenController", [](TweenController& c, LayoutReader& r) {
        TweenController::eOnEnabledAction a = c.onEnabledAction();
        if (r.ReadEnum<TweenController::eOnEnabledAction>(
                "onEnabledAction", a,
                {{"NoAction", TweenController::eOnEnabledAction::NoAction},
                 {"ResetAndPause", TweenController::eOnEnabledAction::ResetAndPause},
                 {"PlayForward", TweenController::eOnEnabledAction::PlayForward}}))
            c.setOnEnabledAction(a);
        std::string group;
        if (r.Read("onEnabledActionGroup", group)) c.setOnEnabledActionGroupName(std::move(group));
    });
    registry.Register<SimpleEasing>("SimpleEasing", [](SimpleEasing& e, LayoutReader& r) {
        float c = e.easingCoefficient();
        if (r.Read("easingCoefficient", c)) e.setEasingCoefficient(c);
    });
}

}  // namespace NUK
