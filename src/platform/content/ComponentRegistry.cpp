/*
 * Maps the component type names used in layouts to functions that set a component's properties
 * from a LayoutReader. The constructor registers the built-in types and then lets the rig and
 * physics code add theirs; Find looks a name up. Most readers follow one pattern: start a local
 * from the component's current value, read a key into it, and call the setter if the read returned
 * true, so a property whose key is not read stays as it was. Properties shared by several types go
 * through the Read... helpers above the class code.
 */
#include "platform/content/ComponentRegistry.h"

#include <cmath>

#include "platform/anim/RigLayoutTypes.h"
#include "platform/physics/PhysicsLayoutTypes.h"
#include "platform/core/ProcessState.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "platform/render/ShapeTextures.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextGraphic.h"
#include "platform/ui/UIParticle.h"

namespace hd {
namespace {

// Shared by Image, BlockingGraphic, UIParticle and, through ReadText, both text types, so a key
// added here becomes readable on them all.
void ReadGraphic(Graphic& g, LayoutReader& r) {
    Color c = g.color();
    if (r.Read("color", c)) g.setColor(c);
    bool target = g.raycastTarget();
    if (r.Read("raycastTarget", target)) g.setRaycastTarget(target);
}

// Shared by Text and TMPText. The font size is left to the callers, because one type keeps it as
// an int and the other as a float.
void ReadText(TextGraphic& t, LayoutReader& r) {
    ReadGraphic(t, r);
    std::string text;
    if (r.Read("text", text)) t.setText(std::move(text));
    TextAnchor a = t.alignment();
    if (r.ReadEnum<TextAnchor>("alignment", a,
                               {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                                {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                                {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                                {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                                {"LowerRight", TextAnchor::LowerRight}}))
        t.setAlignment(a);
    float spacing = t.lineSpacing();
    if (r.Read("lineSpacing", spacing)) t.setLineSpacing(spacing);
    bool wrap = t.wrap();
    if (r.Read("wrap", wrap)) t.setWrap(wrap);
}

// Shared by Button, Slider and InputField, which call it before reading their own keys.
void ReadSelectable(Selectable& s, LayoutReader& r) {
    bool interactable = s.interactable();
    if (r.Read("interactable", interactable)) s.setInteractable(interactable);
    Selectable::eTransition tr = s.transition();
    if (r.ReadEnum<Selectable::eTransition>("transition", tr, {{"None", Selectable::eTransition::None},
                                                              {"ColorTint", Selectable::eTransition::ColorTint}}))
        s.setTransition(tr);
    // The colours are edited in a copy and set back as one block. The reads' results can be
    // ignored because the copy already holds the current value of each field, including those no
    // key covers.
    ColorBlock cb = s.colors();
    r.Read("normalColor", cb.normalColor);
    r.Read("pressedColor", cb.pressedColor);
    r.Read("disabledColor", cb.disabledColor);
    r.Read("fadeDuration", cb.fadeDuration);
    s.setColors(cb);
    // References go through a callback instead of a returned value. The lambda holds the component
    // by reference, so it must run while that component still exists.
    r.ReadRef<Graphic>("targetGraphic", [&s](Graphic* g) { s.setTargetGraphic(g); });
}

RectOffset ReadPadding(LayoutReader& r, RectOffset p) {
    Vector4 v;
    if (r.Read("padding", v))
        p = {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.z), static_cast<int>(v.w)};
    return p;
}

// Registered directly as the reader of both the horizontal and the vertical group, so it may use
// nothing that is specific to one axis. The padding is set even when its key is absent, then with
// the value it already had.
void ReadLayoutGroup(LayoutGroup& g, LayoutReader& r) {
    g.setPadding(ReadPadding(r, g.padding()));
    float spacing = g.spacing();
    if (r.Read("spacing", spacing)) g.setSpacing(spacing);
    TextAnchor a = g.childAlignment();
    if (r.ReadEnum<TextAnchor>("childAlignment", a,
                               {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                                {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                                {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                                {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                                {"LowerRight", TextAnchor::LowerRight}}))
        g.setChildAlignment(a);
    bool expand = g.childForceExpandCross();
    if (r.Read("expandCross", expand)) g.setChildForceExpandCross(expand);
}

}  // namespace

// Built on the first call, so code running during static initialisation can use the registry
// whatever the order of the source files.
ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

// Static initialisation hands ProcessState a reset function. Running it replaces the registry with
// a newly constructed one: the types registered by the constructor come back, those added later
// from elsewhere are gone, and an Entry pointer obtained from Find earlier must not be used again.
const bool ComponentRegistry::kReset =
    ProcessState::Add("platform/content/ComponentRegistry", [] { instance() = ComponentRegistry(); });

// Null for an unknown type name. The pointer leads into the registry's own table and does not
// belong to the caller.
const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view type_name) const {
    auto it = _entries.find(type_name);
    return it == _entries.end() ? nullptr : &it->second;
}

// The strings here are the layout format: renaming a type, key or enum value breaks the layouts
// that use it. Some keys differ from the property they set, such as "scaleMode" for uiScaleMode
// and "expandCross" for childForceExpandCross.
ComponentRegistry::ComponentRegistry() {
    Register<Canvas>("Canvas", [](Canvas& c, LayoutReader& r) {
        Canvas::eRenderMode m = c.renderMode();
        if (r.ReadEnum<Canvas::eRenderMode>("renderMode", m,
                                            {{"ScreenSpaceOverlay", Canvas::eRenderMode::ScreenSpaceOverlay},
                                             {"ScreenSpaceCamera", Canvas::eRenderMode::ScreenSpaceCamera},
                                             {"WorldSpace", Canvas::eRenderMode::WorldSpace}}))
            c.setRenderMode(m);
        // The camera is stored by name; this reader does not look the camera up.
        std::string camera;
        if (r.Read("camera", camera)) c.setCameraName(std::move(camera));
        float distance = c.planeDistance();
        if (r.Read("planeDistance", distance)) c.setPlaneDistance(distance);
        int order = c.sortingOrder();
        if (r.Read("sortingOrder", order)) c.setSortingOrder(order);
    });
    Register<CanvasScaler>("CanvasScaler", [](CanvasScaler& s, LayoutReader& r) {
        CanvasScaler::eScaleMode mode = s.uiScaleMode();
        if (r.ReadEnum<CanvasScaler::eScaleMode>("scaleMode",
                                                 mode, {{"ConstantPixelSize", CanvasScaler::eScaleMode::ConstantPixelSize},
                                                        {"ScaleWithScreenSize", CanvasScaler::eScaleMode::ScaleWithScreenSize}}))
            s.setUiScaleMode(mode);
        // Needs no starting value, since it is used only after a successful read.
        Vector2 ref;
        if (r.Read("referenceResolution", ref)) s.setReferenceResolution(ref);
        CanvasScaler::eScreenMatchMode match = s.screenMatchMode();
        if (r.ReadEnum<CanvasScaler::eScreenMatchMode>(
                "screenMatchMode", match,
                {{"MatchWidthOrHeight", CanvasScaler::eScreenMatchMode::MatchWidthOrHeight},
                 {"Expand", CanvasScaler::eScreenMatchMode::Expand},
                 {"Shrink", CanvasScaler::eScreenMatchMode::Shrink}}))
            s.setScreenMatchMode(match);
        float m = s.matchWidthOrHeight();
        if (r.Read("matchWidthOrHeight", m)) s.setMatchWidthOrHeight(m);
        float f = s.scaleFactor();
        if (r.Read("scaleFactor", f)) s.setScaleFactor(f);
    });
    Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& g, LayoutReader& r) {
        float a = g.alpha();
        if (r.Read("alpha", a)) g.setAlpha(a);
        // One variable serves three flags, so it is reloaded from the next property before each
        // read; otherwise it would carry the previous flag's value along.
        bool v = g.interactable();
        if (r.Read("interactable", v)) g.setInteractable(v);
        v = g.blocksRaycasts();
        if (r.Read("blocksRaycasts", v)) g.setBlocksRaycasts(v);
        v = g.ignoreParentGroups();
        if (r.Read("ignoreParentGroups", v)) g.setIgnoreParentGroups(v);
    });
    Register<Image>("Image", [](Image& img, LayoutReader& r) {
        ReadGraphic(img, r);
        std::string sprite;
        if (r.Read("sprite", sprite)) {
            // The sprite is looked up while the layout is being read, so the atlas holding it must
            // be loaded by then. A name that is not found is reported against the "sprite" key.
            auto s = SpriteAtlas::Find(sprite);
            if (!s) r.Fail("sprite", "no sprite \"" + sprite + "\" in the loaded atlases");
            img.setSprite(std::move(s));
        }
        Image::eType type = img.type();
        if (r.ReadEnum<Image::eType>("imageType", type, {{"Simple", Image::eType::Simple},
                                                         {"Sliced", Image::eType::Sliced},
                                                         {"Filled", Image::eType::Filled}}))
            img.setType(type);
        // The fill settings are read whatever the image type is, so a layout can prepare them on
        // an image that is switched to Filled later.
        Image::eFillMethod method = img.fillMethod();
        if (r.ReadEnum<Image::eFillMethod>("fillMethod", method, {{"Horizontal", Image::eFillMethod::Horizontal},
                                                                  {"Vertical", Image::eFillMethod::Vertical},
                                                                  {"Radial360", Image::eFillMethod::Radial360}}))
            img.setFillMethod(method);
        int origin = img.fillOrigin();
        if (r.Read("fillOrigin", origin)) img.setFillOrigin(origin);
        float amount = img.fillAmount();
        if (r.Read("fillAmount", amount)) img.setFillAmount(amount);
        bool clockwise = img.fillClockwise();
        if (r.Read("fillClockwise", clockwise)) img.setFillClockwise(clockwise);
    });
    Register<BlockingGraphic>("BlockingGraphic", [](BlockingGraphic& g, LayoutReader& r) { ReadGraphic(g, r); });
    Register<Text>("Text", [](Text& t, LayoutReader& r) {
        ReadText(t, r);
        int size = t.fontSize();
        if (r.Read("fontSize", size)) t.setFontSize(size);
    });
    Register<TMPText>("TMPText", [](TMPText& t, LayoutReader& r) {
        ReadText(t, r);
        float size = t.fontSize();
        if (r.Read("fontSize", size)) t.setFontSize(size);
    });
    Register<Button>("Button", [](Button& b, LayoutReader& r) { ReadSelectable(b, r); });
    Register<Slider>("Slider", [](Slider& s, LayoutReader& r) {
        ReadSelectable(s, r);
        // One key holds both limits, the minimum in x and the maximum in y. It is read before
        // "value" so that the value is set with the new limits in place: for range 0 to 10 and
        // value 7, the maximum is already 10 when 7 arrives.
        Vector2 range{s.minValue(), s.maxValue()};
        if (r.Read("range", range)) s.setRange(range.x, range.y);
        float v = s.value();
        if (r.Read("value", v)) s.SetValueWithoutNotify(v);
        Slider::eDirection d = s.direction();
        if (r.ReadEnum<Slider::eDirection>("direction", d, {{"LeftToRight", Slider::eDirection::LeftToRight},
                                                            {"RightToLeft", Slider::eDirection::RightToLeft},
                                                            {"BottomToTop", Slider::eDirection::BottomToTop},
                                                            {"TopToBottom", Slider::eDirection::TopToBottom}}))
            s.setDirection(d);
        // Both references must name a RectTransform; the lambdas capture the slider by reference,
        // as in ReadSelectable.
        r.ReadRef<RectTransform>("fillRect", [&s](RectTransform* t) { s.setFillRect(t); });
        r.ReadRef<RectTransform>("handleRect", [&s](RectTransform* t) { s.setHandleRect(t); });
    });
    Register<ScrollRect>("ScrollRect", [](ScrollRect& s, LayoutReader& r) {
        r.ReadRef<RectTransform>("content", [&s](RectTransform* t) { s.setContent(t); });
        r.ReadRef<RectTransform>("viewport", [&s](RectTransform* t) { s.setViewport(t); });
        // v and f are each reused for several properties below and reloaded before each read.
        bool v = s.horizontal();
        if (r.Read("horizontal", v)) s.setHorizontal(v);
        v = s.vertical();
        if (r.Read("vertical", v)) s.setVertical(v);
        ScrollRect::eMovementType m = s.movementType();
        if (r.ReadEnum<ScrollRect::eMovementType>("movementType", m,
                                                  {{"Unrestricted", ScrollRect::eMovementType::Unrestricted},
                                                   {"Elastic", ScrollRect::eMovementType::Elastic},
                                                   {"Clamped", ScrollRect::eMovementType::Clamped}}))
            s.setMovementType(m);
        float f = s.elasticity();
        if (r.Read("elasticity", f)) s.setElasticity(f);
        v = s.inertia();
        if (r.Read("inertia", v)) s.setInertia(v);
        f = s.decelerationRate();
        if (r.Read("decelerationRate", f)) s.setDecelerationRate(f);
    });
    Register<InputField>("InputField", [](InputField& f, LayoutReader& r) {
        ReadSelectable(f, r);
        // Asks for the common base TextGraphic, so either Text or TMPText can serve as the text
        // component.
        r.ReadRef<TextGraphic>("textComponent", [&f](TextGraphic* t) { f.setTextComponent(t); });
        // Refers to a whole GameObject, not to one component, so the placeholder may be of
        // whatever kind the layout builds.
        r.ReadRef<GameObject>("placeholder", [&f](GameObject* p) { f.setPlaceholder(p); });
        // Read before "text", so the initial text is assigned with the new limit already set.
        int limit = f.characterLimit();
        if (r.Read("characterLimit", limit)) f.setCharacterLimit(limit);
        std::string text;
        if (r.Read("text", text)) f.setText(std::move(text));
    });
    Register<HorizontalLayoutGroup>("HorizontalLayoutGroup", ReadLayoutGroup);
    Register<VerticalLayoutGroup>("VerticalLayoutGroup", ReadLayoutGroup);
    Register<ContentSizeFitter>("ContentSizeFitter", [](ContentSizeFitter& f, LayoutReader& r) {
        bool v = f.horizontalFit();
        if (r.Read("horizontalFit", v)) f.setHorizontalFit(v);
        v = f.verticalFit();
        if (r.Read("verticalFit", v)) f.setVerticalFit(v);
    });
    // A null reader: the type is registered by name but has no properties read from the layout.
    Register<RectMask2D>("RectMask2D", nullptr);
    Register<UIParticle>("UIParticle", [](UIParticle& p, LayoutReader& r) { ReadGraphic(p, r); });
    // Unlike the other readers, this one mostly writes straight into the module fields, without
    // setters. The order matters in one place: maxParticles must be read before the bursts that
    // are checked against it.
    Register<ParticleSystem>("ParticleSystem", [](ParticleSystem& ps, LayoutReader& r) {
        // Reads a low and high pair into a ParticleRange: (1, 2) gives 1 as its first value and 2
        // as its second. The range is replaced only when the key is present and its read succeeds,
        // so the existing one otherwise stands.
        auto range = [&r](std::string_view key, ParticleRange& out) {
            Vector2 lo_hi;
            if (r.Has(key) && r.Read(key, lo_hi)) out = {lo_hi.x, lo_hi.y};
        };
        r.Read("duration", ps.main.duration);
        r.Read("loop", ps.main.loop);
        r.Read("playOnAwake", ps.main.playOnAwake);
        range("startLifetime", ps.main.startLifetime);
        range("startSpeed", ps.main.startSpeed);
        range("startSize", ps.main.startSize);
        r.Read("startColorMin", ps.main.startColorMin);
        r.Read("startColorMax", ps.main.startColorMax);
        r.Read("gravityModifier", ps.main.gravityModifier);
        // Burst counts below are checked against this value, so it has to be read first.
        r.Read("maxParticles", ps.main.maxParticles);
        r.Read("rateOverTime", ps.emission.rateOverTime);
        r.ReadEnum<eParticleShape>("shape", ps.shape.shape,
                                   {{"Point", eParticleShape::Point}, {"Sphere", eParticleShape::Sphere},
                                    {"Hemisphere", eParticleShape::Hemisphere}, {"Cone", eParticleShape::Cone},
                                    {"Box", eParticleShape::Box}});
        r.Read("shapeRadius", ps.shape.radius);
        r.Read("shapeAngle", ps.shape.angle);
        r.Read("shapeBoxSize", ps.shape.boxSize);
        r.ReadEnum<eParticleSpace>("simulationSpace", ps.main.simulationSpace,
                                   {{"Local", eParticleSpace::Local}, {"World", eParticleSpace::World}});
        std::vector<Vector2> bursts;
        if (r.Read("bursts", bursts)) {
            // The layout's list replaces the bursts already there instead of adding to them.
            ps.emission.bursts.clear();
            // Starting at 0 makes a negative first time an error. Equal times pass: 0, 0.5, 0.5 is
            // accepted, while 0.5, 0.2 is reported at bursts/1.
            float last = 0.0f;
            for (size_t i = 0; i < bursts.size(); ++i) {
                const std::string at = "bursts/" + std::to_string(i);
                if (bursts[i].x < last) r.Fail(at, "bursts must come in increasing time");
                // x is the time and y the count, which arrives as a float and is cast to int
                // below. With maxParticles 100, a count of 30 passes, while 101, -1 and 2.5 are
                // reported. NaN is reported too, since it differs from its own floor.
                if (bursts[i].y < 0.0f || bursts[i].y > static_cast<float>(ps.main.maxParticles) ||
                    bursts[i].y != std::floor(bursts[i].y))
                    r.Fail(at, "a burst's count must be a whole number in 0..maxParticles");
                last = bursts[i].x;
                ps.emission.bursts.push_back({bursts[i].x, static_cast<int>(bursts[i].y)});
            }
        }
        Vector2 size_over_life;
        if (r.Read("sizeOverLifetime", size_over_life)) {
            // Having the key is what switches the module on; there is no separate key for it.
            // Colour and velocity over lifetime work the same way.
            ps.sizeOverLifetime.enabled = true;
            ps.sizeOverLifetime.start = size_over_life.x;
            ps.sizeOverLifetime.end = size_over_life.y;
        }
        Color fade_to;
        if (r.Read("colorOverLifetime", fade_to)) {
            ps.colorOverLifetime.enabled = true;
            // The key gives a single colour; the gradient's other colour is white.
            ps.colorOverLifetime.color = Gradient(Color::white(), fade_to);
        }
        if (r.Read("velocityOverLifetime", ps.velocityOverLifetime.velocity))
            ps.velocityOverLifetime.enabled = true;
        std::string texture;
        bool additive = false;
        // The result is kept in a variable because || below stops at the first true operand: with
        // the read placed there, a layout that has a texture would skip its blend key.
        const bool has_blend = r.ReadEnum<bool>("blend", additive, {{"Alpha", false}, {"Additive", true}});
        // Either key causes a new material. A texture alone uses alpha blending, since additive
        // starts false; a blend alone leaves _MainTex unset; with neither, the system keeps the
        // material it had.
        if (r.Read("texture", texture) || has_blend) {
            auto m = std::make_shared<Material>(Shader::Find(additive ? "HordeDash/ParticleAdditive" : "HordeDash/Particle"));
            if (!texture.empty()) {
                auto t = ShapeTextures::Find(texture);
                if (!t) r.Fail("texture", "no shape texture \"" + texture + "\"");
                m->SetTexture("_MainTex", std::move(t));
            }
            ps.material = std::move(m);
        }
        // The seed is read as an int and cast back, so negative numbers are accepted and wrap: -1
        // becomes 4294967295.
        int seed = static_cast<int>(ps.randomSeed);
        if (r.Read("randomSeed", seed)) ps.randomSeed = static_cast<uint32_t>(seed);
    });
    Register<EventSystem>("EventSystem", [](EventSystem& e, LayoutReader& r) {
        float t = e.pixelDragThreshold();
        if (r.Read("dragThreshold", t)) e.setPixelDragThreshold(t);
    });
    // Both get *this because this constructor may be running inside instance(), whose static
    // object is not ready yet. Calling instance() from them would enter its initialisation again.
    RegisterRigLayoutTypes(*this);
    RegisterPhysicsLayoutTypes(*this);
}

}  // namespace hd
