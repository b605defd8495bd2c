/*
 * Checks the triangles an image generates when it is filled like a gauge or sliced by a sprite
 * border. The fixture makes a 200 × 100 image, and Extent reduces a mesh to its bounding rect, so
 * a fill can be compared with the area it should cover. Sliced meshes are checked by vertex count
 * and by one corner vertex.
 */
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "SceneFixture.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace {

class ImageTest : public SceneFixture {
protected:
    hd::Image* MakeImage() {
        auto* go = hd::GameObject::Create("Gauge");
        auto* rt = go->UseTransform<hd::RectTransform>();
        // With the pivot in the lower left corner, mesh positions run from 0 to 200 and from 0 to
        // 100, and expected rects need no offset.
        rt->setPivot({0, 0});
        rt->setSizeDelta({200, 100});
        return go->AddComponent<hd::Image>();
    }
    static hd::Rect Extent(const hd::UIMesh& mesh) {
        // Starts inverted so that the first vertex replaces all four values. An empty mesh would
        // leave minimum above maximum, which is why the empty gauge is checked with empty() and
        // not through here.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : mesh) {
            x0 = std::min(x0, v.position.x);
            y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x);
            y1 = std::max(y1, v.position.y);
        }
        return hd::Rect::MinMax(x0, y0, x1, y1);
    }
};

TEST_F(ImageTest, FilledGaugesCoverTheirShareFromTheOrigin) {
    struct Case {
        hd::Image::eFillMethod method;
        int origin;
        float amount;
        hd::Rect covered;
    };
    // Origin 0 fills from the left or the bottom, origin 1 from the right or the top. A quarter of
    // 200 is 50, so from the right it covers x 150..200.
    const Case cases[] = {
        {hd::Image::eFillMethod::Horizontal, 0, 0.25f, {0, 0, 50, 100}},
        {hd::Image::eFillMethod::Horizontal, 1, 0.25f, {150, 0, 50, 100}},
        {hd::Image::eFillMethod::Vertical, 0, 0.5f, {0, 0, 200, 50}},
        {hd::Image::eFillMethod::Vertical, 1, 0.5f, {0, 50, 200, 50}},
        {hd::Image::eFillMethod::Radial360, 0, 1.0f, {0, 0, 200, 100}},
    };
    hd::Image* img = MakeImage();
    img->setType(hd::Image::eType::Filled);
    // One image serves all the rows, so a row also shows that a changed setting rebuilds the mesh.
    for (const Case& c : cases) {
        img->setFillMethod(c.method);
        img->setFillOrigin(c.origin);
        img->setFillAmount(c.amount);
        const hd::Rect got = Extent(img->mesh());
        EXPECT_NEAR(got.xMin(), c.covered.xMin(), 0.5f);
        EXPECT_NEAR(got.xMax(), c.covered.xMax(), 0.5f);
        EXPECT_NEAR(got.yMin(), c.covered.yMin(), 0.5f);
        EXPECT_NEAR(got.yMax(), c.covered.yMax(), 0.5f);
    }
    img->setFillAmount(-1.0f);  // clamped: an empty gauge draws nothing
    EXPECT_EQ(img->fillAmount(), 0.0f);
    EXPECT_TRUE(img->mesh().empty());
    // A radial half fill from the bottom, clockwise, covers the left half.
    img->setFillMethod(hd::Image::eFillMethod::Radial360);
    img->setFillOrigin(0);
    img->setFillAmount(0.5f);
    EXPECT_NEAR(Extent(img->mesh()).xMax(), 100.0f, 0.5f);
}

TEST_F(ImageTest, SlicedKeepsTheBorderUnscaled) {
    hd::Image* img = MakeImage();
    auto sprite = std::make_shared<hd::Sprite>();
    sprite->size = {30, 30};
    // Borders of 10 on a sprite of 30 cut it into 3 × 3 equal pieces. On the 200 × 100 rect the
    // corners stay 10 × 10 and the middle piece stretches to 180 × 80.
    sprite->border = {10, 10, 10, 10};
    img->setSprite(sprite);
    img->setType(hd::Image::eType::Sliced);
    const hd::UIMesh& mesh = img->mesh();
    // Nine pieces with two triangles each.
    ASSERT_EQ(mesh.size(), 9u * 6u);
    // The lower left corner piece: 10 × 10 of rect, a third of the sprite's uv.
    const hd::UIVertex& tr = mesh[1];
    EXPECT_FLOAT_EQ(tr.position.x, 10.0f);
    EXPECT_FLOAT_EQ(tr.position.y, 10.0f);
    EXPECT_NEAR(tr.uv.x, 1.0f / 3.0f, 1e-5f);
}

}  // namespace
