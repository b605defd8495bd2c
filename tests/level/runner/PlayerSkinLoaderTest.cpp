// The player's runner model for its skin: which skin the race wears, the model swapped only for
// another resource id, and the skin list's preview with its swap effect and the dark look of a
// skin not owned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RigFixture.h"
#include "RigPool.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/save/SystemSaveData.h"
#include "framework/menu/ResourcePack.h"
#include "level/runner/PlayerSkinLoader.h"
#include "level/runner/RunnerEffect.h"
#include "level/settings/GameConstant.h"
#include "platform/content/ResourceTree.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace {

using Rig = CharacterRagdollAnimatorController;
// Handed to every loader here; the worn model's object must end up on this layer.
constexpr int kPlayerLayer = 20;

// One call to the effect player, kept so tests can count the calls and check their arguments.
struct PlayedEffect {
    int id;
    hd::Transform* parent;
    hd::Vector3 position;
};

// Sets up what the loader works with: a small skin table written to a temporary folder, a pack
// with pools for models 1 and 3 only, a save record that owns skin 1 alone, and an effect player
// that just records its calls.
class PlayerSkinLoaderTest : public RigFixture {
protected:
    void SetUp() override {
        RigFixture::SetUp();
        // Skins 1 and 2 share the first model, skin 5 wears model 3, skin 6's model is not in the pack.
        _tree = std::filesystem::temp_directory_path() / ("hd_skin_loader_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_tree / "AssetBundles/InApp/Parameter");
        // Skin 2 has resource id 0, which wears the first model just as id 1 does. The stream is a
        // temporary, so the file is closed and complete before the load below starts.
        std::ofstream(_tree / "AssetBundles/InApp/Parameter/skin.json")
            << R"({"skin":[{"id":1,"resource_id":1},{"id":2,"resource_id":0},{"id":5,"resource_id":3},{"id":6,"resource_id":9}]})";
        hd::ResourceTree::SetRoot(_tree.string());
        MasterDataManager* m = MasterDataManager::instance();
        m->Load<MasterData_Skin>("skin", false);
        NUK::Routine wait = m->waitLoading();
        // The load goes on while frames run. The limit of 200 lets a load that does not finish
        // fail the check below and not hang the run.
        for (int i = 0; i < 200 && wait->Step(); ++i) Frame();
        ASSERT_FALSE(wait->Step()) << "the skin table loads";

        pack = hd::GameObject::Create("ResourcePack")->AddComponent<NUK::ResourcePack>();
        AddModelPool("Skin_01");
        AddModelPool("Skin_03");
        runner = hd::GameObject::Create("Player", nullptr)->transform();
        record.skinList.push_back(OwnedSkin(1));
        // Replaces the real effects: nothing is played, and the call goes into `played`.
        RunnerEffect::SetPlayer([this](int id, hd::Transform* parent, hd::Vector3 position) {
            played.push_back({id, parent, position});
            return RunnerEffect::Stop{};
        });
    }
    // The scene goes first, then the files. The folder's name holds the process id, so test
    // processes running side by side do not delete each other's table.
    void TearDown() override {
        RigFixture::TearDown();
        std::filesystem::remove_all(_tree);
    }
    void AddModelPool(const std::string& name) { AddRigPool(*pack, name, "anim/rigs/RagdollRunner.json"); }
    static SaveData_Skin OwnedSkin(int id) {
        SaveData_Skin s;
        s.id = id;
        s.isOpen = true;
        return s;
    }
    // Judges by the first renderer that is not the blob shadow, and a rig without one counts as
    // not dark. Inactive children are included because a model back in its pool is switched off.
    static bool IsDark(const Rig* rig) {
        std::vector<hd::MeshRenderer*> renderers;
        rig->gameObject()->GetComponentsInChildren<hd::MeshRenderer>(renderers, true);
        for (hd::MeshRenderer* r : renderers)
            if (r->gameObject()->name() != "Shadow")
                return r->sharedMaterial()->color() == GameConstant::settings().SkinDarkColor;
        return false;
    }

    NUK::ResourcePack* pack = nullptr;
    hd::Transform* runner = nullptr;
    SystemSaveData record;
    std::vector<PlayedEffect> played;

private:
    std::filesystem::path _tree;
};

TEST_F(PlayerSkinLoaderTest, SkinZeroWithNoneSavedWearsTheFirstModelAndStoresIt) {
    record.chara_skinId = 0;
    PlayerSkinLoader loader(runner, kPlayerLayer);
    // Skin 0 asks for the saved one; with 0 saved as well, the first skin is chosen and written to
    // the record.
    const int skin = PlayerSkinLoader::RaceSkinId(0, record);
    EXPECT_EQ(skin, 1);
    EXPECT_EQ(record.chara_skinId, 1);
    ASSERT_TRUE(loader.LoadModel(skin, record));
    Rig* rig = loader.rig();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->gameObject()->name(), "Skin_01(Clone)");
    EXPECT_EQ(rig->transform()->parent(), runner);
    EXPECT_EQ(rig->gameObject()->layer(), kPlayerLayer);
    EXPECT_TRUE(rig->gameObject()->activeInHierarchy());
    // Skin 5 is not owned, yet a skin that is given is neither checked for that nor saved.
    EXPECT_EQ(PlayerSkinLoader::RaceSkinId(5, record), 5) << "a given skin is worn as it is";
    EXPECT_EQ(record.chara_skinId, 1);
}

TEST_F(PlayerSkinLoaderTest, TheModelIsSwappedOnlyForAnotherResourceId) {
    PlayerSkinLoader loader(runner, kPlayerLayer);
    ASSERT_TRUE(loader.LoadModel(1, record));
    Rig* first = loader.rig();
    // Darkened by hand, so that its return to the pool below has something to undo.
    first->SetColorDark(true);
    // False means that no model was swapped, not that the skin was refused.
    EXPECT_FALSE(loader.LoadModel(2, record)) << "skin 2 wears the same model";
    EXPECT_EQ(loader.rig(), first);

    ASSERT_TRUE(loader.LoadModel(5, record));
    EXPECT_EQ(loader.rig()->gameObject()->name(), "Skin_03(Clone)");
    EXPECT_FALSE(first->gameObject()->activeSelf()) << "the old model went back to its pool";
    // Hangs under its own pool again, ready to be handed out for a later skin.
    EXPECT_EQ(first->transform()->parent()->gameObject()->name(), "Skin_01_Pool");
    EXPECT_FALSE(IsDark(first)) << "and went back un-darkened";

    // Leaves only what the next load reports, so exactly one error can be expected.
    errors().clear();
    EXPECT_FALSE(loader.LoadModel(6, record)) << "no model 9 in the pack";
    EXPECT_EQ(loader.rig()->gameObject()->name(), "Skin_03(Clone)") << "the runner keeps its model";
    ASSERT_EQ(errors().size(), 1u);
    // The message must name the model looked for: resource id 9 becomes the two-digit Skin_09.
    EXPECT_NE(errors()[0].find("Skin_09"), std::string::npos) << errors()[0];
}

TEST_F(PlayerSkinLoaderTest, AStaleSavedSkinIsWornAsTheFirstLogged) {
    // Not zero but absent from the table. Unlike a saved 0, it is replaced only for wearing and
    // stays in the record.
    record.chara_skinId = 42;
    errors().clear();
    PlayerSkinLoader loader(runner, kPlayerLayer);
    const int skin = PlayerSkinLoader::RaceSkinId(0, record);
    EXPECT_EQ(skin, 1);
    EXPECT_EQ(record.chara_skinId, 42) << "the record keeps what was saved";
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("42"), std::string::npos) << errors()[0];
    ASSERT_TRUE(loader.LoadModel(skin, record));
    EXPECT_EQ(loader.rig()->gameObject()->name(), "Skin_01(Clone)");

    errors().clear();
    // Skin 0 looks up the stale saved id again, so one more error is logged, and the dark look is
    // decided for skin 1, not for 42.
    loader.ChangeSkinUI(0, true, record);
    EXPECT_FALSE(IsDark(loader.rig())) << "previewed as skin 1, which is owned";
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(record.skinList.size(), 1u) << "the preview adds no skin to the record";
}

TEST_F(PlayerSkinLoaderTest, TheSkinListPreviewPlaysTheSwapEffectAndDarkensASkinNotOwned) {
    PlayerSkinLoader loader(runner, kPlayerLayer);
    EXPECT_TRUE(loader.ChangeSkinUI(5, true, record));
    EXPECT_TRUE(IsDark(loader.rig())) << "skin 5 is not owned";
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].id, PlayerSkinLoader::kSwapEffect);
    EXPECT_EQ(played[0].parent, runner);
    EXPECT_EQ(played[0].position, (hd::Vector3{0, 0.6f, 0}));
    EXPECT_EQ(record.skinList.size(), 1u) << "looking does not record the skin";

    EXPECT_FALSE(loader.ChangeSkinUI(5, true, record));
    // Still the single call from the first preview: the effect belongs to the swap, not to the
    // choice of a skin.
    EXPECT_EQ(played.size(), 1u) << "no swap, no effect";

    // Returns true for the swap even though its effect is turned off.
    EXPECT_TRUE(loader.ChangeSkinUI(1, false, record));
    EXPECT_EQ(played.size(), 1u) << "play_effect off";
    EXPECT_FALSE(IsDark(loader.rig())) << "skin 1 is owned";
    EXPECT_FALSE(loader.ChangeSkinUI(2, true, record));
    // The same rig turns dark without a swap: the look depends on owning the skin, so it must be
    // set anew even when the model stays.
    EXPECT_TRUE(IsDark(loader.rig())) << "skin 2 shares the model but is not owned";
    EXPECT_EQ(played.size(), 1u);
}

}  // namespace
