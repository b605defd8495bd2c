/*
 * Looks up the built-in shape textures by name and samples their pixels to check size, coverage,
 * reuse and outline shading. The first test walks the class's own list of names, so a shape added
 * there is checked without a change here.
 */
#include "platform/render/ShapeTextures.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"

using hd::ShapeTextures;

namespace {
class ShapeTexturesTest : public SceneFixture {};
}  // namespace

TEST_F(ShapeTexturesTest, EveryShapeIsDrawnOnceOnAClearGround) {
    constexpr int n = ShapeTextures::kSize;
    for (std::string_view name : ShapeTextures::Names()) {
        SCOPED_TRACE(std::string(name));
        auto t = ShapeTextures::Find(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t, ShapeTextures::Find(name)) << "drawn once";
        EXPECT_EQ(t->width(), n);
        EXPECT_EQ(t->GetPixel(0, 0).a, 0.0f) << "corners stay clear";
        EXPECT_EQ(t->GetPixel(n - 1, n - 1).a, 0.0f);
        int covered = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) covered += t->GetPixel(x, y).a > 0.5f;
        EXPECT_GT(covered, n * n / 20) << "a shape, not a speck";
    }
    // An unknown name gives null, not a substitute texture, so callers must check the result.
    EXPECT_EQ(ShapeTextures::Find("smiley"), nullptr);
}

TEST_F(ShapeTexturesTest, OutlinedShapesHaveADarkRimAndALightInside) {
    constexpr int n = ShapeTextures::kSize;
    auto star = ShapeTextures::Find("star");
    const hd::Color centre = star->GetPixel(n / 2, n / 2);
    EXPECT_EQ(centre.a, 1.0f);
    EXPECT_GT(centre.r, 0.95f);
    // Up from the centre towards the top point the white gives way to the rim before the edge.
    float darkest = 1.0f;
    // Larger y is higher up. Pixels with alpha of 0.9 or less are skipped, so the soft edge can't
    // pass for the dark rim.
    for (int y = n / 2; y < n; ++y)
        if (star->GetPixel(n / 2, y).a > 0.9f) darkest = std::min(darkest, star->GetPixel(n / 2, y).r);
    EXPECT_LT(darkest, 0.3f);
    auto ring = ShapeTextures::Find("ring");
    EXPECT_EQ(ring->GetPixel(n / 2, n / 2).a, 0.0f) << "a ring is open in the middle";
    // This point is three quarters of the way from the centre to the edge, inside the ring's band.
    EXPECT_EQ(ring->GetPixel(n / 2, n / 2 + n * 3 / 8).a, 1.0f);
}
