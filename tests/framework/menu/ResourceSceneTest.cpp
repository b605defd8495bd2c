/*
 * Checks how a JSON table of pools becomes a filled ResourcePack. The fixture writes two usable
 * layouts and one broken layout into a temporary folder and makes that the assets path. Tests then
 * pass tables straight to Build, or store one on disk and load the scene by name, and inspect the
 * resulting pools.
 */
#include "framework/menu/ResourceScene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "SceneFixture.h"
#include "framework/menu/MenuBase.h"
#include "framework/menu/MenuLayoutTypes.h"
#include "framework/menu/ResourcePack.h"
#include "platform/core/World.h"
#include "platform/io/Paths.h"

using NUK::ResourcePack;
using NUK::ResourceScene;

namespace {

class ResourceSceneTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The layouts refer to components by type name, so the types are registered before a test
        // builds anything.
        NUK::RegisterMenuLayoutTypes();
        // The process id keeps test processes that run side by side out of each other's folder.
        _dir = std::filesystem::temp_directory_path() / ("resource_scene_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir / "layouts" / "broken");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test reads it.
        std::ofstream(_dir / "layouts" / "Canvas_A.json")
            << R"({"name": "Canvas_A", "components": [{"type": "Canvas"}, {"type": "MenuBase"}]})";
        std::ofstream(_dir / "layouts" / "Effect_B.json") << R"({"name": "Effect_B"})";
        // Valid JSON, but "components" is a number instead of an array, so the layout must be
        // rejected as a whole.
        std::ofstream(_dir / "layouts" / "broken" / "Canvas_C.json")
            << R"({"name": "Canvas_C", "components": 7})";
        hd::Paths::SetAssetsPath(_dir.string());
    }
    void TearDown() override {
        // The base class tears down first, so the files are still there while it does.
        SceneFixture::TearDown();
        std::filesystem::remove_all(_dir);
    }

private:
    std::filesystem::path _dir;
};

TEST_F(ResourceSceneTest, PoolsFromTheTableWithTheirIdleInstances) {
    // Two of the five entries survive: Canvas_C has a broken layout, "../outside.json" leaves the
    // assets folder and 3 is not a path. The survivors keep their table order, which the indexes
    // below rely on.
    ResourcePack* pack = ResourceScene::Build(R"({"pools": [
        {"template": "layouts/Canvas_A.json"},
        {"template": "layouts/broken/Canvas_C.json"},
        {"template": "../outside.json"},
        {"template": 3},
        {"template": "layouts/Effect_B.json", "multiInstance": true, "instances": 2}]})",
                                              "table");
    EXPECT_EQ(pack->PoolNames(), (std::vector<std::string>{"Canvas_A", "Effect_B"}))
        << "broken entries are left out";
    ASSERT_EQ(pack->pools()[0].list->size(), 1u) << "a single-instance pool gets its one instance";
    ASSERT_EQ(pack->pools()[1].list->size(), 2u);
    hd::GameObject* screen = pack->Rent<hd::GameObject>("Canvas_A");
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->activeSelf()) << "idle instances wait inactive";
    EXPECT_NE(screen->GetComponent<NUK::MenuBase>(), nullptr);
    hd::GameObject* a = pack->Rent<hd::GameObject>("Effect_B");
    hd::GameObject* b = pack->Rent<hd::GameObject>("Effect_B");
    // Only two instances were pre-made, so the third rent has to create one.
    hd::GameObject* c = pack->Rent<hd::GameObject>("Effect_B");
    EXPECT_NE(a, b);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->activeSelf()) << "new instances are made like the pre-made ones";
}

TEST_F(ResourceSceneTest, BrokenTablesGiveAnEmptyPackAndBadCountsAreBounded) {
    // In turn: no text, text that is not JSON, a root that is not an object, and "pools" that is
    // not an array. Each must still yield a pack, just without pools.
    for (const char* table : {"", "not json", "[1, 2]", R"({"pools": 5})"}) {
        SCOPED_TRACE(table);
        EXPECT_TRUE(ResourceScene::Build(table, "table")->pools().empty());
    }
    ResourcePack* pack = ResourceScene::Build(
        R"({"pools": [{"template": "layouts/Effect_B.json", "multiInstance": true, "instances": 1000000},
                      {"template": "layouts/Canvas_A.json", "instances": -4}]})",
        "table");
    ASSERT_EQ(pack->pools().size(), 2u);
    // A count of 1000000 is cut to 64 at most. The count of -4 becomes 0 and not the single
    // instance that a missing count gives.
    EXPECT_LE(pack->pools()[0].list->size(), 64u);
    EXPECT_EQ(pack->pools()[1].list->size(), 0u);
}

TEST_F(ResourceSceneTest, TheSceneLoadsByNameFromItsTable) {
    // Loading by name works through this registration. SetUp makes only the layouts folder, so the
    // scenes folder is created here.
    ResourceScene::Register();
    std::filesystem::create_directories(hd::Paths::assetsPath() + "/scenes");
    std::ofstream(hd::Paths::assetsPath() + "/scenes/resource.json")
        << R"({"pools": [{"template": "layouts/Canvas_A.json"}]})";
    ASSERT_NE(world().LoadSceneAdditive(ResourceScene::kSceneName), nullptr);
    ASSERT_NE(ResourcePack::instance(), nullptr);
    EXPECT_NE(ResourcePack::instance()->Rent<NUK::MenuBase>("Canvas_A"), nullptr);
}

}  // namespace
