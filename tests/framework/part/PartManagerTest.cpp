/*
 * Runs PartManager frame by frame and checks the order in which parts are built, set up and ended.
 * Test parts and hooks append to one shared log, so comparing that log checks the whole sequence.
 * Creating the manager does not start a part yet: the first Frame does, which leaves a test time
 * to set startPart or hooks. One further test covers the Singleton base with a small service of
 * its own.
 */
#include "framework/part/PartManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "framework/part/Singleton.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"

using NUK::PartManager;
using NUK::Routine;
using ePart = NUK::PartDefinitions::ePart;

namespace {

// Outlives each fixture, so SetUp empties it. Otherwise entries from an earlier test would break
// the exact comparisons.
std::vector<std::string> g_log;

// A part whose Setup takes `setup_passes` passes; it logs each operation.
class TestPart : public NUK::PartBase {
public:
    std::string tag;
    int setup_passes = 0;
    void Initialize() override { g_log.push_back(tag + ".Initialize"); }
    Routine Setup(const NUK::PartArguments& args) override {
        g_log.push_back(tag + ".Setup" + (args.count("k") ? "(" + args.at("k") + ")" : ""));
        // With 0 passes Setup logs both lines in a single step. With 3 it is still unfinished
        // after the first frame, which is how tests catch a transition under way.
        for (int i = 0; i < setup_passes; ++i) co_yield nullptr;
        g_log.push_back(tag + ".SetupDone");
    }
    // Ends at once, yet the part stays current until another transition replaces it.
    Routine Execute() override { co_return; }
    Routine OnTerminate() override {
        g_log.push_back(tag + ".OnTerminate");
        co_return;
    }
};

class Service final : public NUK::Singleton<Service> {
public:
    // Names the object that instance() looks for or creates.
    static constexpr std::string_view kFullName = "NUK.Service";
    int awakes = 0;
    void OnAwake() override { ++awakes; }
};

class PartManagerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        g_log.clear();
        for (auto [part, tag] : {std::pair{ePart::Logo, "logo"}, std::pair{ePart::Main, "main"}}) {
            // The lambda captures the fixture and reads logo_setup_passes when the part is built,
            // not here, so a test may still change it after SetUp. It must not run once the
            // fixture is gone.
            PartManager::RegisterPart(part, [tag = std::string(tag), this](hd::GameObject* go) {
                auto* p = go->AddComponent<TestPart>();
                p->tag = tag;
                p->setup_passes = tag == "logo" ? logo_setup_passes : 0;
                return p;
            });
        }
    }
    int logo_setup_passes = 0;
};

}  // namespace

TEST_F(PartManagerTest, FirstTransitionHasNoOldPartAndBuildsTheMenuRoot) {
    auto* manager = hd::GameObject::Create("PartManager")->AddComponent<PartManager>();
    EXPECT_EQ(PartManager::instance(), manager);
    Frame();  // Start runs the transition to the start part
    EXPECT_EQ(g_log, (std::vector<std::string>{"logo.Initialize", "logo.Setup", "logo.SetupDone"}));
    EXPECT_FALSE(manager->isTransiting());
    EXPECT_EQ(manager->currentPart(), ePart::Logo);
    EXPECT_EQ(hd::Time::targetFrameRate(), 30);
    ASSERT_NE(manager->currentExecutePart(), nullptr);
    EXPECT_EQ(manager->currentExecutePart()->menuRoot()->gameObject()->name(), "Part_Logo_MenuRoot");
    // The path shows that the menu root is a child of the part's object and so goes away with it.
    EXPECT_NE(hd::GameObject::Find("Part_Logo/Part_Logo_MenuRoot"), nullptr);
}

TEST_F(PartManagerTest, RequestDuringATransitionOnlyRecordsTheNextPart) {
    logo_setup_passes = 3;
    auto* manager = hd::GameObject::Create("PartManager")->AddComponent<PartManager>();
    Frame();
    ASSERT_TRUE(manager->isTransiting());
    // Only nextPart changes here. The running transition goes on to finish the logo's setup, and
    // nothing starts Main afterwards.
    manager->RequestTransition(ePart::Main);
    EXPECT_EQ(manager->nextPart(), ePart::Main);
    Frame(6);
    EXPECT_EQ(manager->currentPart(), ePart::Logo);  // dropped, not queued
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "main.Initialize"), 0);

    manager->RequestTransition(ePart::Main, {{"k", "v"}});
    Frame(3);
    EXPECT_EQ(manager->currentPart(), ePart::Main);
    EXPECT_EQ(manager->previewPart(), ePart::Logo);
    EXPECT_EQ(hd::GameObject::Find("Part_Logo"), nullptr);  // the old part died with its menus
    // Skips the logo's three start-up entries and keeps the four from this transition. The old
    // part ends before the new one is initialized, and the argument "k" reaches Setup as "(v)".
    std::vector<std::string> tail(g_log.end() - 4, g_log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"logo.OnTerminate", "main.Initialize", "main.Setup(v)", "main.SetupDone"}));
}

TEST_F(PartManagerTest, UnknownPartLeavesNoLivePart) {
    auto* manager = hd::GameObject::Create("PartManager")->AddComponent<PartManager>();
    // Set before the first frame, when the start part is read. No part is registered for Max, and
    // the transition must still finish so that the manager does not remain busy.
    manager->startPart = ePart::Max;
    Frame(2);
    EXPECT_EQ(manager->currentExecutePart(), nullptr);
    EXPECT_FALSE(manager->isTransiting());
    EXPECT_EQ(hd::GameObject::Find("Part_"), nullptr);
}

TEST_F(PartManagerTest, HooksRunAroundTheParts) {
    auto* manager = hd::GameObject::Create("PartManager")->AddComponent<PartManager>();
    manager->setCallbackOnTerminatePart([]() -> Routine {
        g_log.push_back("hook.terminate");
        co_return;
    });
    manager->setCallbackOnInitializePart([]() -> Routine {
        g_log.push_back("hook.initialized");
        co_return;
    });
    Frame();
    manager->RequestTransition(ePart::Main);
    Frame(2);
    // The terminate hook comes before the old part's OnTerminate, and the initialize hook after
    // the new part's Setup has finished. The first transition has no old part, so it does not call
    // the terminate hook.
    EXPECT_EQ(g_log, (std::vector<std::string>{"logo.Initialize", "logo.Setup", "logo.SetupDone", "hook.initialized",
                                               "hook.terminate", "logo.OnTerminate", "main.Initialize", "main.Setup",
                                               "main.SetupDone", "hook.initialized"}));
}

TEST_F(PartManagerTest, SingletonFindsOrCreatesByFullNameAndNewcomersStepAside) {
    EXPECT_FALSE(Service::IsAvailable());
    Service* s = Service::instance();
    EXPECT_EQ(s->gameObject()->name(), "NUK.Service");
    EXPECT_EQ(Service::instance(), s);
    EXPECT_EQ(s->awakes, 1);
    Service* newcomer = hd::GameObject::Create("other")->AddComponent<Service>();
    // OnAwake is not called on a second instance. Its component goes away with the next frame, so
    // the check for its removal has to wait for Frame.
    EXPECT_EQ(newcomer->awakes, 0);
    Frame();
    EXPECT_EQ(hd::GameObject::Find("other")->GetComponent<Service>(), nullptr);  // component gone, object kept
    EXPECT_EQ(Service::instance(), s);

    // An existing object of that name is reused.
    hd::Destroy(s->gameObject());
    // The object is gone only after this frame. Asking for the instance sooner could still find
    // the old one.
    Frame();
    EXPECT_FALSE(Service::IsAvailable());
    hd::GameObject* prepared = hd::GameObject::Create("NUK.Service");
    // The service is added to the prepared object instead of to a second one with the same name.
    EXPECT_EQ(Service::instance()->gameObject(), prepared);
}

TEST_F(PartManagerTest, ATransitionDroppedHalfWayNoLongerCountsAsRunning) {
    logo_setup_passes = 3;
    auto* manager = hd::GameObject::Create("PartManager")->AddComponent<PartManager>();
    Frame();
    ASSERT_TRUE(manager->isTransiting());
    manager->gameObject()->SetActive(false);  // the transition, linked to it, is dropped
    Frame();
    manager->gameObject()->SetActive(true);
    EXPECT_FALSE(manager->isTransiting());
    // If the dropped transition still counted as running, this request would only be recorded, as
    // in RequestDuringATransitionOnlyRecordsTheNextPart.
    manager->RequestTransition(ePart::Main);
    Frame();
    EXPECT_EQ(manager->currentPart(), ePart::Main) << "a later request is not refused";
}
