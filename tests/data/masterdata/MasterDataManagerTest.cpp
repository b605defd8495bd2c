/*
 * Drives the table manager through loads frame by frame and checks what it holds afterwards.
 * Fixture helpers start the load coroutine and fill a scratch resource tree with the shipped JSON;
 * the tests then vary the source (tree or bundle file), the worker count and the moment a load is
 * dropped. Bundle loader state outlives a load, so tests that repeat the full load reset it in
 * between.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <set>
#include <thread>
#include <mutex>

#include "AllTables.h"
#include "ContentFixture.h"
#include "PoolBlocker.h"
#include "data/masterdata/MasterDataManager.h"
#include "framework/routine/Co.h"
#include "framework/sound/SoundManager.h"
#include "platform/core/Time.h"
#include "platform/jobs/WorkerThreads.h"

namespace {

const std::string kTables = "AssetBundles/InApp/Parameter/";

class MasterDataManagerTest : public ContentFixture {
protected:
    // Only starts the coroutine, so the caller has to run frames before any table arrives. The
    // manager's own game object owns it, and switching that object off drops the load.
    MasterDataManager* StartLoadAll() {
        MasterDataManager* m = MasterDataManager::instance();
        NUK::Co::Run(m->LoadAll(), NUK::Co::eType::Update, m->gameObject());
        return m;
    }
    // A load that fails to finish is recorded as a test failure, but the manager is still returned
    // and the test goes on.
    MasterDataManager* LoadAll() {
        MasterDataManager* m = StartLoadAll();
        EXPECT_TRUE(FrameUntilDone(m->waitLoading()));
        return m;
    }
    // Copies the shipped JSON tables into the fixture's tree (all but `skip`).
    void CopyShippedTables(const std::string& skip = "") {
        for (const auto& entry : std::filesystem::directory_iterator(std::string(HORDEDASH_TEST_ASSETS) + "/resources/" + kTables)) {
            // The whole stem has to match: "skin" leaves out skin.json but no file whose name
            // merely starts that way.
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
    // With no streaming folder there is no bundle file to open, so this first load has to read the
    // JSON tree.
    hd::Paths::SetStreamingAssetsPath({});
    // Shared ownership keeps the first set of tables alive after the second load has replaced them
    // in the manager.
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
        // The cast relies on both walks visiting the classes in the same order, so entry i was
        // stored for this very T.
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
        // The error list would otherwise carry the first pass's reports into the second.
        errors().clear();
        CopyShippedTables("skin");
        // The id is a string where a number belongs, so the file exists and parses as JSON but
        // does not decode as a table.
        WriteTreeFile(kTables + "npc_data.json", R"({"npcData":[{"id":"zero"}]})");
        if (with_bundle) {
            // Only two assets go into the bundle: one that cannot be decoded and one valid stage
            // table without rows.
            WriteBundle("AssetBundles/InApp/Parameter", {{"npc_data", "text", "not NRBF"},
                                                          {"stage_data", "text", masterdata_codec::EncodeBinary(MasterData_StageData{})}});
        }
        MasterDataManager* m = LoadAll();
        EXPECT_FALSE(m->isLoading());
        EXPECT_EQ(m->tableCount(), 12u) << "every table is present, if empty";
        ASSERT_TRUE(m->Get<MasterData_Skin>());
        EXPECT_TRUE(m->Get<MasterData_Skin>()->skin.empty());
        EXPECT_TRUE(m->Get<MasterData_NpcData>()->npcData.empty());
        // A set, so a table reported more than once still counts once.
        std::set<std::string> failed;
        for (const auto& e : errors()) failed.insert(e["table"].get<std::string>());
        if (with_bundle) {
            // Twelve tables less the stage table gives eleven. The intact JSON files in the tree
            // do not fill in for assets the bundle lacks. The stage table has no rows either, but
            // it decoded, so it is no error.
            EXPECT_EQ(failed.size(), 11u) << "only the stage table is in the bundle file";
            EXPECT_FALSE(failed.contains("stage_data"));
        } else {
            EXPECT_EQ(failed, (std::set<std::string>{"skin", "npc_data"}));
            EXPECT_FALSE(m->Get<MasterData_StageData>()->stageData.empty());
        }
        NUK::AssetBundleLoader::ResetAll();
    }
}

TEST_F(MasterDataManagerTest, TableReadsAreBoundedByTheWorkerThreadCount) {
    struct Case {
        int processors;
        int bound;
    };
    // Needed before the bounds are read: under the Block completion set further down, the bound is
    // 1 for any worker count.
    UseWindowedCompletion();
    // The bound is one less than the count but at least 1: 4 gives 3, while 1 and 0 both give 1.
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{4, 3}}) {
        SCOPED_TRACE(c.processors);
        hd::WorkerThreads::Set(c.processors);
        EXPECT_EQ(MasterDataManager::LOAD_MAX_COUNT(), c.bound);
    }
    hd::WorkerThreads::Set(std::nullopt);
    EXPECT_EQ(MasterDataManager::LOAD_MAX_COUNT(), std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1))
        << "a set count does not stick";
    // Reads that complete at their first look go one at a time, whatever the machine.
    NUK::ThreadPool::SetCompletion(NUK::ThreadPool::eCompletion::Block);
    for (int threads : {1, 8}) {
        hd::WorkerThreads::Set(threads);
        EXPECT_EQ(MasterDataManager::LOAD_MAX_COUNT(), 1) << threads;
    }
    CopyShippedTables();
    for (const Case c : {Case{1, 1}, Case{4, 3}}) {
        SCOPED_TRACE(c.processors);
        hd::WorkerThreads::Set(c.processors);
        // Undoes the Block completion set above, and the one from the previous pass stays in force
        // only until here.
        UseWindowedCompletion();
        // With the workers held no read can finish, so the in-flight count climbs to the bound and
        // stays there.
        auto blocker = std::make_unique<PoolBlocker>(NUK::ThreadPool::instance());
        MasterDataManager* m = StartLoadAll();
        int most = 0;
        // Thirty frames are far more than the bound of 3, enough for the count to overshoot if
        // nothing limited it.
        for (int i = 0; i < 30; ++i) {
            Frame();
            most = std::max(most, m->asyncCount());
        }
        EXPECT_EQ(most, c.bound) << "reads in flight while the workers are held";
        // The workers must be let go before the wait below, or the reads would never complete.
        blocker.reset();
        // The bound is checked again on each look while the reads drain, since finished reads make
        // room for new ones.
        EXPECT_TRUE(FrameWindowedUntil([&] {
            EXPECT_LE(m->asyncCount(), c.bound);
            return !m->isLoading();
        }));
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
    // With true the rows merge into the loaded table: id 2 is overwritten in place and id 5 goes
    // to the end. With false, further down, the new file's two rows are all that remain.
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
    // A table that was never asked for is null, whereas a full load leaves a failed table present
    // and empty.
    EXPECT_EQ(m->Get<MasterData_Skin>(), nullptr);
}

TEST_F(MasterDataManagerTest, ALoadDroppedHalfWayEndsTheLoading) {
    CopyShippedTables();
    UseWindowedCompletion();
    // Dropped while the bundle file opens (the load's own object goes), then while the table reads
    // run from the tree (the manager's object goes, and the reads with it).
    for (bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "reading" : "opening");
        NUK::AssetBundleLoader::ResetAll();
        // The bundle file decides where the load is caught: an existing one keeps it at the
        // opening step, a removed one sends it on to the tree reads.
        if (!reading) WriteBundle(std::string(MasterDataManager::RESOURCES_PATH), {});
        else std::filesystem::remove(NUK::AssetBundlePath::GetStreamingLoadPath(std::string(MasterDataManager::RESOURCES_PATH)));
        MasterDataManager* m = MasterDataManager::instance();
        // In the opening case a separate object owns the coroutine, so the manager itself stays
        // active when the load is dropped.
        hd::GameObject* owner = reading ? m->gameObject() : hd::GameObject::Create("Owner");
        {
            // The blocker lives only in this scope, so the load is still pending when its owner is
            // switched off, and the pool can run dry afterwards.
            PoolBlocker blocker(NUK::ThreadPool::instance());
            NUK::Co::Run(m->LoadAll(), NUK::Co::eType::Update, owner);
            Frame(2);
            ASSERT_TRUE(m->isLoading());
            owner->SetActive(false);
            Frame();
        }
        // Work already queued still runs after the drop. Waiting for it here makes sure a late
        // result does not revive the loading state checked below.
        ASSERT_TRUE(NUK::ThreadPool::instance()->WaitIdle(std::chrono::seconds(30)));
        owner->SetActive(true);
        Frame();
        EXPECT_FALSE(m->isLoading());
        // One frame has to be enough: whoever waits on a dropped load must not be left waiting.
        EXPECT_TRUE(FrameUntilDone(m->waitLoading(), 1));
    }
}

TEST_F(MasterDataManagerTest, AHeadlessBootLoadEndsInTheSameFramesWithAnyThreadCount) {
    constexpr const char* kSound = "AssetBundles/InApp/Sound";
    CopyShippedTables();
    WriteBundle(kSound, {{"BGM_0001", "text", "not a clip"}});
    // The boot's two loads side by side: they share the one-request-per-frame gate.
    auto end_frames = [&](int threads) {
        hd::WorkerThreads::Set(threads);
        // Frame numbers of separate runs are compared directly, so each run begins with a
        // restarted engine and a reset bundle loader.
        RestartEngine();
        NUK::AssetBundleLoader::ResetAll();
        MasterDataManager* m = StartLoadAll();
        NUK::Routine sounds = NUK::Co::Run(NUK::SoundManager::instance()->LoadSound(kSound));
        // -1 marks a load that has not ended yet; each side is then set once, to the first frame
        // in which it is seen finished.
        std::pair<std::int64_t, std::int64_t> ends{-1, -1};
        for (int i = 0; i < 200 && (ends.first < 0 || ends.second < 0); ++i) {
            Frame();
            if (ends.first < 0 && !m->isLoading()) ends.first = hd::Time::frameCount();
            if (ends.second < 0 && !NUK::Co::IsRun(sounds)) ends.second = hd::Time::frameCount();
        }
        EXPECT_EQ(m->tableCount(), 12u);
        return ends;
    };
    const auto one = end_frames(1);
    // Runs that never finished would all report -1 and compare equal, so this shows the table load
    // really ended.
    EXPECT_GE(one.first, 0);
    EXPECT_EQ(end_frames(2), one);
    EXPECT_EQ(end_frames(8), one);
}
