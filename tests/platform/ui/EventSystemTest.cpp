/*
 * Drives the UI event system with a simulated pointer and checks which widget gets a press, a drag
 * or typed text. The fixture gives the event system a callback that returns its pointer sample, so
 * a test edits that sample and then runs a frame for the change to be seen. Tap and Drag wrap this
 * in press, move and release frames, while Widget and MakeButton build the targets on a canvas
 * whose coordinates are screen pixels. The last test takes the callback away and plays the pointer
 * through the input layer instead.
 */
#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextGraphic.h"

using hd::Vector2;

namespace {

// A scripted pointer: tests set where it is and whether it is down, then run frames.
class EventSystemTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The fixed size lets tests name positions in pixels: {540, 960} is the middle of the
        // screen.
        hd::Screen::SetSize(1080, 1920);
        // The callback reads the member afresh when it is called, so a test only has to change
        // _pointer and run a frame.
        hd::EventSystem::SetPointerSource([this] { return _pointer; });
        events = hd::GameObject::Create("EventSystem")->AddComponent<hd::EventSystem>();
        canvas = MakeCanvas("Canvas_Main", 0);
    }
    hd::Canvas* MakeCanvas(const char* name, int order) {
        auto* c = hd::GameObject::Create(name)->AddComponent<hd::Canvas>();
        c->setSortingOrder(order);
        return c;
    }
    // A widget of `size` whose centre is `center` pixels from the screen's lower left corner.
    template <class T>
    T* Widget(const char* name, hd::Transform* parent, Vector2 center, Vector2 size) {
        auto* go = hd::GameObject::Create(name, parent);
        auto* rt = go->UseTransform<hd::RectTransform>();
        // A direct child of a canvas is anchored to the lower left corner, which makes its
        // anchored position a pixel position on the screen. Under another parent the anchors stay
        // as they were created and `center` is an offset: {200, 0} inside a view centred at x 540
        // puts the widget's centre at x 740.
        if (dynamic_cast<hd::RectTransform*>(parent) && parent->gameObject()->GetComponent<hd::Canvas>()) {
            rt->setAnchorMin({0, 0});
            rt->setAnchorMax({0, 0});
        }
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(center);
        // A type that is not itself a Graphic gets an Image first, to give the pointer an area to
        // hit. A Graphic type brings its own.
        if constexpr (!std::is_base_of_v<hd::Graphic, T>) go->AddComponent<hd::Image>();
        return go->AddComponent<T>();
    }
    // The button is 200 × 100, so one centred at {500, 500} spans x 400..600 and y 450..550. The
    // listener holds a reference to `clicks`, so the counter has to outlive the frames the test
    // runs.
    hd::Button* MakeButton(const char* name, Vector2 center, int& clicks, hd::Canvas* on = nullptr) {
        auto* b = Widget<hd::Button>(name, (on ? on : canvas)->transform(), center, {200, 100});
        b->onClick().AddListener([&clicks] { ++clicks; });
        return b;
    }
    // Press and release get a frame each, because a sample changed twice between frames would show
    // only its last state. The position stays put, so the release lands where the press did.
    void Tap(Vector2 at) {
        _pointer = {true, true, at};
        Frame();
        _pointer.pressed = false;
        Frame();
    }
    // Presses at `from`, moves in equal steps of one frame each, then releases at `to` in a frame
    // of its own. From y 960 to 1160 in 5 steps the pointer moves 40 pixels a frame.
    void Drag(Vector2 from, Vector2 to, int steps) {
        _pointer = {true, true, from};
        Frame();
        for (int i = 1; i <= steps; ++i) {
            // The cast keeps the fraction from being an integer division, which would give 0 until
            // the last step and turn the drag into one jump.
            _pointer.position = from + (to - from) * (static_cast<float>(i) / steps);
            Frame();
        }
        _pointer.pressed = false;
        Frame();
    }

    hd::EventSystem* events = nullptr;
    hd::Canvas* canvas = nullptr;
    hd::PointerSample _pointer;
};

TEST_F(EventSystemTest, ClickReachesTheTopmostTargetOnly) {
    int below = 0, above = 0;
    MakeButton("Below", {500, 500}, below);
    MakeButton("Above", {550, 500}, above);  // later sibling: drawn on top, overlapping
    // Below spans x 400..600 and Above 450..650, so 560 lies in both and 420 further down lies in
    // Below alone.
    Tap({560, 500});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    Tap({420, 500});  // only the lower one is there
    EXPECT_EQ(below, 1);
    Tap({900, 1500});  // nothing there
    EXPECT_EQ(above + below, 2);
}

TEST_F(EventSystemTest, HigherSortingOrderWinsOverDrawingOrder) {
    int low = 0, high = 0;
    // Sorting order 5 against 0 for the fixture's canvas. Both buttons get the same rect, so the
    // tap hits both and only the order of the canvases can put High in front.
    hd::Canvas* top = MakeCanvas("Canvas_Top", 5);
    MakeButton("High", {500, 500}, high, top);
    MakeButton("Low", {500, 500}, low);  // created later, but on the lower canvas
    Tap({500, 500});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
}

TEST_F(EventSystemTest, BlockersDisabledButtonsAndGroupsStopOrPassClicks) {
    int clicks = 0;
    hd::Button* button = MakeButton("Button", {500, 500}, clicks);
    // One row sets up a single obstacle, taps the button and takes the obstacle away again. An
    // undo has to restore the scene fully, since the rows share one button and one canvas.
    struct Case {
        const char* what;
        std::function<void()> arrange, undo;
        int expected;
    };
    // Lives outside the table because the lambdas capture it by reference: a row's arrange stores
    // the widget here and its undo destroys that same widget.
    hd::BlockingGraphic* blocker = nullptr;
    const Case cases[] = {
        {"a blocking graphic over it swallows the click",
         [&] { blocker = Widget<hd::BlockingGraphic>("Blocker", canvas->transform(), {540, 960}, {1080, 1920}); },
         [&] { hd::Destroy(blocker->gameObject()); }, 0},
        {"a non-interactable button ignores it", [&] { button->setInteractable(false); },
         [&] { button->setInteractable(true); }, 0},
        {"a canvas group that is not interactable disables it",
         [&] { canvas->gameObject()->AddComponent<hd::CanvasGroup>()->setInteractable(false); },
         [&] { hd::Destroy(canvas->GetComponent<hd::CanvasGroup>()); }, 0},
        {"a blocker in a group that does not block lets it through",
         [&] {
             // The blocker covers the whole 1080 × 1920 screen and comes after the button among
             // the siblings, so it lies on top. Only the group's setting lets the tap through.
             blocker = Widget<hd::BlockingGraphic>("Blocker", canvas->transform(), {540, 960}, {1080, 1920});
             blocker->gameObject()->AddComponent<hd::CanvasGroup>()->setBlocksRaycasts(false);
         },
         [&] { hd::Destroy(blocker->gameObject()); }, 1},
        {"an image that is no raycast target lets it through",
         [&] {
             // The same cover as above, but here the graphic itself opts out of raycasts and no
             // group is involved.
             blocker = Widget<hd::BlockingGraphic>("Blocker", canvas->transform(), {540, 960}, {1080, 1920});
             blocker->setRaycastTarget(false);
         },
         [&] { hd::Destroy(blocker->gameObject()); }, 1},
    };
    for (const Case& c : cases) {
        // The rows share the counter, so it starts from zero for each of them.
        clicks = 0;
        c.arrange();
        Tap({500, 500});
        EXPECT_EQ(clicks, c.expected) << c.what;
        c.undo();
        // Runs a frame on the restored scene before the next row arranges its own obstacle.
        Frame();
    }
    clicks = 0;
    Tap({500, 500});
    EXPECT_EQ(clicks, 1);  // everything undone: the button works again
}

TEST_F(EventSystemTest, ReleasingElsewhereIsNoClick) {
    int clicks = 0;
    MakeButton("Button", {500, 500}, clicks);
    _pointer = {true, true, {500, 500}};
    Frame();
    // The pointer leaves while still held and this gets its own frame, so the release happens well
    // outside the button's 400..600 by 450..550.
    _pointer.position = {900, 1500};
    Frame();
    _pointer.pressed = false;
    Frame();
    EXPECT_EQ(clicks, 0);
}

// A press that turns into a drag belongs to the scroll view, so the button it started on must not
// count a click. Afterwards the button still has to work at its new place.
TEST_F(EventSystemTest, DraggingAScrollViewCancelsTheButtonUnderIt) {
    auto* view = Widget<hd::ScrollRect>("Scroll", canvas->transform(), {540, 960}, {600, 600});
    view->setHorizontal(false);
    // Without bounds nothing pulls the content back or stops it, so its offset can be compared
    // directly with the distance the pointer moved.
    view->setMovementType(hd::ScrollRect::eMovementType::Unrestricted);
    auto* content = hd::GameObject::Create("Content", view->transform())->UseTransform<hd::RectTransform>();
    content->setSizeDelta({600, 2000});
    view->setContent(content);
    int clicks = 0;
    // Sits at the centre of the content, which is the centre of the view at {540, 960}, exactly
    // where the drag starts.
    auto* b = Widget<hd::Button>("Item", content, {0, 0}, {200, 100});
    b->onClick().AddListener([&] { ++clicks; });
    Drag({540, 960}, {540, 1160}, 5);
    EXPECT_EQ(clicks, 0);
    // It followed the pointer the whole 200 pixels, and the release frame's glide added a bit.
    EXPECT_GE(content->anchoredPosition().y, 200.0f);
    // The upper limit allows for one more step of 40 pixels beyond the 200 dragged.
    EXPECT_LT(content->anchoredPosition().y, 240.0f);
    EXPECT_FALSE(view->isDragging());
    EXPECT_GT(view->velocity().y, 0.0f);
    const float released_at = content->anchoredPosition().y;
    Frame(10);
    EXPECT_GT(content->anchoredPosition().y, released_at);  // inertia carries it on
    // The glide has to end before the tap, or the item would move on from the position worked out
    // for it.
    view->StopMovement();
    Tap({540, 960 + content->anchoredPosition().y});  // the item moved up with the content
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, AMaskedOutPartOfTheContentTakesNoClicks) {
    auto* view = Widget<hd::ScrollRect>("Scroll", canvas->transform(), {540, 960}, {400, 200});
    view->gameObject()->AddComponent<hd::RectMask2D>();
    int clicks = 0;
    // Half inside the viewport (x 340..740), half beyond its right edge.
    auto* b = Widget<hd::Button>("Item", view->transform(), {200, 0}, {200, 100});
    b->onClick().AddListener([&] { ++clicks; });
    // The item spans x 640..840. 700 is inside both the item and the viewport, while 780 below is
    // inside the item only, so the count stays at 1.
    Tap({700, 960});
    EXPECT_EQ(clicks, 1);
    Tap({780, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, SliderFollowsThePointerAndShowsTheFill) {
    auto* slider = Widget<hd::Slider>("Slider", canvas->transform(), {540, 500}, {400, 40});
    auto* fill = hd::GameObject::Create("Fill", slider->transform())->UseTransform<hd::RectTransform>();
    // A zero size delta adds nothing to the size the anchors give, so the width read at the end is
    // the filled share alone.
    fill->setSizeDelta({0, 0});
    slider->setFillRect(fill);
    // A start value that differs from the expected one, so a listener that was not called fails
    // the check.
    float reported = -1;
    slider->onValueChanged().AddListener([&](float v) { reported = v; });
    // The slider spans x 340..740. Ending at 640 gives (640 - 340) / 400 = 0.75, and a fill 0.75 ×
    // 400 = 300 wide.
    Drag({440, 500}, {640, 500}, 4);
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(reported, 0.75f, 1e-4f);
    EXPECT_NEAR(fill->size().x, 300.0f, 1e-3f);
}

TEST_F(EventSystemTest, InputFieldEditsWithinItsLimitAndEndsEditing) {
    auto* field = Widget<hd::InputField>("Name", canvas->transform(), {540, 800}, {400, 60});
    auto* label_go = hd::GameObject::Create("Text", field->transform());
    label_go->UseTransform<hd::RectTransform>()->setSizeDelta({400, 60});
    auto* label = label_go->AddComponent<hd::Text>();
    field->setTextComponent(label);
    // The limit counts characters, not bytes: the five kept from the long text below take six
    // bytes in UTF-8.
    field->setCharacterLimit(5);
    std::string ended;
    field->onEndEdit().AddListener([&](const std::string& s) { ended = s; });
    events->SubmitText("ignored");  // nothing focused yet
    EXPECT_EQ(field->text(), "");
    Tap({540, 800});
    ASSERT_TRUE(field->isFocused());
    events->SubmitText("h\xC3\xA9llo world");  // é counts as one character
    EXPECT_EQ(field->text(), "h\xC3\xA9llo");
    // Backspace removes the "o" and Left puts the caret before the last "l", so the "!" goes in
    // between them. That brings the text back to exactly five characters.
    events->SubmitKey(hd::EventSystem::eKey::Backspace);
    events->SubmitKey(hd::EventSystem::eKey::Left);
    events->SubmitText("\n!");  // control characters are dropped
    EXPECT_EQ(field->text(), "h\xC3\xA9l!l");
    EXPECT_EQ(label->text(), field->text());
    // The caret shows right after the character before it (the "!" just typed).
    Frame();
    hd::GameObject* caret = field->caretObject();
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->activeSelf());
    const auto caret_corners = static_cast<hd::RectTransform*>(caret->transform())->GetWorldCorners();
    const hd::UIMesh& glyphs = label->mesh();
    const auto* label_rt = static_cast<hd::RectTransform*>(label->transform());
    // A glyph has six vertices, with vertex 0 on its left edge and vertex 1 on its right. Glyph 3
    // is the "!" and glyph 4 the last "l", as é is a single glyph. The caret's left edge must fall
    // between the two, give or take a pixel or so.
    const float after_bang = label_rt->TransformPoint(glyphs[3 * 6 + 1].position).x;
    const float before_l = label_rt->TransformPoint(glyphs[4 * 6 + 0].position).x;
    EXPECT_GE(caret_corners[0].x, after_bang - 0.5f);
    EXPECT_LE(caret_corners[0].x, before_l + 1.5f);
    Tap({100, 100});  // a press elsewhere ends the edit
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, "h\xC3\xA9l!l");
    Frame();
    EXPECT_FALSE(caret->activeSelf());
}

}  // namespace

namespace {

// Without a source of its own the event system reads the platform's pointer: here a script
// played through Input, as a bot or a window would feed it.
TEST_F(EventSystemTest, ScriptedPointerThroughInputClicks) {
    hd::EventSystem::SetPointerSource(nullptr);
    // A local object registered by address, so it has to be removed from the engine before the
    // test returns.
    hd::InputSystem input;
    engine().AddSystem(&input);
    int clicks = 0;
    MakeButton("Button", {500, 500}, clicks);
    auto script = std::make_shared<hd::ScriptedInput>();
    const int64_t now = hd::Time::frameCount();
    // The script works with absolute frame numbers, counted from the current one. The first and
    // third taps hit the button and the second lands on empty screen, which makes two clicks. Ten
    // frames run past the last tap at now + 7.
    script->Tap(now + 1, {500, 500}).Tap(now + 4, {900, 1500}).Tap(now + 7, {510, 490});
    hd::Input::AddSource(script);
    Frame(10);
    EXPECT_EQ(clicks, 2);
    hd::Input::RemoveSource(script);
    engine().RemoveSystem(&input);
}

}  // namespace
