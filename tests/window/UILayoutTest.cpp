// Loads a widget layout in a real window (under Xvfb), plays its "in" tween group and checks the
// saved frame where the layout put each widget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/tween/TweenLayoutTypes.h"
#include "framework/tween/TweenUtility.h"
#include "ScreenRect.h"
#include "Screenshot.h"
#include "WindowRun.h"
#include "platform/app/Application.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIRenderer.h"

using namespace hd;

namespace {

std::map<std::string, ScreenRect> g_rects;
Vector2 g_panel_anchored;
size_t g_batches = 0;

const char* const kProbed[] = {"Panel", "Panel/Title", "Small", "Medium", "Gauge", "Button", "Button/Label",
                               "Scroll",
                               "Scroll/Content/Item0", "Scroll/Content/Item1", "Scroll/Content/Item2",
                               "Scroll/Content/Item3"};

// Notes where the widgets ended up in the last frame.
class RectRecorder final : public ComponentT<RectRecorder> {
public:
    void LateUpdate() override {
        for (const char* path : kProbed) {
            if (Transform* t = transform()->Find(path)) g_rects[path] = RectOf(t);
        }
        g_panel_anchored = static_cast<RectTransform*>(transform()->Find("Panel"))->anchoredPosition();
        g_batches = UIRenderer::lastBatchCount();
    }
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void BuildScene() {
    auto* cam = GameObject::Create("MainCamera")->AddComponent<Camera>();
    cam->clearFlags = eCameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    LayoutResult layout = LayoutLoader::LoadFromText(ReadText(HD_UI_SAMPLE_LAYOUT), "ui_sample.json");
    ASSERT_TRUE(layout) << layout.error;
    GameObject* root = Instantiate(*layout.root);
    root->AddComponent<RectRecorder>();
    const auto tweens = NUK::TweenUtility::GetTweens(root, "in");
    ASSERT_EQ(tweens.size(), 1u);
    NUK::TweenUtility::Play(tweens, "in");
}

bool Near(Rgb p, int r, int g, int b) { return NearRgb(p, r, g, b, 12); }
// Near-white pixels: the texts are white.
bool Bright(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }

TEST(UILayoutTest, DrawsTheLayoutAndPlaysItsTweens) {
    const std::string png = FreshArtifactPath("ui_layout.png");

    NUK::RegisterTweenLayoutTypes();
    ASSERT_TRUE(RunInWindow(40, BuildScene, png));
    Screenshot img;
    ASSERT_TRUE(img.Load(png)) << png;
    ASSERT_EQ(img.width(), 540);
    ASSERT_EQ(g_rects.size(), std::size(kProbed));

    // The canvas scaler halves the 1080-wide layout onto the 540-pixel screen.
    const ScreenRect panel = g_rects["Panel"];
    EXPECT_NEAR(panel.x1 - panel.x0, 400.0f, 0.5f);

    // The tween brought the panel from 300 units left of its place to its place.
    EXPECT_EQ(g_panel_anchored, (Vector2{0, 600}));
    EXPECT_TRUE(Near(img.At(panel.x0 + 10, panel.y0 + 10), 0xe0, 0x70, 0x20)) << "the panel is where it ended";
    const float start_left = panel.x0 - 150.0f;  // 300 units at the scale of 0.5
    EXPECT_TRUE(Near(img.At(start_left + 10, panel.y0 + 10), 0x20, 0x28, 0x30)) << "and no longer where it began";

    // Text pixels where the texts are, taller for larger sizes: 28, 52 and 96 units.
    const int small = img.InkRows(g_rects["Small"], Bright);
    const int medium = img.InkRows(g_rects["Medium"], Bright);
    const int title = img.InkRows(g_rects["Panel/Title"], Bright);
    EXPECT_GT(small, 6);
    EXPECT_GT(medium, small + 4);
    EXPECT_GT(title, medium + 8);
    // Between the two texts lies only the background.
    const ScreenRect gap{g_rects["Medium"].x0, g_rects["Medium"].y1 + 2, g_rects["Medium"].x1, g_rects["Small"].y0 - 2};
    EXPECT_EQ(img.InkRows(gap, Bright), 0);

    // The gauge is filled to 60%: green before that, its grey track after.
    const ScreenRect gauge = g_rects["Gauge"];
    const float gy = gauge.cy();
    EXPECT_TRUE(Near(img.At(gauge.x0 + (gauge.x1 - gauge.x0) * 0.3f, gy), 0x30, 0xc0, 0x40));
    EXPECT_TRUE(Near(img.At(gauge.x0 + (gauge.x1 - gauge.x0) * 0.9f, gy), 0x60, 0x60, 0x60));

    // The button in its colour with its label in white.
    const ScreenRect button = g_rects["Button"];
    EXPECT_TRUE(Near(img.At(button.x0 + 6, button.y0 + 6), 0x30, 0x60, 0xc0));
    EXPECT_GT(img.InkRows(g_rects["Button/Label"], Bright), 10);

    // The scroll view's items side by side, laid out by the row group.
    const Rgb want[] = {{0xd0, 0x30, 0x30}, {0x30, 0xd0, 0x30}, {0x30, 0x30, 0xd0}};
    for (int i = 0; i < 3; ++i) {
        const ScreenRect item = g_rects["Scroll/Content/Item" + std::to_string(i)];
        EXPECT_TRUE(Near(img.At(item.cx(), item.cy()), want[i].r, want[i].g, want[i].b)) << "item " << i;
        if (i > 0) {
            EXPECT_NEAR(item.x0 - g_rects["Scroll/Content/Item" + std::to_string(i - 1)].x1, 10.0f, 0.5f);
        }
    }

    // The fourth item runs past the viewport's right edge and is cut there.
    const ScreenRect view = g_rects["Scroll"];
    const ScreenRect last = g_rects["Scroll/Content/Item3"];
    ASSERT_GT(last.x1, view.x1 + 20);
    ASSERT_LT(last.x0, view.x1 - 20);
    EXPECT_TRUE(Near(img.At(view.x1 - 10, last.cy()), 0xd0, 0xd0, 0x30)) << "inside the viewport";
    EXPECT_TRUE(Near(img.At(view.x1 + 10, last.cy()), 0x20, 0x28, 0x30)) << "clipped outside it";

    // Without sprites, plain widgets and texts share the glyph texture: one draw call.
    EXPECT_EQ(g_batches, 1u);
}

}  // namespace
