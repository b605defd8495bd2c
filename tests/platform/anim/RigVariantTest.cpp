// A skin-style variant over a rig prefab: PartColor recolours one material slot, BoneMount hangs an
// accessory on a bone, and mistakes in either are reported with their place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimFixture.h"
#include "platform/content/LayoutLoader.h"
#include "platform/render/Material.h"
#include "platform/render/MeshPart.h"
#include "platform/render/Renderer.h"

namespace {

using RigVariantTest = AnimFixture;

// A rig of plain parts and bones (the runner bodies carry components of the runner layer).
constexpr const char* kBase = "anim/rigs/ExampleRunner.json";

// Gives the colour of the first renderer whose material has the slot's name; later parts with the
// same slot are not looked at. The lookup goes by material name, so it works the same on the
// variant and on the plain base.
hd::Color SlotColor(hd::GameObject& rig, const std::string& slot) {
    std::vector<hd::MeshRenderer*> renderers;
    rig.GetComponentsInChildren<hd::MeshRenderer>(renderers, true);
    for (auto* r : renderers)
        if (r->sharedMaterial()->name() == slot) return r->sharedMaterial()->color();
    // A fatal assertion cannot be used in a function that returns a value, so a missing slot
    // records a failure and the test goes on with a default colour.
    ADD_FAILURE() << "no slot " << slot;
    return {};
}

TEST_F(RigVariantTest, RecoloursItsSlotAndMountsTheAccessoryOnTheBone) {
    // The first piece ends inside an open quote, kBase supplies the path and the next piece closes
    // the quote. The hat uses the Body material on purpose, so that the recolouring at the root
    // has a part from outside the base to reach.
    const std::string variant = std::string(R"({"name": "Variant", "prefab": ")") + kBase + R"(",
      "children": [{"name": "Hat", "transform": {"position": [0, 0.3, 0]},
                    "components": [{"type": "MeshPart", "shape": "Sphere", "size": [0.2, 0.2, 0.2], "material": "Body"},
                                   {"type": "BoneMount", "bone": "Head"}]}],
      "components": [{"type": "PartColor", "material": "Body", "color": "#ff0000"}]})";
    hd::LayoutResult r = hd::LayoutLoader::LoadFromText(variant, "variant.json");
    ASSERT_TRUE(r) << r.error;
    // The base is loaded after the variant, so a recolour that had leaked into the base's own
    // materials would show up here.
    hd::LayoutResult base = hd::LayoutLoader::Load(kBase);
    ASSERT_TRUE(base) << base.error;

    EXPECT_EQ(SlotColor(*r.root, "Body"), hd::Color::FromHex(0xFF0000));
    EXPECT_EQ(SlotColor(*r.root, "Cloth"), SlotColor(*base.root, "Cloth"))
        << "other slots keep the body's colours";
    EXPECT_NE(SlotColor(*base.root, "Body"), hd::Color::FromHex(0xFF0000)) << "the base file is untouched";

    // The mount names just "Head", yet the hat must end up under the full bone path. It is
    // declared as a child of the root, so the later search for "Hat" directly below the root
    // proves that it was moved and not copied.
    hd::Transform* hat = r.root->transform()->Find("Hips/Spine/Chest/Neck/Head/Hat");
    ASSERT_NE(hat, nullptr) << "the accessory hangs on the head";
    EXPECT_EQ(hat->localPosition(), hd::Vector3(0, 0.3f, 0)) << "placed in the bone's space";
    EXPECT_EQ(r.root->transform()->Find("Hat"), nullptr);
    EXPECT_EQ(hat->GetComponent<hd::MeshRenderer>()->sharedMaterial()->color(), hd::Color::FromHex(0xFF0000))
        << "the accessory's own Body slot is recoloured too";
}

TEST_F(RigVariantTest, MistakesAreReportedWithTheirPlace) {
    struct Case {
        const char* entry;
        const char* message;
    };
    // The indices in the messages count within the variant's own lists. Hat is /children/0
    // although the base rig brings children of its own, such as Hips.
    const Case cases[] = {
        {R"("components": [{"type": "PartColor", "material": "Fur", "color": "#ff0000"}])",
         "/components/0/material: no part below has the material \"Fur\""},
        {R"("components": [{"type": "PartColor", "color": "#ff0000"}])",
         "/components/0/material: a part colour names"},
        {R"("components": [{"type": "PartColor", "material": "Body"}])",
         "/components/0/color: a part colour needs"},
        {R"("children": [{"name": "Hat", "components": [{"type": "BoneMount", "bone": "Tail"}]}])",
         "/children/0/components/0/bone: no bone \"Tail\" beside this object"},
        {R"("children": [{"name": "Hat", "components": [{"type": "BoneMount"}]}])",
         "/children/0/components/0/bone: a mount names its bone"},
    };
    for (const Case& c : cases) {
        // The entry is pasted in as a further member after the prefab, giving for example {"name":
        // "V", "prefab": "anim/rigs/ExampleRunner.json", "components": [...]}. It must therefore
        // be a complete key and value without a trailing comma.
        const std::string text = std::string(R"({"name": "V", "prefab": ")") + kBase + "\", " + c.entry + "}";
        hd::LayoutResult r = hd::LayoutLoader::LoadFromText(text, "variant.json");
        // These checks are not fatal, so one wrong message does not hide the results of the cases
        // after it.
        EXPECT_FALSE(r) << c.entry;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

}  // namespace
