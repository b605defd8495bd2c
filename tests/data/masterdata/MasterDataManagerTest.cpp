#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <set>
#include <thread>
#include <mutex>

#include "AllTables.h"
#include "ContentFixture.h"
#include "data/masterdata/MasterDataManager.h"
#include "framework/routine/Co.h"

namespace {

const std::string kTables = "AssetBundles/InApp/Parameter/";

class MasterDataManagerTest : public ContentFixture {
protected:
    MasterDataManager* StartLoadAll() {
        MasterDataManager* m = MasterDataManager::instance();
        NUK::Co::Run(m->LoadAll(), NUK::Co::eType::Update, m->gameObject());
        return m;
    }
    MasterDataManager* LoadAll() {
        MasterDataManager* m = StartLoadAll();
        EXPECT_TRUE(FrameUntilDone(m->waitLoading()));
        return m;
    }
    // Copies the shipped JSON tables into the fixture's tree (all but `skip`).
    void CopyShippedTables(const std::string& skip = "") {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(HORDEDASH_TEST_ASSETS) + "/resources/" + kTables)) {
            if (entry.path().stem() == skip) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            WriteTreeFile(kTables + entry.path().filename().string(),
                          std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        }
    }
};


}  // namespace

TEST_F(MasterDataManagerTest, TheShippedJsonAndBinaryTablesAreIdentical) {
    hd::ResourceTree::SetRoot(std::string(HORDEDASH_TEST_ASSETS) + "/resources");
    hd::Paths::SetStreamingAssetsPath({});
    std::vector<std::shared_ptr<const MasterData_Base>> from_json;
    MasterDataManager* m = LoadAll();
    EXPECT_EQ(m->tableCount(), 12u);
    ForEachTable([&]<class T>() { from_json.push_back(m->Get<T>()); });

    hd::Paths::SetStreamingAssetsPath(HORDEDASH_TEST_STREAMING);  // the bundle files the build packed
    NUK::AssetBundleLoader::ResetAll();
    m = LoadAll();
    ASSERT_TRUE(errors().empty()) << errors()[0].dump();
    std::size_t i = 0;
    ForEachTable([&]<class T>() {
        auto json = std::static_pointer_cast<const T>(from_json[i++]);
        auto binary = m->Get<T>();
        ASSERT_TRUE(json && binary) << T::kAssetName;
        EXPECT_FALSE(json->rows().empty()) << T::kAssetName;
        EXPECT_NE(json, binary) << "a second load makes new tables";
        EXPECT_EQ(*json, *binary) << T::kAssetName;
    });
}

TEST_F(MasterDataManagerTest, AMissingOrBrokenTableIsReportedLeftEmptyAndLoadingEnds) {
    for (bool with_bundle : {false, true}) {
        SCOPED_TRACE(with_bundle ? "bundle file" : "resource tree");
        errors().clear();
        CopyShippedTables("skin");
        WriteTreeFile(kTables + "npc_data.json", R"({"npcData":[{"id":"zero"}]})");
        if (with_bundle) {
            WriteBundle("AssetBundles/InApp/Parameter", {{"npc_data", "text", "not NRBF"},
                                                          {"stage_data", "text", masterdata_codec::EncodeBinary(MasterData_StageData{})}});
        }
        MasterDataManager* m = LoadAll();
        EXPECT_FALSE(m->isLoading());
        EXPECT_EQ(m->tableCount(), 12u) << "every table is present, if empty";
        ASSERT_TRUE(m->Get<MasterData_Skin>());
        EXPECT_TRUE(m->Get<MasterData_Skin>()->skin.empty());
        EXPECT_TRUE(m->Get<MasterData_NpcData>()->npcData.empty());
        std::set<std::string> failed;
        for (const auto& e : errors()) failed.insert(e["table"].get<std::string>());
        if (with_bundle) {
            EXPECT_EQ(failed.size(), 11u) << "only the stage table is in the bundle file";
            EXPECT_FALSE(failed.contains("stage_data"));
        } else {
            EXPECT_EQ(failed, (std::set<std::string>{"skin", "npc_data"}));
            EXPECT_FALSE(m->Get<MasterData_StageData>()->stageData.empty());
        }
        NUK::AssetBundleLoader::ResetAll();
    }
}

TEST_F(MasterDataManagerTest, TableReadsAreBoundedByTheProcessorCount) {
    struct Case {
        int processors;
        int bound;
    };
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{4, 3}}) {
        SCOPED_TRACE(c.processors);
        MasterDataManager::SetProcessorCountForLoading(c.processors);
        EXPECT_EQ(MasterDataManager::LOAD_MAX_COUNT(), c.bound);
    }
    MasterDataManager::SetProcessorCountForLoading(std::nullopt);
    EXPECT_EQ(MasterDataManager::LOAD_MAX_COUNT(), std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1))
        << "a pretended count does not stick";
    CopyShippedTables();
    for (const Case c : {Case{1, 1}, Case{4, 3}}) {
        SCOPED_TRACE(c.processors);
        MasterDataManager::SetProcessorCountForLoading(c.processors);
        NUK::ThreadPool::SetCompletion(NUK::ThreadPool::eCompletion::Poll);
        std::mutex mutex;
        std::condition_variable cv;
        bool released = false;
        auto* pool = NUK::ThreadPool::instance();
        for (int i = 0; i < pool->threadMax(); ++i)
            pool->Enqueue({-1, [&](std::any&) {
                               std::unique_lock lock(mutex);
                               cv.wait(lock, [&] { return released; });
                           }, {}});
        MasterDataManager* m = StartLoadAll();
        int most = 0;
        for (int i = 0; i < 30; ++i) {
            Frame();
            most = std::max(most, m->asyncCount());
        }
        EXPECT_EQ(most, c.bound) << "reads in flight while the workers are held";
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        cv.notify_all();
        for (int i = 0; i < 5000 && m->isLoading(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the workers run in real time
            Frame();
            EXPECT_LE(m->asyncCount(), c.bound);
        }
        EXPECT_FALSE(m->isLoading());
        EXPECT_EQ(m->tableCount(), 12u);
        EXPECT_TRUE(errors().empty());
        NUK::AssetBundleLoader::ResetAll();
    }
}

TEST_F(MasterDataManagerTest, ASingleTableLoadAppendsOrReplaces) {
    WriteTreeFile(kTables + "comeback_coin_parameter.json", R"({"comebackCoinParameter":[{"id":1,"coin":1},{"id":2,"coin":2},{"id":3,"coin":3}]})");
    WriteTreeFile(kTables + "more_coins.json", R"({"comebackCoinParameter":[{"id":2,"coin":20},{"id":5,"coin":50}]})");
    MasterDataManager* m = MasterDataManager::instance();
    m->Load<MasterData_ComebackCoinParameter>("comeback_coin_parameter", false);
    ASSERT_TRUE(FrameUntilDone(m->waitLoading()));
    auto before = m->Get<MasterData_ComebackCoinParameter>();
    m->Load<MasterData_ComebackCoinParameter>("more_coins", true);
    ASSERT_TRUE(FrameUntilDone(m->waitLoading()));
    auto merged = m->Get<MasterData_ComebackCoinParameter>();
    std::vector<std::pair<int, int>> rows;
    for (const auto& r : merged->comebackCoinParameter) rows.emplace_back(r.id, r.coin);
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{1, 1}, {2, 20}, {3, 3}, {5, 50}}));
    EXPECT_EQ(before->comebackCoinParameter.size(), 3u) << "a table already handed out does not change";
    m->Load<MasterData_ComebackCoinParameter>("more_coins", false);
    ASSERT_TRUE(FrameUntilDone(m->waitLoading()));
    EXPECT_EQ(m->Get<MasterData_ComebackCoinParameter>()->comebackCoinParameter.size(), 2u);
    EXPECT_EQ(m->Get<MasterData_Skin>(), nullptr);
}
