// The rig's looks: darkening a skin that is not owned, the invisible and invincible outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RigFixture.h"
#include "level/settings/GameConstant.h"
#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace {

using Rig = CharacterRagdollAnimatorController;
using MaterialList = std::vector<std::shared_ptr<hd::Material>>;

// Separates the blob shadow from the skin's renderers, so tests can check that a look changes
// every part and leaves the shadow alone.
class RigLookTest : public RigFixture {
protected:
    void SetUp() override {
        RigFixture::SetUp();
        rig = LoadRig();
        // A fatal failure here also keeps the test body from running with a null rig.
        ASSERT_NE(rig, nullptr);
        std::vector<hd::MeshRenderer*> all;
        rig->gameObject()->GetComponentsInChildren<hd::MeshRenderer>(all, true);
        shadow = rig->transform()->Find("Shadow")->gameObject()->GetComponent<hd::MeshRenderer>();
        for (hd::MeshRenderer* r : all)
            if (r != shadow) parts.push_back(r);
        // Fixes the part count, so a search that found nothing cannot let the loops over the parts
        // pass without checking anything.
        ASSERT_EQ(parts.size(), 16u);
    }
    /// What every part draws now.
    MaterialList Drawn() const {
        // Flattened in part and slot order, so two lists compare slot by slot. The entries are
        // shared pointers, so equality means the same material objects, not merely similar ones.
        MaterialList out;
        for (hd::MeshRenderer* r : parts)
            out.insert(out.end(), r->sharedMaterials().begin(), r->sharedMaterials().end());
        return out;
    }
    std::vector<hd::Color> Colors() const {
        // Copies the values, so a list taken before a tint keeps the old colours even though the
        // materials themselves change.
        std::vector<hd::Color> out;
        for (const auto& m : Drawn()) out.push_back(m->color());
        return out;
    }
    static hd::Color Dark() { return GameConstant::settings().SkinDarkColor; }

    Rig* rig = nullptr;
    hd::MeshRenderer* shadow = nullptr;
    std::vector<hd::MeshRenderer*> parts;
};

TEST_F(RigLookTest, DarkeningTwiceKeepsTheColoursSavedFirst) {
    const std::vector<hd::Color> before = Colors();
    const hd::Color shadow_color = shadow->sharedMaterial()->color();
    rig->SetColorDark(true);
    // The repeat is the point: saving again here would store the dark colour as the original, and
    // switching off would then leave the skin dark.
    rig->SetColorDark(true);
    for (const hd::Color& c : Colors()) EXPECT_EQ(c, Dark());
    EXPECT_EQ(shadow->sharedMaterial()->color(), shadow_color) << "the blob shadow is no part of the skin";
    rig->SetColorDark(false);
    EXPECT_EQ(Colors(), before);
}

TEST_F(RigLookTest, APartThatWasDarkAlreadyShiftsNoOtherColour) {
    // The parts' own copies are what the rig tints; make the first one dark from the start.
    parts.front()->materials().front()->setColor(Dark());
    // The first entry is already dark. If such a part were skipped when saving but counted when
    // restoring, every later colour would land one slot off.
    const std::vector<hd::Color> before = Colors();
    rig->SetColorDark(true);
    rig->SetColorDark(false);
    EXPECT_EQ(Colors(), before);
}

TEST_F(RigLookTest, InvisibleShowsOnlyTheOutlineMaterialAndOffRestoresTheMaterialsSavedFirst) {
    rig->SetOutline(true);  // saves the materials first
    const MaterialList first = Drawn();
    rig->SetOutline(false);
    rig->SetOnlyOutline(true);
    const MaterialList invisible = Drawn();
    // The number of slots stays the same: each one is filled, rather than a part being cut down to
    // a single material.
    ASSERT_EQ(invisible.size(), first.size());
    for (const auto& m : invisible) {
        EXPECT_EQ(m, invisible.front()) << "one outline-only material on every slot";
        EXPECT_EQ(m->shader()->name(), GameConstant::settings().OnryOutlineMaterial.empty()
                                           ? "HordeDash/OutlineOnly"
                                           : GameConstant::settings().OnryOutlineMaterial);
    }
    EXPECT_NE(shadow->sharedMaterial(), invisible.front());
    rig->SetOnlyOutline(false);
    EXPECT_EQ(Drawn(), first);
    // Darkening while invisible tints the skin's own materials, never the outline one.
    rig->SetOnlyOutline(true);
    // Tinted while the skin's materials are out of view, so the result shows only once they are
    // back on the parts below.
    rig->SetColorDark(true);
    EXPECT_NE(invisible.front()->color(), Dark());
    rig->SetOnlyOutline(false);
    for (const hd::Color& c : Colors()) EXPECT_EQ(c, Dark());
}

TEST_F(RigLookTest, TheInvincibleOutlineCyclesThroughTheHuesAndOffRestoresTheOutline) {
    const int width = Rig::PROPETY_OUTLINE_WIDTH(), color = Rig::PROPETY_OUTLINE_COLOR();
    const float width_before = Drawn().front()->GetFloat(width);
    const hd::Color color_before = Drawn().front()->GetColor(color);
    rig->_duration = 2.0f;
    rig->SetOutline(true);
    EXPECT_TRUE(rig->isOutline());
    // The width is there at once, before any frame has run; the colour is checked only after
    // frames have passed.
    for (const auto& m : Drawn()) EXPECT_FLOAT_EQ(m->GetFloat(width), 0.005f);
    Frame(7);
    const float t = hd::Time::time();
    // One full cycle takes _duration, here 2 seconds. At t = 0 the cosine is 1 and the hue 1
    // (red); at t = 0.5 it is 0 and the hue 0.5 (cyan); at t = 1 it is -1 and the hue 0, red
    // again.
    const float hue = std::cos(2.0f * hd::Mathf::PI * t / 2.0f) * 0.5f + 0.5f;
    for (const auto& m : Drawn()) EXPECT_EQ(m->GetColor(color), hd::Color::HSVToRGB(hue, 1, 1));
    rig->SetOutline(false);
    EXPECT_FALSE(rig->isOutline());
    // One more frame after switching off shows that no later update writes a cycling colour over
    // the restored one.
    Frame();
    for (const auto& m : Drawn()) {
        EXPECT_FLOAT_EQ(m->GetFloat(width), width_before);
        EXPECT_EQ(m->GetColor(color), color_before);
    }
}

TEST(ColorTest, HSVToRGBWalksTheHueCircle) {
    EXPECT_EQ(hd::Color::HSVToRGB(0, 1, 1), hd::Color(1, 0, 0));
    // Hue 1 wraps round to the same red as hue 0.
    EXPECT_EQ(hd::Color::HSVToRGB(1, 1, 1), hd::Color(1, 0, 0));
    EXPECT_EQ(hd::Color::HSVToRGB(1.0f / 3, 1, 1), hd::Color(0, 1, 0));
    EXPECT_EQ(hd::Color::HSVToRGB(0.5f, 1, 1), hd::Color(0, 1, 1));
    // Hue 0.25 lies halfway between yellow and green: green holds the full value 0.8, blue drops
    // to 0.8 x (1 - 0.5) = 0.4, and red is midway at 0.6.
    EXPECT_EQ(hd::Color::HSVToRGB(0.25f, 0.5f, 0.8f), hd::Color(0.6f, 0.8f, 0.4f));
}

}  // namespace
