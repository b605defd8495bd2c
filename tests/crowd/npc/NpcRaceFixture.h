#pragma once
// The opponents on real physics: the race fixture with the shipped name messages and a resource
// pack of the shipped skin models, a manager with its three opponents, and a stand-in stage
// (row, goal and gimmicks set by the test).
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RaceFixture.h"
#include "RigPool.h"
#include "crowd/npc/NPCManager.h"
#include "crowd/npc/NPCStage.h"
#include "crowd/npc/NPCThoughtSystem.h"
#include "data/masterdata/MasterData_StageData.h"
#include "framework/menu/ResourcePack.h"
#include "framework/message/MessageManager.h"
#include "platform/io/Paths.h"

/// A stage as the level driver hands it to the opponents.
class TestStage final : public NPCStage {
public:
    const MasterData_StageData::StageData* row = nullptr;
    hd::Vector3 goal{0.0f, 0.0f, 100.0f};
    std::vector<NPCThoughtGimmick> gimmicks;

    const MasterData_StageData::StageData* stageData() const override { return row; }
    hd::Vector3 goalPosition() const override { return goal; }
    void FillGimmicks(NPCThoughtSnapshot& snapshot) const override {
        for (const NPCThoughtGimmick& g : gimmicks) snapshot.AddGimmick(g.position, g.trigger_enabled);
    }
};

class NpcRaceFixture : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        if (HasFatalFailure()) return;
        NUK::MessageManager* messages = NUK::MessageManager::instance();
        messages->Clear();
        std::ifstream file(std::string(HORDEDASH_SOURCE_ASSETS) +
                           "/resources/AssetBundles/InApp/Message/US_msg_game.txt");
        std::stringstream text;
        text << file.rdbuf();
        messages->AddTable(text.str());
        pack = hd::GameObject::Create("ResourcePack")->AddComponent<NUK::ResourcePack>();
        record().stage = 1;
        record().allClearedLevel = 0;
        record().chara_skinId = 1;
    }

    static SystemSaveData& record() { return SaveDataHolder::instance()->system_data; }

    /// Pools of the shipped skin models "Skin_NN" for these resource ids.
    void AddSkinModels(const std::vector<int>& resource_ids) {
        for (int id : resource_ids) {
            const std::string name = PlayerSkinLoader::ModelName(id);
            AddRigPool(*pack, name, "anim/rigs/skin/" + name + ".json");
        }
    }
    /// Every shipped skin model the skin table names.
    void AddAllSkinModels() {
        std::vector<int> ids;
        for (const auto& row : MasterDataManager::instance()->Get<MasterData_Skin>()->rows())
            if (std::find(ids.begin(), ids.end(), row.resource_id) == ids.end())
                ids.push_back(row.resource_id);
        AddSkinModels(ids);
    }

    /// The manager with three opponent bodies as its children, racing on `stage`.
    NPCManager* MakeManager() {
        hd::GameObject* go = hd::GameObject::Create("NPCManager");
        for (int layer : NPCManager::layer_index_list) {
            hd::GameObject* body =
                RunnerBody("NPC" + std::to_string(layer), {0.0f, 0.0f, 0.0f}, layer, go->transform());
            auto* npc = body->AddComponent<NonPlayerCharacter>();
            npc->SetLevel(&level);
            level.runners.push_back(npc);
        }
        manager = go->AddComponent<NPCManager>();
        manager->SetStage(&stage);
        return manager;
    }
    /// The stage-data row of the shipped table with that id.
    static const MasterData_StageData::StageData* StageRow(int id) {
        return MasterDataManager::instance()->Get<MasterData_StageData>()->Find(id);
    }
    /// Runs a routine of the manager to its end on the frame loop; false if it does not end in `seconds`.
    bool RunToEnd(NUK::Routine routine, double seconds = 10.0) {
        NUK::Co::Run(routine, NUK::Co::eType::Update, manager->gameObject());
        return SimulateUntil(seconds, [&] { return !NUK::Co::IsRun(routine); });
    }
    /// Set-up and placing as the level driver does them: the opponents side by side at `start`.
    void SetUpRace(hd::Vector3 start, float spacing = 2.0f) {
        std::vector<hd::Vector3> at;
        for (int i = 0; i < 3; ++i)
            at.push_back(start + hd::Vector3{spacing * static_cast<float>(i - 1), 0.0f, 0.0f});
        ASSERT_TRUE(RunToEnd(manager->InGameSetUp(at, true)));
    }

    TestStage stage;
    NPCManager* manager = nullptr;
    NUK::ResourcePack* pack = nullptr;
};
