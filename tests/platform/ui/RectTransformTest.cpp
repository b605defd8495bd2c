/*
 * Checks where rects end up from their anchors, pivot, size and scale, and what canvases, scalers
 * and layout groups do to them. Most tests build a parent and a child with MakeRect and compare
 * world corners or anchored positions with values worked out by hand. Tests that involve a canvas
 * or a layout run a frame before reading results, while plain rects are read straight after they
 * are set.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/LayoutGroup.h"

using hd::Vector2;

namespace {

class RectTransformTest : public SceneFixture {
protected:
    // A null parent makes a root rect. Anchors and pivot keep their defaults, which centre the
    // rect on its parent, until a test changes them.
    hd::RectTransform* MakeRect(const char* name, hd::Transform* parent, Vector2 size) {
        auto* rt = hd::GameObject::Create(name, parent)->UseTransform<hd::RectTransform>();
        rt->setSizeDelta(size);
        return rt;
    }
};

TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRect) {
    // Spans x -100..100 and y -50..50 in the world, and the expected rects below are given in
    // those coordinates.
    hd::RectTransform* parent = MakeRect("Parent", nullptr, {200, 100});
    struct Case {
        Vector2 anchor_min, anchor_max, pivot, anchored, size_delta;
        hd::Rect world;  // parent pivot sits at the origin
    };
    const Case cases[] = {
        // Centred 20 × 10 at the parent's centre.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10}, {-10, -5, 20, 10}},
        // Anchored to the upper left corner, pivot upper left, moved right and down.
        {{0, 1}, {0, 1}, {0, 1}, {5, -5}, {20, 10}, {-95, 35, 20, 10}},
        // Stretched across the parent, 10 in from each side.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-90, -40, 180, 80}},
        // Stretched horizontally along the bottom edge.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 2}, {0, 30}, {-100, -48, 200, 30}},
    };
    // Size is the anchor span plus the size delta, so the stretched row gets 200 - 20 = 180 by 100
    // - 20 = 80. In the upper left row the anchor is at (-100, 50) and the pivot lands at (-95,
    // 45), so the rect spans x -95..-75 and y 35..45.
    for (const Case& c : cases) {
        hd::RectTransform* rt = MakeRect("Child", parent, {});
        rt->setAnchorMin(c.anchor_min);
        rt->setAnchorMax(c.anchor_max);
        rt->setPivot(c.pivot);
        rt->setSizeDelta(c.size_delta);
        rt->setAnchoredPosition(c.anchored);
        // Corner 0 is the lower left and corner 2 the upper right, which together fix the rect.
        const auto corners = rt->GetWorldCorners();
        EXPECT_FLOAT_EQ(corners[0].x, c.world.xMin());
        EXPECT_FLOAT_EQ(corners[0].y, c.world.yMin());
        EXPECT_FLOAT_EQ(corners[2].x, c.world.xMax());
        EXPECT_FLOAT_EQ(corners[2].y, c.world.yMax());
        EXPECT_EQ(rt->anchoredPosition(), c.anchored);
    }
}

TEST_F(RectTransformTest, AnchoredPositionSurvivesParentResizeAndDirectMoves) {
    hd::RectTransform* parent = MakeRect("Parent", nullptr, {200, 100});
    hd::RectTransform* rt = MakeRect("Child", parent, {10, 10});
    rt->setAnchorMin({1, 1});
    rt->setAnchorMax({1, 1});
    rt->setAnchoredPosition({-10, -10});
    // The parent's upper right corner is 100 from its centre, less the 10 of the anchored
    // position.
    EXPECT_FLOAT_EQ(rt->localPosition().x, 90.0f);
    parent->setSizeDelta({400, 100});  // the corner moves; the child follows it
    // Half of 400 is 200, less 10. The local position is derived again while the anchored position
    // stays as it was set.
    EXPECT_FLOAT_EQ(rt->localPosition().x, 190.0f);
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{-10, -10}));
    // A plain Transform move (a shake, an easing) reads back as an anchored position.
    rt->setLocalPosition({180, 40, 0});
    // The corner is now at (200, 50), so a local position of (180, 40) reads back as (-20, -10).
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{-20, -10}));
}

TEST(CanvasScalerTest, ScaleFactorMatchesWidthHeightOrBlend) {
    hd::CanvasScaler s;
    s.setReferenceResolution({1080, 1920});
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    };
    // For 1080 × 960 the width ratio is 1 and the height ratio 0.5. The even blend is their
    // geometric mean, √0.5 ≈ 0.7071, and not the plain average of 0.75.
    const Case cases[] = {
        {{540, 960}, 0.0f, 0.5f},
        {{1080, 1920}, 0.5f, 1.0f},
        {{1080, 960}, 0.0f, 1.0f},  // width matches
        {{1080, 960}, 1.0f, 0.5f},  // height matches
        {{1080, 960}, 0.5f, 0.70710677f},
    };
    for (const Case& c : cases) {
        s.setMatchWidthOrHeight(c.match);
        EXPECT_NEAR(s.ScaleFactorFor(c.screen), c.expected, 1e-5f) << c.screen.x << "x" << c.screen.y << " " << c.match;
    }
}

TEST_F(RectTransformTest, CanvasFillsTheScreenInPixels) {
    // Half the reference resolution in both directions, so the scale factor is 0.5 whatever the
    // match setting.
    hd::Screen::SetSize(540, 960);
    auto* go = hd::GameObject::Create("Canvas_Test");
    auto* canvas = go->AddComponent<hd::Canvas>();
    go->AddComponent<hd::CanvasScaler>()->setReferenceResolution({1080, 1920});
    hd::RectTransform* corner = MakeRect("Corner", go->transform(), {100, 100});
    corner->setAnchorMin({1, 1});
    corner->setAnchorMax({1, 1});
    corner->setPivot({1, 1});
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    const auto c = corner->GetWorldCorners();
    EXPECT_NEAR(c[2].x, 540.0f, 1e-3f);  // upper right at the screen's upper right
    EXPECT_NEAR(c[2].y, 960.0f, 1e-3f);
    EXPECT_NEAR(c[0].x, 490.0f, 1e-3f);  // 100 units are 50 pixels
    // The screen size is static state that outlives the test, so it goes back to the size other
    // tests use.
    hd::Screen::SetSize(1080, 1920);
}

TEST_F(RectTransformTest, HorizontalLayoutPlacesChildrenAndFitterSizesContent) {
    hd::Screen::SetSize(1080, 1920);
    auto* canvas = hd::GameObject::Create("Canvas")->AddComponent<hd::Canvas>();
    // Starts with no width, so the width read at the end comes from the fitter. The upper left
    // anchors and pivot make it grow to the right.
    hd::RectTransform* content = MakeRect("Content", canvas->transform(), {0, 100});
    content->setAnchorMin({0, 1});
    content->setAnchorMax({0, 1});
    content->setPivot({0, 1});
    auto* group = content->gameObject()->AddComponent<hd::HorizontalLayoutGroup>();
    group->setPadding({10, 10, 5, 5});
    group->setSpacing(4);
    content->gameObject()->AddComponent<hd::ContentSizeFitter>()->setHorizontalFit(true);
    hd::RectTransform* a = MakeRect("A", content, {50, 40});
    hd::RectTransform* hidden = MakeRect("Hidden", content, {999, 40});
    // An inactive child takes neither width nor spacing. Its 999 units would show up at once in
    // the sums below.
    hidden->gameObject()->SetActive(false);
    hd::RectTransform* b = MakeRect("B", content, {30, 40});
    Frame();
    // Two paddings of 10, both visible children and a single gap of 4 make 104.
    EXPECT_FLOAT_EQ(content->size().x, 10 + 50 + 4 + 30 + 10);
    // Positions run from the content's upper left corner to the child's centre, with y negative
    // downwards: A is at (35, -25) and B at (79, -25).
    EXPECT_EQ(a->anchoredPosition(), (Vector2{10 + 25, -(5 + 20)}));
    EXPECT_EQ(b->anchoredPosition(), (Vector2{10 + 50 + 4 + 15, -(5 + 20)}));
}

}  // namespace

namespace {

TEST_F(RectTransformTest, APointIsInsideAScaledWidgetAndAWidgetScaledToNothingHoldsNone) {
    hd::RectTransform* parent = MakeRect("Parent", nullptr, {200, 100});
    hd::RectTransform* child = MakeRect("Child", parent, {40, 20});
    // The 40 × 20 rect becomes 80 × 20 in the world, so x 35 is inside only because of the scale,
    // and y 15 is outside because y is not scaled.
    child->setLocalScale({2, 1, 1});
    EXPECT_TRUE(child->ContainsWorldPoint({35, 5, 0})) << "the scaled rect spans -40 … 40";
    EXPECT_FALSE(child->ContainsWorldPoint({45, 5, 0}));
    EXPECT_FALSE(child->ContainsWorldPoint({0, 15, 0}));
    // Folded away (a panel shut by its scale tween) it must not catch every tap on the screen.
    for (hd::Vector3 scale : {hd::Vector3{1, 0, 1}, hd::Vector3{0, 1, 1}, hd::Vector3{0, 0, 0}}) {
        child->setLocalScale(scale);
        EXPECT_FALSE(child->ContainsWorldPoint({0, 0, 0})) << scale.x << " " << scale.y;
        EXPECT_FALSE(child->ContainsWorldPoint({150, -80, 0})) << scale.x << " " << scale.y;
    }
    // Flat in depth only, it still covers its area on the screen.
    child->setLocalScale({1, 1, 0});
    // This scale has no inverse in three dimensions either, so the hit test must not reject a rect
    // for its depth alone.
    EXPECT_TRUE(child->ContainsWorldPoint({10, 5, 0}));
    EXPECT_FALSE(child->ContainsWorldPoint({150, -80, 0}));
}

}  // namespace
