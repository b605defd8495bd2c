// The cost of a screen per frame: laying out text, planning a canvas of widgets for drawing and
// advancing its tweens.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/tween/TweenUtility.h"
#include "framework/tween/Tween_Position.h"
#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/FramePlan.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGraphic.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UIRenderer.h"

namespace {

// One benchmark lays a fixed paragraph out into a mesh it reuses; the other builds a Screen of
// cards under one canvas and then, for each pass, steps the engine and plans the drawing into a
// reused FramePlan. Screen holds the engine as a member, so it is constructed before the
// constructor body creates the first object. All the building happens ahead of the timed loops.
const std::u32string kParagraph = hd::DecodeUtf8(
    "Run through the horde to the helicopter before the other runners do. Tap to shake off the "
    "zombies that cling to you, climb the walls and slide under the low ones.");

void BM_TextLayout(benchmark::State& state) {
    hd::TextSettings s;
    s.font_size = 36.0f;
    hd::FontAtlas& atlas = hd::FontAtlas::Default();
    hd::UIMesh mesh;
    for (auto _ : state) {
        // Without this the mesh would gather one more paragraph on each pass, and the passes would
        // no longer measure the same work.
        mesh.clear();
        benchmark::DoNotOptimize(hd::LayoutText(kParagraph, s, {0, 0, 600, 400}, atlas, mesh));
    }
    // The paragraph is UTF-32, so the rate counts code points and not bytes.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kParagraph.size()));
}
BENCHMARK(BM_TextLayout);

// A screen of `count` cards, each an image with a label, all moving with a looping tween.
struct Screen {
    hd::Engine engine;
    hd::GameObject* root = nullptr;
    explicit Screen(int count) {
        root = hd::GameObject::Create("Canvas_Bench");
        root->AddComponent<hd::Canvas>();
        for (int i = 0; i < count; ++i) {
            auto* card = hd::GameObject::Create("Card" + std::to_string(i), root->transform());
            auto* rt = card->UseTransform<hd::RectTransform>();
            rt->setSizeDelta({200, 80});
            // Five cards to a row, with steps of 210 by 90 that leave 10 units between cards of
            // 200 by 80. Card 7 is in column 2 of row 1: x = 2 * 210 - 420 = 0, y = 1 * 90 - 900 =
            // -810.
            rt->setAnchoredPosition(
                {static_cast<float>(i % 5) * 210 - 420, static_cast<float>(i / 5) * 90 - 900});
            card->AddComponent<hd::Image>()->setColor({0.2f, 0.4f, 0.8f, 1});
            auto* label = hd::GameObject::Create("Label", card->transform());
            label->UseTransform<hd::RectTransform>()->setSizeDelta({200, 80});
            label->AddComponent<hd::Text>()->setText("Card " + std::to_string(i));
            auto* t = card->AddComponent<NUK::Tween_Position>();
            // The end is relative to the tween's own start, so every card travels the same 40
            // units.
            t->setTo(t->from() + hd::Vector3{0, 40, 0});
            t->setPlayType(NUK::Tween::ePlayType::PingPong);
        }
        // Called once all the cards hang under the root, so a single search from there covers
        // them.
        NUK::TweenUtility::Play(NUK::TweenUtility::GetTweens(root));
        // The first frame is spent here, which keeps its one-time work out of the measured loop.
        engine.StepFrame();
    }
};

void BM_CanvasFrame(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    hd::FramePlan plan;
    for (auto _ : state) {
        screen.engine.StepFrame();  // tweens move the cards, the canvas lays out
        // The plan outlives the pass, so the previous frame's entries have to go before the next
        // are added.
        plan.Clear();
        hd::UIRenderer::Plan(plan, 1080, 1920);
        benchmark::DoNotOptimize(plan.cameras.size());
    }
    state.counters["batches"] = static_cast<double>(hd::UIRenderer::lastBatchCount());
    // Items are cards: with 200 cards, 10 passes count as 2000, which makes the rates of both
    // sizes comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CanvasFrame)->Arg(50)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
