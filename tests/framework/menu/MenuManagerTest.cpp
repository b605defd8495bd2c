/*
 * Loads menus from a small resource tree in a temporary folder and follows them through lookup,
 * delivery and release. Load takes frames to finish, then the menu can be found by its plain name
 * in the manager, and the ResourceManager holds a key such as MenuBase/Canvas_A. Get and TryGet by
 * name only look up, while the Get that takes a bundle path loads first and hands the menu to a
 * callback. Releasing drops the bookkeeping; the instance lives until its object is destroyed.
 */
#include "framework/menu/MenuManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SceneFixture.h"
#include "framework/routine/Co.h"
#include "platform/content/ResourceTree.h"
#include "platform/io/Paths.h"

using NUK::Co;
using NUK::MenuBase;
using NUK::MenuManager;
using NUK::Routine;

namespace {

constexpr const char* kBundle = "AssetBundles/Test/Menus";

class MenuManagerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The case name is part of the folder name, so cases do not share files.
        _dir = std::filesystem::temp_directory_path() /
               ("menu_manager_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_dir / "tree" / kBundle);
        std::ofstream(_dir / "tree" / kBundle / "Canvas_A.json")
            << R"({"name": "Canvas_A", "components": [{"type": "Canvas"}],
                   "children": [{"name": "Panel", "rect": {"sizeDelta": [100, 50]}}]})";
        // This is valid JSON, but children has to be a list, so the failure comes from building
        // the menu and not from reading the text.
        std::ofstream(_dir / "tree" / kBundle / "Canvas_Broken.json")
            << R"({"name": "Canvas_Broken", "children": 3})";
        hd::ResourceTree::SetRoot((_dir / "tree").string());
        // This folder is never created, so there is no bundle and the loads take the files of the
        // tree.
        hd::Paths::SetStreamingAssetsPath((_dir / "none").string());
        manager = MenuManager::instance();
    }
    void TearDown() override {
        // The world goes down first, while the files it was loaded from still exist.
        SceneFixture::TearDown();
        std::filesystem::remove_all(_dir);
    }
    // A failed ASSERT in here leaves only this helper; the calling case goes on.
    void RunToEnd(Routine r) {
        Co::Run(r);
        for (int i = 0; i < 300 && Co::IsRun(r); ++i) Frame();
        ASSERT_FALSE(Co::IsRun(r)) << "load did not finish";
    }

    MenuManager* manager = nullptr;

private:
    std::filesystem::path _dir;
};

TEST_F(MenuManagerTest, LoadsAClosedMenuOnceUnderTheGivenParent) {
    hd::GameObject* part = hd::GameObject::Create("Part_Test");
    RunToEnd(manager->Load(kBundle, "Canvas_A", part->transform()));
    EXPECT_FALSE(manager->isLoading());
    MenuBase* menu = nullptr;
    ASSERT_TRUE(manager->TryGet<MenuBase>("Canvas_A", menu));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->gameObject()->name(), "Canvas_A(Clone)");
    EXPECT_EQ(menu->transform()->parent(), part->transform());
    EXPECT_FALSE(menu->isOpen()) << "a loaded menu starts closed";
    EXPECT_NE(menu->transform()->Find("Panel"), nullptr);
    EXPECT_TRUE(NUK::ResourceManager::instance()->IsRegistered("MenuBase/Canvas_A"));

    // The null parent is ignored for a loaded menu: no second instance appears and the first stays
    // under its part.
    Routine again = Co::Run(manager->Load(kBundle, "Canvas_A", nullptr));
    EXPECT_FALSE(Co::IsRun(again)) << "a loaded menu finishes at once";
    EXPECT_EQ(manager->menuCount(), 1u);
    EXPECT_EQ(part->transform()->childCount(), 1);
    EXPECT_EQ(manager->Get<MenuBase>("Canvas_A"), menu) << "Get finds the same component";
}

TEST_F(MenuManagerTest, MissingOrBrokenAssetsLeaveTheMenuUnloaded) {
    for (const char* name : {"Canvas_Missing", "Canvas_Broken"}) {
        SCOPED_TRACE(name);
        RunToEnd(manager->Load(kBundle, name));
        // Starts as a non-null value that is never dereferenced, to show that a failed TryGet sets
        // the pointer to null itself.
        MenuBase* menu = reinterpret_cast<MenuBase*>(1);
        EXPECT_FALSE(manager->TryGet<MenuBase>(name, menu));
        EXPECT_EQ(menu, nullptr);
        EXPECT_EQ(manager->Get<MenuBase>(name), nullptr);
        EXPECT_FALSE(manager->isLoading());
    }
    EXPECT_EQ(manager->menuCount(), 0u);
}

TEST_F(MenuManagerTest, GetWithActionDeliversTheMenuUnderTheManager) {
    MenuBase* delivered = nullptr;
    RunToEnd(manager->Get<MenuBase>(std::string(kBundle), "Canvas_A", nullptr,
                                    [&delivered](MenuBase* m) { delivered = m; }));
    ASSERT_NE(delivered, nullptr);
    // Without a parent the menu is placed under the manager's own object.
    EXPECT_EQ(delivered->transform()->parent(), manager->transform());
}

TEST_F(MenuManagerTest, ReleaseForgetsAndReleaseUnusedDropsDestroyedMenus) {
    hd::GameObject* part = hd::GameObject::Create("Part_Test");
    RunToEnd(manager->Load(kBundle, "Canvas_A", part->transform()));
    // Fetched before the release, since the manager cannot find the menu afterwards.
    hd::GameObject* instance = manager->Get<MenuBase>("Canvas_A")->gameObject();
    manager->Release("Canvas_A");
    MenuBase* menu = nullptr;
    EXPECT_FALSE(manager->TryGet<MenuBase>("Canvas_A", menu));
    EXPECT_EQ(manager->menuCount(), 0u);
    EXPECT_FALSE(instance->isDestroying()) << "release leaves the instance alone";

    // The name was forgotten, so this load makes a new instance although the first one still
    // exists.
    RunToEnd(manager->Load(kBundle, "Canvas_A", part->transform()));
    EXPECT_EQ(manager->menuCount(), 1u);
    manager->ReleaseUnused();
    EXPECT_EQ(manager->menuCount(), 1u) << "a live menu stays";
    hd::Destroy(part);
    // Destroy takes effect with the frame, and the menu goes with its parent; only then does
    // ReleaseUnused find it gone and drop its entry and its key.
    Frame();
    manager->ReleaseUnused();
    EXPECT_EQ(manager->menuCount(), 0u);
    EXPECT_FALSE(NUK::ResourceManager::instance()->IsRegistered("MenuBase/Canvas_A"));
}

TEST(ResourceManager, KeysStoreReplaceAndRelease) {
    // This case has no fixture, so it makes its own engine, which must exist before the registry
    // and the objects are used.
    hd::Engine engine;
    auto* registry = NUK::ResourceManager::instance();
    hd::GameObject* a = hd::GameObject::Create("A");
    hd::GameObject* b = hd::GameObject::Create("B");
    registry->Add("k", a);
    registry->Add("k", b);
    // A null object is not stored, so the key stays unregistered.
    registry->Add("none", nullptr);
    hd::GameObject* out = nullptr;
    EXPECT_TRUE(registry->TryGet("k", out));
    EXPECT_EQ(out, b);
    EXPECT_FALSE(registry->IsRegistered("none"));
    registry->Release("k");
    EXPECT_EQ(registry->Get("k"), nullptr);
    registry->Add("x", a);
    registry->ReleaseAll();
    EXPECT_FALSE(registry->IsRegistered("x"));
}

}  // namespace
