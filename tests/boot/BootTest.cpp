// The whole boot: the logo sequence, the policy consent (asked until agreed, then never again),
// and the main part with the screens of the resource pack initialised and the title opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BootFixture.h"
#include "dialogs/Menu_Common.h"
#include "dialogs/Menu_Error.h"
#include "dialogs/Menu_Policy.h"
#include "framework/fade/FadeManager.h"
#include "framework/menu/MenuManager.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/app/EventLog.h"
#include "screens/title/Menu_Title.h"

namespace {

// Both lists sit at namespace scope because Watch is a free function with nowhere else to keep
// them. They survive from one test to the next.
std::vector<std::string> g_events;
std::vector<std::string> g_missing;
// Turns event lines into short strings: a part gives "part:Main", an opened menu
// "menu:Canvas_Title+" and a closed one "menu:Canvas_Title-". Missing screens go to their own list
// so they cannot disturb the compared sequence; other events are dropped.
void Watch(const nlohmann::ordered_json& line) {
    const std::string event = line["event"];
    if (event == "screen_missing") g_missing.push_back(line["name"]);
    if (event == "part" || event == "menu")
        g_events.push_back(event + ":" + line["name"].get<std::string>() +
                           (event == "menu" ? (line["open"].get<bool>() ? "+" : "-") : ""));
}

// Records the order of parts and menus for each test.
class BootTest : public BootFixture {
protected:
    // The lists are emptied before the watcher is installed, so nothing from an earlier test
    // counts.
    void SetUp() override {
        BootFixture::SetUp();
        g_events.clear();
        g_missing.clear();
        hd::EventLog::SetWatcher(&Watch);
    }
};

TEST_F(BootTest, FirstStartShowsTheLogoAndWaitsForConsent) {
    {
        // This run has no bot, so nobody agrees to the policy and even 900 frames do not reach the
        // main part. The enclosing braces end the run before the next one starts.
        BootRun run(std::nullopt);
        run.Frame(900);
        EXPECT_FALSE(BootRun::InMain()) << "no consent, no game";
        Menu_Policy* policy = nullptr;
        ASSERT_TRUE(NUK::MenuManager::instance()->TryGet<Menu_Policy>("Canvas_Policy", policy));
        EXPECT_TRUE(policy->isOpen());
        EXPECT_EQ(g_events, (std::vector<std::string>{"part:Logo", "menu:Canvas_Logo+", "menu:Canvas_Logo-",
                                                      "menu:Canvas_Policy+"}));
    }
    g_events.clear();
    BootRun run(AutoPlayer::eMode::Dialogs);
    EXPECT_LT(run.UntilMain(), 900);
    // The single tap is the consent. It is needed again because the first run ended without one.
    EXPECT_EQ(run.bot->tapCount(), 1);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"part:Logo", "menu:Canvas_Logo+", "menu:Canvas_Logo-",
                                        "menu:Canvas_Policy+", "menu:Canvas_Policy-", "part:Main",
                                        "menu:Canvas_InGame+", "menu:Canvas_Coin+", "menu:Canvas_Title+"}));
    // What the logo part leaves behind is checked one frame after the main part is reached. The
    // search below includes inactive objects, so a canvas that was only hidden would be found too.
    run.Frame();
    EXPECT_EQ(hd::GameObject::Find("Part_Logo"), nullptr);
    EXPECT_NE(hd::GameObject::Find("Part_Main"), nullptr);
    NUK::MenuManager* menus = NUK::MenuManager::instance();
    NUK::MenuBase* logo = nullptr;
    EXPECT_FALSE(menus->TryGet<NUK::MenuBase>("Canvas_Logo", logo)) << "released after use";
    EXPECT_EQ(hd::GameObject::FindIncludingInactive("Canvas_Logo(Clone)"), nullptr)
        << "died with the logo part";
    Menu_Common* common = nullptr;
    Menu_Error* error = nullptr;
    EXPECT_TRUE(menus->TryGet<Menu_Common>("Canvas_Common", common));
    EXPECT_TRUE(menus->TryGet<Menu_Error>("Canvas_Error", error));
    EXPECT_FALSE(common->isOpen());
    EXPECT_FALSE(NUK::FadeManager::instance()->IsFade()) << "the title has lifted the cover";
    Menu_Title* title = Menu_Title::Rent();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isOpen());
    EXPECT_FALSE(title->IsBlockInput()) << "its buttons take the pointer";
    // Every screen of the main part is in the pack (one missing would be named, the rest still start).
    EXPECT_EQ(g_missing, std::vector<std::string>{});

    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    ASSERT_NE(pack, nullptr);
    // These screens are not opened by the start, so they are rented from the pack; their tweens
    // serve as the evidence that initialisation reached them.
    for (const char* screen : {"Canvas_License", "Canvas_AppReview", "Canvas_Result", "Canvas_LevelFailed"}) {
        auto* menu = pack->Rent<NUK::MenuBase>(screen);
        ASSERT_NE(menu, nullptr) << screen;
        EXPECT_FALSE(menu->isOpen());
        EXPECT_FALSE(menu->tweens().empty()) << screen << " was initialised";
    }
}

// Sets the flag only once the dialog's routine has finished, so true means opened and closed
// again. The flag is held by reference and must outlive the routine.
NUK::Routine WaitForError(bool& done) {
    co_yield Menu_Error::OpenWhile();
    done = true;
}

TEST_F(BootTest, TheBotDismissesDialogsThroughThePointer) {
    BootRun run(AutoPlayer::eMode::Dialogs);
    ASSERT_LT(run.UntilMain(), 900);
    const int taps = run.bot->tapCount();
    bool done = false;
    NUK::Co::Run(WaitForError(done));
    run.Frame(90);
    EXPECT_TRUE(done) << "the error dialog was dismissed";
    EXPECT_EQ(run.bot->tapCount(), taps + 1);

    // Being closed would not tell which button was pressed, so the result is checked as well.
    Menu_Common* common = NUK::MenuManager::instance()->Get<Menu_Common>("Canvas_Common");
    NUK::Co::Run(common->OpenYesBack("", "Leave the game?", "", ""));
    run.Frame(90);
    EXPECT_FALSE(common->isOpen());
    EXPECT_EQ(common->result, Menu_Common::eResult::Ok) << "the bot answers yes";
}

TEST_F(BootTest, StoredConsentSkipsThePolicy) {
    {
        // The first run gives and stores the consent, then ends with its scope.
        BootRun run(AutoPlayer::eMode::Dialogs);
        run.UntilMain();
    }
    g_events.clear();
    // Without a bot a policy dialog would stay open for good, so reaching the main part at all
    // shows that it was skipped.
    BootRun run(std::nullopt);
    EXPECT_LT(run.UntilMain(), 400);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"part:Logo", "menu:Canvas_Logo+", "menu:Canvas_Logo-", "part:Main",
                                        "menu:Canvas_InGame+", "menu:Canvas_Coin+", "menu:Canvas_Title+"}));
}

}  // namespace
