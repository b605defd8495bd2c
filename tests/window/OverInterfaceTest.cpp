// The draw order of a real frame (under Xvfb): the world under a full-screen interface panel, and
// a camera drawn over the interface that shows its layer inside its own rectangle only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Screenshot.h"
#include "WindowRun.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

using namespace hd;

namespace {

constexpr int kModelLayer = 5;

constexpr const char* kPanel = R"({"name": "Panel", "components": [{"type": "Canvas", "sortingOrder": 10}],
  "children": [{"name": "Face", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                "components": [{"type": "Image", "color": "#2040C0"}]}]})";

void AddBox(const char* name, Vector3 position, float size, Color color, int layer) {
    auto material = std::make_shared<Material>(Shader::Find("HordeDash/Unlit"));
    material->setColor(color);
    GameObject* box = GameObject::Create(name);
    box->setLayer(layer);
    box->transform()->setPosition(position);
    box->transform()->setLocalScale(Vector3::one() * size);
    box->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Primitive(ePrimitiveType::Box);
    box->AddComponent<MeshRenderer>()->setSharedMaterial(material);
}

void BuildScene() {
    auto* world = GameObject::Create("MainCamera")->AddComponent<Camera>();
    world->clearFlags = eCameraClearFlags::SolidColor;
    world->backgroundColor = Color::black();
    world->cullingMask = ~(1u << kModelLayer);
    AddBox("World", {0, 0, 5}, 4, Color::green(), 0);  // behind the panel

    LayoutResult panel = LayoutLoader::LoadFromText(kPanel, "layouts/Panel.json");
    ASSERT_TRUE(panel) << panel.error;
    Instantiate(*panel.root);

    // Drawn over the panel in the middle of the screen, though its depth is the lowest.
    GameObject* eye = GameObject::Create("PanelModelCamera");
    eye->transform()->setPosition({0, -100, 0});
    auto* over = eye->AddComponent<Camera>();
    over->overInterface = true;
    over->depth = -10;
    over->clearFlags = eCameraClearFlags::Depth;
    over->cullingMask = 1u << kModelLayer;
    over->rect = {0.25f, 0.25f, 0.5f, 0.5f};
    AddBox("Model", {0, -100, 5}, 6, Color::red(), kModelLayer);  // fills that camera's view
}

TEST(OverInterfaceTest, ACameraOverTheInterfaceDrawsOnTopInsideItsRectangleOnly) {
    const std::string png = FreshArtifactPath("over_interface.png");
    ASSERT_TRUE(RunInWindow(8, BuildScene, png));
    Screenshot img;
    ASSERT_TRUE(img.Load(png)) << png;
    ASSERT_EQ(img.width(), 540);
    EXPECT_TRUE(NearRgb(img.At(270, 480), 255, 0, 0, 30)) << "the model over the panel";
    EXPECT_TRUE(NearRgb(img.At(150, 300), 255, 0, 0, 30)) << "to the rectangle's corner";
    EXPECT_TRUE(NearRgb(img.At(60, 480), 0x20, 0x40, 0xC0, 20)) << "the panel over the world beside it";
    EXPECT_TRUE(NearRgb(img.At(125, 230), 0x20, 0x40, 0xC0, 20)) << "just outside the rectangle";
}

}  // namespace
