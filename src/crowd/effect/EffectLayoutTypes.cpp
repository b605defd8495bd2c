/*
 * Teaches the component registry to set up an EffectSprite from layout data, starting from the
 * defaults of EffectSprite::Def.
 */
#include "crowd/effect/EffectLayoutTypes.h"

#include <string>

#include "crowd/effect/EffectSprite.h"
#include "platform/content/ComponentRegistry.h"

void RegisterEffectLayoutTypes() {
    hd::ComponentRegistry::instance().Register<EffectSprite>("EffectSprite", [](EffectSprite& s, hd::LayoutReader& r) {
        EffectSprite::Def def;
        std::string texture(def.texture);
        // Read into a local string that lives through both Setup and the failure message below.
        r.Read("texture", texture);
        def.texture = texture;
        r.Read("color", def.color);
        r.Read("size", def.size);
        r.ReadEnum<bool>("blend", def.additive, {{"Alpha", false}, {"Additive", true}});
        r.Read("billboard", def.billboard);
        if (!s.Setup(def)) r.Fail("texture", "no shape texture \"" + texture + "\"");
    });
}
