/*
 * Drives the shipped dialogs with scripted taps and keys, frame by frame, and checks what they
 * leave behind: open state, result, stored consent, opened links and the logo fades. A case loads
 * a layout closed, then either runs its Open routine to the end or starts it with Co::Run to look
 * at it while it animates. Input is scripted for a coming frame, so frames must run before its
 * effect can be checked. Consent lives in SaveDataHolder, and opened links reach the cases through
 * an event watcher that fills a shared list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DialogFixture.h"
#include "data/save/SaveDataBase.h"
#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_AppReview.h"
#include "dialogs/Menu_Common.h"
#include "dialogs/Menu_Error.h"
#include "dialogs/Menu_License.h"
#include "dialogs/Menu_Logo.h"
#include "dialogs/Menu_Policy.h"
#include "framework/fade/Fade.h"
#include "framework/fade/FadeManager.h"
#include "framework/menu/MenuManager.h"
#include "framework/message/MessageManager.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameConstant.h"
#include "platform/app/EventLog.h"
#include "platform/device/Url.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TextGraphic.h"

using NUK::Co;
using NUK::Routine;

namespace {

constexpr const char* kLogoBundle = "resources/AssetBundles/InApp/Part/Logo/";

class DialogsTest : public DialogFixture {};

// Kept at namespace scope because WatchUrls is a plain function with no object to write to. The
// list outlives a case, so it must be cleared before the watcher is set.
std::vector<std::string> g_urls;
void WatchUrls(const nlohmann::ordered_json& line) {
    // Other events are passed over and the order of opening is kept, so a case can compare the
    // whole list.
    if (line["event"] == "url") g_urls.push_back(line["url"]);
}

TEST_F(DialogsTest, EveryLayoutLoadsWithItsMenuAndBindings) {
    EXPECT_NE(Load<Menu_Logo>(std::string(kLogoBundle) + "Canvas_Logo.json"), nullptr);
    EXPECT_NE(Load<Menu_Policy>(std::string(kLogoBundle) + "Canvas_Policy.json"), nullptr);
    EXPECT_NE(Load<Menu_Error>(std::string(kLogoBundle) + "Canvas_Error.json"), nullptr);
    EXPECT_NE(Load<Menu_AppReview>("layouts/Canvas_AppReview.json"), nullptr);
    Menu_Common* common = Load<Menu_Common>(std::string(kLogoBundle) + "Canvas_Common.json");
    ASSERT_NE(common, nullptr);
    for (auto* text : {common->titleText(), common->messageText(), common->onlyOkText(), common->yesText(),
                       common->backText()})
        EXPECT_NE(text, nullptr);
    Menu_License* license = Load<Menu_License>("layouts/Canvas_License.json");
    ASSERT_NE(license, nullptr);
    ASSERT_NE(license->scrollRect(), nullptr);
    // The body text is looked up by its path in the layout, so renaming one of these nodes breaks
    // this case even if the menu's own bindings still work.
    const auto* body =
        license->transform()->Find("Window/Scroll/Content")->gameObject()->GetComponent<hd::Text>();
    for (const char* library :
         {"Horde Dash", "SDL", "Bullet", "FreeType", "OpenSSL", "DejaVu", "nlohmann", "Abseil"})
        EXPECT_NE(body->text().find(library), std::string::npos) << library;
}

TEST_F(DialogsTest, PolicyOkThroughThePointerStoresConsentAndCloses) {
    Menu_Policy* policy = Load<Menu_Policy>(std::string(kLogoBundle) + "Canvas_Policy.json");
    SaveDataHolder* holder = SaveDataHolder::instance();
    // Both must start out unset, or the checks after the OK tap would prove nothing.
    ASSERT_FALSE(holder->system_data.isAgreePolicy);
    ASSERT_FALSE(holder->welcom_data.has_value());
    RunToEnd(policy->Open());
    EXPECT_TRUE(policy->isOpen());
    EXPECT_FALSE(policy->IsBlockInput());
    Frame();  // lays the canvas out

    // The links open the addresses of the settings and leave the dialog up.
    g_urls.clear();
    hd::EventLog::SetWatcher(&WatchUrls);
    TapNextFrame(policy->gameObject(), "Window/Links/Policy");
    Frame(3);
    TapNextFrame(policy->gameObject(), "Window/Links/Terms");
    Frame(3);
    hd::EventLog::SetWatcher(nullptr);
    // Comparing the whole list checks the order, policy before terms, and also that neither tap
    // opened a link twice.
    EXPECT_EQ(g_urls, (std::vector<std::string>{GameConstant::settings().LisencePolicyURL,
                                                GameConstant::settings().TermsOfUseURL}));
    EXPECT_TRUE(policy->isOpen());
    EXPECT_FALSE(holder->system_data.isAgreePolicy);
    TapNextFrame(policy->gameObject(), "Window/Buttons/OK");
    Frame(3);
    // The consent is already stored and saved three frames after the tap. The dialog gets 15 more
    // frames for its closing animation before isOpen is checked.
    EXPECT_TRUE(holder->system_data.isAgreePolicy);
    EXPECT_TRUE(SaveDataBase::FileExists("system"));
    EXPECT_TRUE(holder->welcom_data.has_value());
    Frame(15);
    EXPECT_FALSE(policy->isOpen());

    // The copy in memory is wiped first, so a consent seen after SystemLoad can only have come
    // from the file.
    holder->system_data = SystemSaveData{};
    holder->welcom_data.reset();
    RunToEnd(holder->SystemLoad());
    EXPECT_TRUE(holder->system_data.isAgreePolicy) << "the consent was written to disk";
}

TEST_F(DialogsTest, StoredConsentSkipsThePolicyInTheSamePass) {
    Menu_Policy* policy = Load<Menu_Policy>(std::string(kLogoBundle) + "Canvas_Policy.json");
    SaveDataHolder::instance()->system_data.isAgreePolicy = true;
    // No frame is run after this, so the routine must already have ended when Co::Run returns. A
    // single wait inside Open would fail the case.
    Routine open = Co::Run(policy->Open());
    EXPECT_FALSE(Co::IsRun(open));
    EXPECT_FALSE(policy->isOpen());
}

TEST_F(DialogsTest, BackKeyIsIgnoredWhileInputIsBlocked) {
    Menu_Error* error = Load<Menu_Error>(std::string(kLogoBundle) + "Canvas_Error.json");
    // Started without running it to the end, so that the key press falls into the opening
    // animation.
    Routine open = Co::Run(error->Open());
    ASSERT_TRUE(error->IsBlockInput()) << "blocked while it animates";
    PressBackNextFrame();
    Frame(2);
    EXPECT_TRUE(error->isOpen());
    while (Co::IsRun(open)) Frame();
    EXPECT_FALSE(error->IsBlockInput());
    Frame(30);
    EXPECT_TRUE(error->isOpen()) << "the early press is not remembered";
    // The same key now closes the dialog, which shows that the first press was lost to the block
    // and not to a missing binding.
    PressBackNextFrame();
    Frame(20);
    EXPECT_FALSE(error->isOpen());
}

TEST_F(DialogsTest, YesBackDefaultsToCatalogueTextsAndTheBackKeyAnswersBack) {
    NUK::MessageManager* messages = NUK::MessageManager::instance();
    // Each line is an id, a bar and the text. 37 labels the Yes button and 28 the Back button.
    messages->AddTable("37|OK!\n28|Go back\n");
    Menu_Common* common = Load<Menu_Common>(std::string(kLogoBundle) + "Canvas_Common.json");
    // Empty button texts ask for the catalogue messages, while an empty title hides the title
    // object instead.
    RunToEnd(common->OpenYesBack("", "Leave the game?", "", ""));
    EXPECT_EQ(common->yesText()->text(), messages->GetMessage(37, true));
    EXPECT_EQ(common->backText()->text(), messages->GetMessage(28, true));
    // Without this check, a missing catalogue entry could leave two empty strings that compare
    // equal above.
    EXPECT_FALSE(messages->GetMessage(37, true).empty());
    EXPECT_EQ(common->messageText()->text(), "Leave the game?");
    EXPECT_FALSE(common->titleObject()->activeSelf());
    EXPECT_TRUE(common->yesBackObject()->activeSelf());
    EXPECT_FALSE(common->onlyOkObject()->activeSelf());
    PressBackNextFrame();
    Frame(20);
    EXPECT_FALSE(common->isOpen());
    EXPECT_EQ(common->result, Menu_Common::eResult::Back);

    // The same dialog is opened again while its result is still Back. Opening must set it to
    // Invalid, so that an old answer is not taken for the new one.
    RunToEnd(common->OpenOnlyOk("Notice", "Saved.", "Fine"));
    EXPECT_EQ(common->result, Menu_Common::eResult::Invalid);
    EXPECT_TRUE(common->titleObject()->activeSelf());
    EXPECT_EQ(common->titleText()->text(), "Notice");
    EXPECT_EQ(common->onlyOkText()->text(), "Fine");
    Frame();
    TapNextFrame(common->gameObject(), "Window/OnlyOk/OK");
    Frame(20);
    EXPECT_EQ(common->result, Menu_Common::eResult::Ok);
    EXPECT_FALSE(common->isOpen());
}

TEST_F(DialogsTest, EnterOrSpacePressesTheDefaultButton) {
    using hd::eKeyCode;
    NUK::MessageManager::instance()->AddTable("37|OK!\n28|Go back\n");
    Menu_Policy* policy = Load<Menu_Policy>(std::string(kLogoBundle) + "Canvas_Policy.json");
    Menu_Common* common = Load<Menu_Common>(std::string(kLogoBundle) + "Canvas_Common.json");
    Menu_Error* error = Load<Menu_Error>(std::string(kLogoBundle) + "Canvas_Error.json");
    Menu_License* license = Load<Menu_License>("layouts/Canvas_License.json");
    // Each row holds a function that makes its routine, so a dialog opens only when its turn comes
    // and the previous one has closed. Yes and the single OK share the result Ok. The empty
    // results of the other menus are not compared.
    const struct {
        const char* what;
        NUK::MenuBase* menu;
        std::function<Routine()> open;
        eKeyCode key;
        Menu_Common::eResult result;  // for the common dialog
    } cases[] = {
        {"policy OK", policy, [&] { return policy->Open(); }, eKeyCode::Return, {}},
        {"only-ok OK", common, [&] { return common->OpenOnlyOk("", "Saved.", ""); }, eKeyCode::Space,
         Menu_Common::eResult::Ok},
        {"yes-back Yes", common, [&] { return common->OpenYesBack("", "Leave?", "", ""); }, eKeyCode::Return,
         Menu_Common::eResult::Ok},
        {"error OK", error, [&] { return error->Open(); }, eKeyCode::Space, {}},
        {"licence Close", license, [&] { return license->Open(); }, eKeyCode::Return, {}},
    };
    for (const auto& c : cases) {
        RunToEnd(c.open());
        ASSERT_TRUE(c.menu->isOpen()) << c.what;
        Frame();
        // A key without a binding goes first. If it closed the dialog, the check on the real key
        // would pass for the wrong reason.
        PressKeyNextFrame(eKeyCode::A);
        Frame(20);
        EXPECT_TRUE(c.menu->isOpen()) << c.what << ": other keys press nothing";
        PressKeyNextFrame(c.key);
        Frame(20);
        EXPECT_FALSE(c.menu->isOpen()) << c.what;
        if (c.menu == common) {
            EXPECT_EQ(common->result, c.result) << c.what;
        }
    }
    // Only the policy row can have set this, and that row was answered by key alone.
    EXPECT_TRUE(SaveDataHolder::instance()->system_data.isAgreePolicy)
        << "Enter on the policy agrees, as OK does";
    EXPECT_TRUE(SaveDataBase::FileExists("system"));
}

TEST_F(DialogsTest, EnterPressesTheFocusedButtonAndNothingWhileBlocked) {
    Menu_Policy* policy = Load<Menu_Policy>(std::string(kLogoBundle) + "Canvas_Policy.json");
    Routine open = Co::Run(policy->Open());
    ASSERT_TRUE(policy->IsBlockInput());
    // Pressed while the dialog still animates. The 20 frames after the opening give a remembered
    // press time to show itself.
    PressKeyNextFrame(hd::eKeyCode::Return);
    while (Co::IsRun(open)) Frame();
    Frame(20);
    EXPECT_TRUE(policy->isOpen()) << "a press while it animates is not remembered";
    EXPECT_FALSE(SaveDataHolder::instance()->system_data.isAgreePolicy);

    g_urls.clear();
    hd::EventLog::SetWatcher(&WatchUrls);
    // The tap opens the link and also moves the focus to it. Return and Space then press the link
    // again instead of the default OK, which makes three openings and leaves the consent unset.
    TapNextFrame(policy->gameObject(), "Window/Links/Terms");
    Frame(3);
    PressKeyNextFrame(hd::eKeyCode::Return);
    Frame(3);
    PressKeyNextFrame(hd::eKeyCode::Space);
    Frame(3);
    hd::EventLog::SetWatcher(nullptr);
    EXPECT_EQ(g_urls.size(), 3u) << "the tapped link keeps the focus";
    EXPECT_TRUE(policy->isOpen());
    EXPECT_FALSE(SaveDataHolder::instance()->system_data.isAgreePolicy);
}

TEST_F(DialogsTest, OnlyTheDialogOnTopTakesEnter) {
    Menu_Common* common = Load<Menu_Common>(std::string(kLogoBundle) + "Canvas_Common.json");
    Menu_Error* error = Load<Menu_Error>(std::string(kLogoBundle) + "Canvas_Error.json");
    RunToEnd(common->OpenYesBack("", "Leave?", "Yes", "No"));
    // Opened second, so the error dialog lies on top and must be the one to take the first Enter.
    RunToEnd(error->Open());
    Frame();
    PressKeyNextFrame(hd::eKeyCode::Return);
    Frame(20);
    EXPECT_FALSE(error->isOpen());
    EXPECT_TRUE(common->isOpen()) << "the dialog underneath keeps its question";
    // Invalid means that no answer was given. The second Enter, with the error gone, reaches the
    // default Yes and gives Ok.
    EXPECT_EQ(common->result, Menu_Common::eResult::Invalid);
    PressKeyNextFrame(hd::eKeyCode::Return);
    Frame(20);
    EXPECT_FALSE(common->isOpen());
    EXPECT_EQ(common->result, Menu_Common::eResult::Ok);
}

// Yielding the inner routine waits for it to finish, so the flag is set only once the error has
// been dealt with. The flag is held by reference and must outlive the routine.
Routine WaitError(bool& done) {
    co_yield Menu_Error::OpenWhile();
    done = true;
}

TEST_F(DialogsTest, ErrorOpenWhileWaitsForTheDismissalAndEndsAtOnceWithoutTheMenu) {
    bool done = false;
    Routine r = Co::Run(WaitError(done));
    EXPECT_TRUE(done) << "no error menu loaded: nothing to wait for";
    EXPECT_FALSE(Co::IsRun(r));

    Menu_Error* error = Load<Menu_Error>(std::string(kLogoBundle) + "Canvas_Error.json");
    // OpenWhile finds the menu through this entry, so the run without a menu has to come before
    // it.
    NUK::ResourceManager::instance()->Add("MenuBase/Canvas_Error", error->gameObject());
    done = false;
    Co::Run(WaitError(done));
    // Far longer than the opening takes, so a wait that ended with the animation and not with the
    // dismissal would show here.
    Frame(60);
    EXPECT_FALSE(done);
    EXPECT_TRUE(error->isOpen());
    TapNextFrame(error->gameObject(), "Window/OK");
    Frame(20);
    EXPECT_TRUE(done);
}

TEST_F(DialogsTest, LicenceScrollsOnlyWhileSettled) {
    Menu_License* license = Load<Menu_License>("layouts/Canvas_License.json");
    Routine open = Co::Run(license->Open());
    // Checked before any frame runs: scrolling must already be off when Open first waits. The same
    // holds for Close below.
    EXPECT_FALSE(license->scrollRect()->enabled());
    while (Co::IsRun(open)) Frame();
    EXPECT_TRUE(license->scrollRect()->enabled());
    Routine close = Co::Run(license->Close());
    EXPECT_FALSE(license->scrollRect()->enabled());
    while (Co::IsRun(close)) Frame();
    EXPECT_FALSE(license->isOpen());
}

TEST_F(DialogsTest, AppReviewOpenLastsUntilClosed) {
    Menu_AppReview* review = Load<Menu_AppReview>("layouts/Canvas_AppReview.json");
    EXPECT_TRUE(hd::Url::IsAllowed(Menu_AppReview::ANDROID_URL()));
    // Unlike the other dialogs, this Open ends only when the dialog is closed. Running it to its
    // end before the tap would not finish.
    Routine open = Co::Run(review->Open());
    Frame(60);
    EXPECT_TRUE(Co::IsRun(open));
    TapNextFrame(review->gameObject(), "Window/Buttons/Close");
    Frame(20);
    EXPECT_FALSE(Co::IsRun(open));
    EXPECT_FALSE(review->isOpen());
}

// Adds a colour fade and the logo menu to the dialog scene. The fade is registered first, so it is
// in place by the time the menu is initialised and opened.
class LogoTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        hd::GameObject* cover = hd::LayoutLoader::Instantiate("layouts/Fade.json");
        ASSERT_NE(cover, nullptr);
        fade = cover->GetComponent<NUK::Fade>();
        NUK::FadeManager::instance()->AddFade(NUK::FadeManager::eFadeType::Color, fade);
        logo = Load<Menu_Logo>(std::string(kLogoBundle) + "Canvas_Logo.json");
    }
    // Both are borrowed from their game objects and stay null if SetUp stops early.
    NUK::Fade* fade = nullptr;
    Menu_Logo* logo = nullptr;
};

TEST_F(LogoTest, ShowsEachLogoBetweenFadesAndLeavesTheScreenCovered) {
    ASSERT_EQ(logo->logoObjects().size(), 2u);
    // Each logo takes one uncovering, the wait and one covering. With a fade of 0.5 s and a wait
    // of 2 s, for example, that is 3 s a logo and 6 s, or 180 frames at 30 a second, for both.
    const float per_logo = 2 * fade->duration() + logo->waitTime();
    const int frames = RunToEnd(logo->Open());
    EXPECT_NEAR(frames / 30.0f, 2 * per_logo, 0.3f);
    EXPECT_FALSE(logo->isOpen());
    EXPECT_TRUE(NUK::FadeManager::instance()->IsFade()) << "the cover stays up for the next screen";
    EXPECT_EQ(fade->nowColor(), hd::Color::black());
}

TEST_F(LogoTest, ATapEndsTheWaitAtOnceButTheCoverStillFades) {
    Routine open = Co::Run(logo->Open());
    // The uncovering in frames, plus three to land inside the wait. A fade of 0.5 s gives 15 + 3 =
    // 18.
    const int uncover = static_cast<int>(fade->duration() * 30) + 3;
    Frame(uncover);
    ASSERT_TRUE(logo->logoObjects()[0]->activeSelf());
    // The press alone must end the wait, as the release is scripted only after the checks. Two
    // frames on, the cover has to be partly opaque: 0 would mean the wait goes on, 1 that the fade
    // was skipped.
    script->Press(hd::Time::frameCount(), {10, 10});
    Frame(2);
    EXPECT_GT(fade->nowColor().a, 0.0f) << "covering started";
    EXPECT_LT(fade->nowColor().a, 1.0f);
    script->Release(hd::Time::frameCount(), {10, 10});
    // Enough frames to finish covering, since the logos are swapped only behind a full cover.
    Frame(static_cast<int>(fade->duration() * 30) + 2);
    EXPECT_TRUE(logo->logoObjects()[1]->activeSelf()) << "on to the second logo";
    EXPECT_FALSE(logo->logoObjects()[0]->activeSelf());
    EXPECT_TRUE(Co::IsRun(open));
}

}  // namespace
