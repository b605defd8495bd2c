// Boots the game in a real window (under Xvfb) on an empty data folder, photographs the policy
// dialog once it has settled, taps OK with scripted input and sees the dialog close.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScratchDataFolder.h"
#include "ScreenRect.h"
#include "Screenshot.h"
#include "ShotBook.h"
#include "WindowRun.h"
#include "boot/Boot.h"
#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_Policy.h"
#include "framework/menu/MenuManager.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

using namespace hd;

namespace {

struct Observed : ShotBook {
    int frames = 0;
    bool tapped = false, closed = false, agreed = false;
};
Observed g;

const char* const kProbed[] = {"Window",
                               "Window/Title",
                               "Window/Message",
                               "Window/Buttons/OK",
                               "Window/Buttons/OK/Text",
                               "Window/Links/Policy"};

// Watches the policy dialog: a picture once it has settled, then a tap on OK, then a picture
// once it has closed; then it ends the run.
class PolicyObserver final : public ComponentT<PolicyObserver> {
public:
    void Awake() override {
        _script = std::make_shared<ScriptedInput>();
        Input::AddSource(_script);
    }
    void OnDestroy() override { Input::RemoveSource(_script); }
    void Update() override {
        ++g.frames;
        // A loaded machine draws slowly; the run ends with a verdict rather than at the test's timeout.
        if (Time::realtimeSinceStartup() > 75.0f) Application::current()->Quit();
        Menu_Policy* policy = nullptr;
        if (!NUK::MenuManager::IsAvailable() ||
            !NUK::MenuManager::instance()->TryGet<Menu_Policy>("Canvas_Policy", policy) || !policy)
            return;
        if (!g.tapped) {
            const bool settled =
                policy->isOpenWithoutClosing() && !policy->isOpening() && !policy->IsBlockInput();
            _settled_frames = settled ? _settled_frames + 1 : 0;
            // A couple of frames so the picture is of the settled dialog, drawn.
            if (_settled_frames == 3) {
                g.Shot("dialog");
                for (const char* path : kProbed) g.Note(path, policy->transform()->Find(path));
                const ScreenRect ok = g.rects["Window/Buttons/OK"];
                _script->Tap(Time::frameCount() + 1, {ok.cx(), ok.cy()});
                g.tapped = true;
            }
            return;
        }
        if (!g.closed && !policy->isOpen()) {
            g.closed = true;
            g.agreed = SaveDataHolder::instance()->system_data.isAgreePolicy;
        }
        if (g.closed && ++_closed_frames == 3) {
            g.Shot("closed");
            Application::current()->Quit();
        }
    }

private:
    std::shared_ptr<ScriptedInput> _script;
    int _settled_frames = 0;
    int _closed_frames = 0;
};

bool Near(Rgb p, int r, int g, int b) { return NearRgb(p, r, g, b, 14); }

TEST(PolicyDialogTest, ShowsTheDialogReadablyAndClosesItOnOk) {
    g.Plan("policy_", {"dialog", "closed"});
    const ScratchDataFolder data("policy_window");

    // 20,000 frames are a safety net: the observer ends the run.
    ASSERT_TRUE(RunInWindow(20000, [] {
        Boot::BuildFirstScene();
        GameObject::Create("PolicyObserver")->AddComponent<PolicyObserver>();
    }));
    ASSERT_TRUE(g.Saved({"dialog"})) << "the policy dialog never settled (" << g.frames << " frames)";
    ASSERT_TRUE(g.closed) << "the tap on OK did not close the dialog (" << g.frames << " frames)";
    EXPECT_TRUE(g.agreed);
    ASSERT_TRUE(g.Saved({"closed"}));

    Screenshot open;
    ASSERT_TRUE(open.Load(g.png["dialog"]));
    const ScreenRect window = g.rects["Window"];
    EXPECT_NEAR(window.x1 - window.x0, 450.0f, 1.0f) << "900 units at the scale of 0.5";
    EXPECT_TRUE(Near(open.At(window.x0 + 6, window.y0 + 6), 0x2B, 0x3A, 0x55)) << "the panel";
    EXPECT_TRUE(Dark(open.At(window.x0 - 20, window.cy()))) << "the dimmed cover around it";
    const ScreenRect ok = g.rects["Window/Buttons/OK"];
    EXPECT_TRUE(Near(open.At(ok.x0 + 6, ok.y0 + 6), 0xF2, 0xB2, 0x33)) << "the OK button";
    EXPECT_TRUE(Near(open.At(g.rects["Window/Links/Policy"].x0 + 6, g.rects["Window/Links/Policy"].y0 + 6),
                     0x3F, 0x5A, 0x85));
    // Readable text: the title about 36 pixels tall, several lines of message, a dark label on the button.
    EXPECT_GT(open.InkRows(g.rects["Window/Title"], White), 18);
    EXPECT_GT(open.InkRows(g.rects["Window/Message"], White), 60);
    EXPECT_GT(open.InkRows(g.rects["Window/Buttons/OK/Text"], Dark), 12);

    Screenshot closed;
    ASSERT_TRUE(closed.Load(g.png["closed"]));
    EXPECT_FALSE(Near(closed.At(window.x0 + 6, window.y0 + 6), 0x2B, 0x3A, 0x55)) << "the panel is gone";
    EXPECT_FALSE(Near(closed.At(ok.x0 + 6, ok.y0 + 6), 0xF2, 0xB2, 0x33)) << "and so is its button";
}

}  // namespace
