/*
 * Feeds JSON screen descriptions to the layout loader and inspects the object trees it builds, or
 * the errors it reports. A good load yields a template root, which a test can clone and query by
 * child path; a bad one must name the file and the place and leave no objects behind. Errors are
 * also collected from the log, so tests can count them. Prefab tests write their own small asset
 * folder and point the global assets path at it for the duration.
 */
#include "platform/content/LayoutLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Shader.h"
#include "platform/render/ShapeTextures.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/io/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TextGraphic.h"

namespace {

// Kept at file scope because the log sink is a plain function and has no object in which to store
// messages.
std::vector<std::string> g_errors;
// Keeps errors alone; other levels are dropped. The text is copied into a string because the view
// need not outlive the call.
void Capture(hd::eLogLevel level, std::string_view, std::string_view message) {
    if (level == hd::eLogLevel::Error) g_errors.emplace_back(message);
}

class LayoutLoaderTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Messages from an earlier test must not count here, since tests compare the exact number
        // of errors.
        g_errors.clear();
        hd::Log::SetSink(&Capture);
    }
};

// The list names its content by a path relative to itself, and its components come before its
// children in the text, so the reference can be resolved only once the children exist. Viewport
// and Content have no "rect" of their own, which lets the test check that they still become
// widgets under a widget parent.
constexpr const char* kScreen = R"({
  "name": "Canvas_Test", "layer": 5,
  "components": [{"type": "Canvas", "sortingOrder": 3}],
  "children": [
    {"name": "Title", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                               "sizeDelta": [0, 120], "anchoredPosition": [0, -40]},
     "components": [{"type": "Text", "text": "Hello", "fontSize": 48, "color": "#ff000080"}]},
    {"name": "List", "active": false,
     "components": [{"type": "Image"}, {"type": "ScrollRect", "content": "Viewport/Content", "vertical": false}],
     "children": [{"name": "Viewport", "children": [{"name": "Content"}]}]},
    {"name": "Ok", "components": [{"type": "Image", "color": [0, 0, 1]},
                                  {"type": "Button", "targetGraphic": "", "interactable": false}]},
    {"name": "Stage", "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]}}
  ]
})";

TEST_F(LayoutLoaderTest, BuildsTheTreeWithItsFieldsAndReferences) {
    hd::LayoutResult r = hd::LayoutLoader::LoadFromText(kScreen, "test.json");
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(r.root->isTemplate());
    // The loaded root is a template, so the checks below run on a clone. This also tests that
    // cloning carries over fields and remaps references between objects.
    hd::GameObject* screen = hd::Instantiate(*r.root);
    EXPECT_EQ(screen->layer(), 5);

    auto* title = hd::BindChild<hd::Text>(screen, "Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Hello");
    EXPECT_EQ(title->fontSize(), 48);
    // The eight-digit colour ends in its alpha: 0x80 is 128.
    EXPECT_EQ(title->color(), hd::Color::FromBytes(255, 0, 0, 128));
    auto* title_rt = static_cast<hd::RectTransform*>(title->transform());
    EXPECT_EQ(title_rt->anchorMax(), (hd::Vector2{1, 1}));
    EXPECT_EQ(title_rt->anchoredPosition(), (hd::Vector2{0, -40}));

    // References point into the clone, not the template; the inactive child stays inactive.
    auto* list = hd::BindChild<hd::ScrollRect>(screen, "List");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->gameObject()->activeSelf());
    EXPECT_EQ(list->content(), screen->transform()->Find("List/Viewport/Content"));
    EXPECT_FALSE(list->vertical());
    EXPECT_NE(dynamic_cast<hd::RectTransform*>(list->content()), nullptr) << "children of widgets are widgets";

    auto* ok = hd::BindChild<hd::Button>(screen, "Ok");
    ASSERT_NE(ok, nullptr);
    // The button's reference resolves to the Image on its own object, so a graphic can be named
    // without a child path.
    EXPECT_EQ(ok->targetGraphic(), ok->GetComponent<hd::Image>());
    EXPECT_FALSE(ok->interactable());

    hd::Transform* stage = screen->transform()->Find("Stage");
    EXPECT_EQ(stage->localPosition(), (hd::Vector3{1, 2, 3}));
    EXPECT_EQ(stage->localScale(), (hd::Vector3{2, 2, 2}));

    // A screen binding a child that is not there learns which one.
    EXPECT_EQ(hd::BindChild<hd::Image>(screen, "Missing"), nullptr);
    // Exactly one error means that loading and the earlier bindings logged nothing; the single
    // entry is from the failed binding just above.
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors[0].find("Missing"), std::string::npos);
}

// Each case breaks one rule and states a fragment its error must contain. The fragments are mostly
// slash-separated paths into the JSON with array positions counted from 0, so
// "/children/0/components/0/type" is the type of the first component of the first child.
TEST_F(LayoutLoaderTest, MalformedFilesNameThePlaceAndLoadNothing) {
    struct Case {
        const char* text;
        const char* where;  // expected in the error
    };
    // Several numbers sit just past a limit. 4294967308 is 2^32 + 12 and would become 12 if cut to
    // 32 bits; -2147483649 is one below the smallest 32-bit integer. 1e39 fits a double but not a
    // float, so the field's reader has to refuse it, while 1e999 overflows a double and already
    // fails in the parser. A burst of 9 exceeds its maxParticles of 8, and burst times 0.5 then
    // 0.1 fail at index 1, the first one out of order.
    const Case cases[] = {
        {R"({"name": "A", "children": [)", "test.json"},
        {R"([1, 2])", "/: expected an object"},
        {R"({"children": []})", "an object needs a \"name\""},
        {R"({"name": "A", "colour": 1})", "/colour: unknown key"},
        {R"({"name": "A", "layer": 40})", "/layer: layers run from 0 to 31"},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]})",
         "/children/0/components/0/type: unknown component type \"Nope\""},
        {R"({"name": "A", "components": [{"type": "Text", "fontSize": "big"}]})",
         "/components/0/fontSize: expected a whole number"},
        {R"({"name": "A", "components": [{"type": "Text", "fontSize": 4294967308}]})",
         "/components/0/fontSize: whole number out of range"},
        {R"({"name": "A", "components": [{"type": "Text", "fontSize": -2147483649}]})",
         "/components/0/fontSize: whole number out of range"},
        {R"({"name": "A", "components": [{"type": "Image", "color": "#12"}]})", "/components/0/color"},
        {R"({"name": "A", "components": [{"type": "Image", "imageType": "Tiled"}]})",
         "/components/0/imageType: unknown value \"Tiled\""},
        {R"({"name": "A", "components": [{"type": "Image", "fillAmmount": 1}]})",
         "/components/0/fillAmmount: unknown field"},
        {R"({"name": "A", "components": [{"type": "ScrollRect", "content": "Nowhere"}]})",
         "/components/0/content: no object at \"Nowhere\""},
        {R"({"name": "A", "components": [{"type": "Button", "targetGraphic": ""}]})",
         "/components/0/targetGraphic: object \"\" has no"},
        {R"({"name": "A", "rect": {"sizeDelta": [1, 2, 3]}})", "/rect/sizeDelta: expected an array of 2 numbers"},
        {R"({"name": "A", "rect": {"sizeDelta": [1e39, 2]}})", "/rect/sizeDelta: expected an array of 2 numbers"},
        {R"({"name": "A", "components": [{"type": "Image", "color": [1, 1, -1e39]}]})", "/components/0/color"},
        {R"({"name": "A", "layer": 1e999})", "number overflow"},
        {R"({"name": "A", "components": [{"type": 1}]})", "/components/0/type: a component needs a \"type\""},
        {R"({"name": "A", "prefab": "../secret.json"})", "/prefab: \"../secret.json\" must be a relative path"},
        {R"({"name": "A", "prefab": "/etc/passwd"})", "/prefab: \"/etc/passwd\" must be a relative path"},
        {R"({"name": "A", "prefab": "layouts/none_such.json"})", "/prefab: prefab \"layouts/none_such.json\": cannot open"},
        {R"({"name": "A", "components": [{"type": "ParticleSystem", "bursts": [[0.5, 4], [0.1, 2]]}]})",
         "/components/0/bursts/1: bursts must come in increasing time"},
        {R"({"name": "A", "components": [{"type": "ParticleSystem", "bursts": [[0, 2.5]]}]})",
         "/components/0/bursts/0: a burst's count must be a whole number"},
        {R"({"name": "A", "components": [{"type": "ParticleSystem", "maxParticles": 8, "bursts": [[0, 9]]}]})",
         "/components/0/bursts/0: a burst's count must be a whole number in 0..maxParticles"},
        {R"({"name": "A", "components": [{"type": "ParticleSystem", "bursts": [0, 2]}]})",
         "/components/0/bursts/0: expected [a, b]"},
        {R"({"name": "A", "components": [{"type": "ParticleSystem", "texture": "smiley"}]})",
         "/components/0/texture: no shape texture \"smiley\""},
        {R"({"name": "A", "components": [{"type": "ParticleSystem", "simulationSpace": "Screen"}]})",
         "/components/0/simulationSpace: unknown value"},
    };
    for (const Case& c : cases) {
        // The log is cleared for each case because the check at the end expects one error from
        // this load alone, not a running total.
        g_errors.clear();
        // Counted just before the load, so that any object built before the fault was found and
        // not destroyed again shows up as a difference.
        const size_t live = hd::ObjectRegistry::liveCount();
        hd::LayoutResult r = hd::LayoutLoader::LoadFromText(c.text, "test.json");
        EXPECT_FALSE(r) << c.text;
        EXPECT_NE(r.error.find("test.json"), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.where), std::string::npos) << "got: " << r.error;
        EXPECT_EQ(hd::ObjectRegistry::liveCount(), live) << "half-built objects left behind: " << c.text;
        EXPECT_EQ(g_errors.size(), 1u) << c.text;
    }
}

// Lifetime values are given in short form. Size takes a pair whose second number is the end value,
// 0.2, and colour takes the colour reached at the end of life, so "#FFFFFF00" evaluated at 1.0 has
// alpha 0. The texture and blend names together give a material: the blend picks the shader and
// the texture name picks a shared shape texture.
TEST_F(LayoutLoaderTest, ParticleSystemsTakeBurstsLifetimeChangesAndALook) {
    hd::LayoutResult r = hd::LayoutLoader::LoadFromText(R"({"name": "Fx", "components": [{"type": "ParticleSystem",
        "bursts": [[0, 12], [0.2, 4]], "sizeOverLifetime": [1, 0.2], "colorOverLifetime": "#FFFFFF00",
        "velocityOverLifetime": [0, 1.5, 0], "simulationSpace": "World", "shapeBoxSize": [1, 2, 3],
        "texture": "star", "blend": "Additive"}]})", "fx.json");
    ASSERT_TRUE(r) << r.error;
    const auto* ps = r.root->GetComponent<hd::ParticleSystem>();
    ASSERT_EQ(ps->emission.bursts.size(), 2u);
    EXPECT_EQ(ps->emission.bursts[1].time, 0.2f);
    EXPECT_EQ(ps->emission.bursts[1].count, 4);
    EXPECT_TRUE(ps->sizeOverLifetime.enabled);
    EXPECT_EQ(ps->sizeOverLifetime.end, 0.2f);
    EXPECT_EQ(ps->colorOverLifetime.color.Evaluate(1.0f).a, 0.0f);
    EXPECT_EQ(ps->velocityOverLifetime.velocity, hd::Vector3(0, 1.5f, 0));
    EXPECT_EQ(ps->main.simulationSpace, hd::eParticleSpace::World);
    EXPECT_EQ(ps->shape.boxSize, hd::Vector3(1, 2, 3));
    ASSERT_NE(ps->material, nullptr);
    EXPECT_EQ(ps->material->shader()->name(), "HordeDash/ParticleAdditive");
    EXPECT_EQ(ps->material->GetTexture("_MainTex"), hd::ShapeTextures::Find("star"));
}

TEST_F(LayoutLoaderTest, PrefabsAreSharedFilesWithOverridesAndNoCycles) {
    // The assets path is global, so it is kept here and put back at the end for the tests that
    // follow.
    const std::string old_assets = hd::Paths::assetsPath();
    const auto dir = std::filesystem::temp_directory_path() / ("hd_layout_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "items");
    std::ofstream(dir / "items/Item_Coin.json")
        << R"({"name": "Item_Coin", "rect": {"sizeDelta": [64, 64]}, "components": [{"type": "Image"}],
              "children": [{"name": "Count", "components": [{"type": "Text", "text": "0"}]}]})";
    // The file lists itself as a child, the smallest possible cycle. It is loaded by path further
    // down, and without a cycle check the expansion would not end.
    std::ofstream(dir / "items/Loop.json") << R"({"name": "Loop", "children": [{"prefab": "items/Loop.json"}]})";
    hd::Paths::SetAssetsPath(dir.string());

    // The same prefab is used twice under one parent. The first use keeps the prefab's name; the
    // second overrides name, active state and position, which also makes the two findable by
    // different paths.
    hd::LayoutResult r = hd::LayoutLoader::LoadFromText(
        R"({"name": "Row", "rect": {}, "children": [
              {"prefab": "items/Item_Coin.json"},
              {"prefab": "items/Item_Coin.json", "name": "Second", "active": false,
               "rect": {"anchoredPosition": [80, 0]}}]})",
        "row.json");
    ASSERT_TRUE(r) << r.error;
    hd::Transform* first = r.root->transform()->Find("Item_Coin");
    hd::Transform* second = r.root->transform()->Find("Second");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->Find("Count"), nullptr);
    EXPECT_NE(second->Find("Count"), nullptr);
    EXPECT_FALSE(second->gameObject()->activeSelf());
    auto* second_rt = static_cast<hd::RectTransform*>(second);
    // Overrides merge field by field: the second use gives a rect with just a position, so the 64
    // by 64 size from the prefab has to survive.
    EXPECT_EQ(second_rt->sizeDelta(), (hd::Vector2{64, 64}));  // from the prefab
    EXPECT_EQ(second_rt->anchoredPosition(), (hd::Vector2{80, 0}));  // from the override

    hd::LayoutResult loop = hd::LayoutLoader::Load("items/Loop.json");
    EXPECT_FALSE(loop);
    EXPECT_NE(loop.error.find("includes itself"), std::string::npos) << loop.error;

    hd::Paths::SetAssetsPath(old_assets);
    std::filesystem::remove_all(dir);
}

TEST_F(LayoutLoaderTest, DeepNestingIsRefused) {
    std::string deep;
    // The brackets balance, so the text is valid JSON and depth is the one thing the parser can
    // object to before it looks for an object at the root. Uncapped recursion on such input could
    // exhaust the stack.
    for (int i = 0; i < 200; ++i) deep += "[";
    for (int i = 0; i < 200; ++i) deep += "]";
    hd::LayoutResult r = hd::LayoutLoader::LoadFromText(deep, "deep.json");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("deeper"), std::string::npos) << r.error;
}

}  // namespace
