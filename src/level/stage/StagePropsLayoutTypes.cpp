/*
 * Fills the stage's prop components from layout files, through one reader function per type that
 * the registry stores under the type's name. Readers write straight into the component's fields
 * and report bad values through Fail under a key. Most of the work is copying and range checks,
 * but the environment reader also builds a sky material out of three colours.
 */
#include "level/stage/StagePropsLayoutTypes.h"

#include <memory>

#include "level/stage/BlockText.h"
#include "level/stage/EnvironmentScenery.h"
#include "level/stage/Hellicopter.h"
#include "level/stage/MapEnvironment.h"
#include "platform/anim/Animator.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"

namespace {

// The sky is a gradient material of its own: top, horizon and bottom colours.
void ReadEnvironment(MapEnvironment& e, hd::LayoutReader& r) {
    hd::Color top, horizon, bottom;
    // The three reads are kept in separate flags and not chained with ||, which would stop at the
    // first success and leave the other colours unread.
    const bool has_top = r.Read("skyTop", top), has_horizon = r.Read("skyHorizon", horizon),
               has_bottom = r.Read("skyBottom", bottom);
    // The sky is all or nothing. With none of the keys, _sky_material stays as it was; skyTop and
    // skyBottom without skyHorizon is a failure.
    if (has_top || has_horizon || has_bottom) {
        if (!(has_top && has_horizon && has_bottom))
            r.Fail("skyTop", "a sky needs skyTop, skyHorizon and skyBottom");
        // Each environment gets its own material, so these colours do not spill into another one's
        // sky. It is named after the object: "Canyon" gives "Canyon Sky".
        auto sky =
            std::make_shared<hd::Material>(hd::Shader::Find("HordeDash/Sky"), r.object().name() + " Sky");
        sky->SetColor("_TopColor", top);
        sky->SetColor("_HorizonColor", horizon);
        sky->SetColor("_BottomColor", bottom);
        e._sky_material = std::move(sky);
    }
    r.Read("shadowColor", e._shadow_color);
    r.Read("bgmId", e._bgm_id);
}

void ReadScenery(EnvironmentScenery& s, hd::LayoutReader& r) {
    r.ReadEnum<EnvironmentScenery::eStyle>("style", s._style,
                                           {{"Suburb", EnvironmentScenery::eStyle::Suburb},
                                            {"Canyon", EnvironmentScenery::eStyle::Canyon},
                                            {"Snow", EnvironmentScenery::eStyle::Snow},
                                            {"City", EnvironmentScenery::eStyle::City}});
    // The seed passes through an int that starts at the current value. A negative number wraps
    // when converted back: -1 is stored as 4294967295.
    int seed = static_cast<int>(s._seed);
    if (r.Read("seed", seed)) s._seed = static_cast<uint32_t>(seed);
    r.Read("groundColor", s._ground_color);
    r.Read("groundY", s._ground_y);
    r.Read("near", s._near);
    r.Read("far", s._far);
    r.Read("length", s._length);
    // These checks run on the final values whether or not the keys were given, so a file that sets
    // only near is still compared with the default far. Far must be strictly greater: near 20 with
    // far 20 fails. The negated form also refuses NaN.
    if (!(s._near >= 0.0f && s._far > s._near)) r.Fail("far", "must lie beyond near");
    if (!(s._length > 0.0f)) r.Fail("length", "must be above 0");
}

void ReadHellicopter(Hellicopter& h, hd::LayoutReader& r) {
    // The animator is optional, as its result is ignored, while the target below is mandatory.
    r.ReadRef<hd::Animator>("animator", [&h](hd::Animator* a) { h._animator = a; });
    if (!r.ReadRef<hd::Transform>("target", [&h](hd::Transform* t) { h._target_transform = t; }))
        r.Fail("target", "the point inside the cabin the winner walks to is required");
}

void ReadBlockText(BlockText& t, hd::LayoutReader& r) {
    r.Read("text", t._text);
    // Unlike the scenery's limits, cell and depth are checked only when the file supplies them;
    // defaults are not tested.
    if (r.Read("cell", t._cell) && !(t._cell > 0.0f)) r.Fail("cell", "must be above 0");
    if (r.Read("depth", t._depth) && !(t._depth > 0.0f)) r.Fail("depth", "must be above 0");
    r.Read("topColor", t._top_color);
    r.Read("bottomColor", t._bottom_color);
    r.Read("backColor", t._back_color);
    r.Read("outlineWidth", t._outline_width);
}

}  // namespace

void RegisterStagePropsLayoutTypes() {
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    registry.Register<MapEnvironment>("MapEnvironment", ReadEnvironment);
    registry.Register<EnvironmentScenery>("EnvironmentScenery", ReadScenery);
    registry.Register<Hellicopter>("Hellicopter", ReadHellicopter);
    registry.Register<BlockText>("BlockText", ReadBlockText);
}
