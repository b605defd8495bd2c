#include "data/save/SaveDataHolder.h"

#include <cerrno>

#include "SaveFixture.h"
#include "platform/app/EventLog.h"

namespace {

using eResult = SaveDataBase::eResult;

std::vector<std::string> g_events;
void Watch(const nlohmann::ordered_json& line) {
    if (line["event"] == "load" || line["event"] == "save") {
        g_events.push_back(line["event"].get<std::string>() + " " + line["name"].get<std::string>() + " " +
                           line["result"].get<std::string>());
    }
}

int g_write_calls = 0;
long FullDiskWrite(int, const void*, std::size_t) {
    ++g_write_calls;
    errno = ENOSPC;
    return -1;
}
const hd::Files::SystemCalls kFullDisk{&FullDiskWrite, hd::Files::RealSystemCalls().fsync,
                                       hd::Files::RealSystemCalls().rename, hd::Files::RealSystemCalls().link,
                                       hd::Files::RealSystemCalls().unlink};

class SaveDataHolderTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        g_events.clear();
        g_write_calls = 0;
        hd::EventLog::SetWatcher(&Watch);
    }
    void TearDown() override {
        hd::EventLog::SetWatcher(nullptr);
        SaveFixture::TearDown();
    }
    void LoadBoth(SaveDataHolder* holder) {
        RunToEnd(NUK::Co::Run(NUK::Co::eType::Update, holder->SystemLoad(), holder->WelcomeLoad()));
    }
    std::string SystemFile() const { return SaveDataBase::GetFilePath("system"); }
};

TEST_F(SaveDataHolderTest, FirstStartWritesADefaultFileForEachRecord) {
    SaveDataHolder* holder = FreshHolder();
    LoadBoth(holder);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"load system FailedCausedNoData", "save system Success",
                                        "load welcome FailedCausedNoData", "save welcome Success"}));
    EXPECT_EQ(hd::ToText(holder->system_data.ToBytes()), hd::ToText(SystemSaveData{}.ToBytes()));
    EXPECT_FALSE(holder->welcom_data.has_value());
    EXPECT_EQ(StoredJson(SystemFile()), hd::ToText(SystemSaveData{}.ToBytes()));
    EXPECT_EQ(StoredJson(SaveDataBase::GetFilePath("welcome")), hd::ToText(WelcomeBackSaveData{}.ToBytes()));
    EXPECT_EQ(Files().size(), 2u);  // no backups of files that did not exist
}

TEST_F(SaveDataHolderTest, SavedProgressIsWhatTheNextStartLoads) {
    SaveDataHolder* holder = FreshHolder();
    LoadBoth(holder);
    holder->system_data.setCoinNum(321);
    holder->system_data.stage = 12;
    holder->SystemSave();  // written before it returns
    holder->welcom_data.emplace().out_stage = 4;
    holder->WelcomeSave();
    EXPECT_TRUE(holder->isSuccess());

    holder = FreshHolder();
    EXPECT_EQ(holder->system_data.coinNum(), 0);
    LoadBoth(holder);
    EXPECT_EQ(holder->system_data.coinNum(), 321);
    EXPECT_EQ(holder->system_data.stage, 12);
    ASSERT_TRUE(holder->welcom_data.has_value());
    EXPECT_EQ(holder->welcom_data->out_stage, 4);
    EXPECT_EQ(g_events.back(), "load welcome Success");
}

TEST_F(SaveDataHolderTest, WelcomeSaveWithoutARecordReportsNoData) {
    SaveDataHolder* holder = FreshHolder();
    holder->WelcomeSave();
    EXPECT_EQ(holder->resutl(), eResult::FailedCausedNoData);
    EXPECT_EQ(g_events, std::vector<std::string>{"save welcome FailedCausedNoData"});
    EXPECT_FALSE(SaveDataBase::FileExists("welcome"));
}

TEST_F(SaveDataHolderTest, BrokenFileIsKeptAsideAndTheBackupRestored) {
    SaveDataHolder* holder = FreshHolder();
    LoadBoth(holder);
    holder->system_data.setCoinNum(100);
    holder->SystemSave();
    holder->system_data.setCoinNum(200);
    holder->SystemSave();  // the 100-coin file is now the backup
    const std::string good = ReadText(SystemFile());
    const std::string truncated = good.substr(0, good.size() / 2);
    WriteText(SystemFile(), truncated);

    holder = FreshHolder();
    g_events.clear();
    RunToEnd(holder->SystemLoad());
    EXPECT_EQ(holder->system_data.coinNum(), 100);
    EXPECT_EQ(g_events, (std::vector<std::string>{"load system FailedCausedBroken", "save system Success"}));
    EXPECT_EQ(ReadText(SystemFile() + ".broken-1"), truncated);
    EXPECT_EQ(StoredJson(SystemFile()), StoredJson(SystemFile() + ".bak"));
}

TEST_F(SaveDataHolderTest, TruncatedFileWithoutAGoodBackupFallsBackToDefaults) {
    struct Case {
        const char* what;
        bool backup_broken;
    } cases[] = {{"no backup", false}, {"broken backup", true}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        SystemSaveData played;
        played.setCoinNum(50);
        ASSERT_EQ(played.SaveNow("system"), eResult::Success);
        const std::string good = ReadText(SystemFile());
        WriteText(SystemFile(), good.substr(0, good.size() / 2));
        if (c.backup_broken) WriteText(SystemFile() + ".bak", "junk");

        SaveDataHolder* holder = FreshHolder();
        holder->system_data.setCoinNum(999);  // whatever was in memory is replaced
        g_events.clear();
        RunToEnd(holder->SystemLoad());
        EXPECT_EQ(holder->system_data.coinNum(), 0) << c.what;
        EXPECT_EQ(g_events, (std::vector<std::string>{"load system Failed", "save system Success"}))
            << c.what;
        EXPECT_EQ(StoredJson(SystemFile()), hd::ToText(SystemSaveData{}.ToBytes())) << c.what;
        EXPECT_EQ(ReadText(SystemFile() + ".broken-1"), good.substr(0, good.size() / 2)) << c.what;
        if (c.backup_broken) {
            EXPECT_EQ(ReadText(SystemFile() + ".bak.broken-1"), "junk");
        }
    }
}

TEST_F(SaveDataHolderTest, WithoutTheCipherKeyOrADataFolderNoFileIsTouched) {
    SystemSaveData played;
    played.setCoinNum(77);
    ASSERT_EQ(played.SaveNow("system"), eResult::Success);
    const std::string file = SystemFile();
    const std::string before = ReadText(file);

    struct Case {
        const char* what;
        bool no_key;
    } cases[] = {{"no cipher key", true}, {"no data folder", false}};
    for (const Case& c : cases) {
        if (c.no_key) {
            hd::Paths::SetAssetsPath((_dir / "no-assets").string());
            NUK::Aes::Unload();
        } else {
            hd::Paths::SetPersistentDataPath("");
        }
        SaveDataHolder* holder = FreshHolder();
        RunToEnd(holder->SystemLoad());
        EXPECT_EQ(holder->resutl(), eResult::Failed) << c.what;
        holder->SystemSave();
        EXPECT_EQ(holder->resutl(), eResult::Failed) << c.what;
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        hd::Paths::SetPersistentDataPath(_dir.string());
        NUK::Aes::Unload();
        EXPECT_EQ(ReadText(file), before) << c.what;
        EXPECT_EQ(Files().size(), 1u) << c.what;
    }
}

TEST_F(SaveDataHolderTest, AFullDiskKeepsTheOldFileAndForcedSavesRetry) {
    SaveDataHolder* holder = FreshHolder();
    LoadBoth(holder);
    holder->system_data.setCoinNum(10);
    holder->SystemSave();
    const std::string before = ReadText(SystemFile());

    hd::Files::SetSystemCalls(&kFullDisk);
    holder->system_data.setCoinNum(20);
    holder->SystemSave();
    EXPECT_EQ(holder->resutl(), eResult::Failed);
    EXPECT_EQ(g_write_calls, 2);  // the backup, then the file itself: no retry without force
    EXPECT_EQ(ReadText(SystemFile()), before);
    EXPECT_EQ(holder->system_data.coinNum(), 20);  // memory keeps what the player has

    // The forced save of a default file during a load is tried kForcedSaveAttempts times.
    std::filesystem::remove(SaveDataBase::GetFilePath("welcome"));
    g_write_calls = 0;
    g_events.clear();
    RunToEnd(holder->WelcomeLoad());
    EXPECT_EQ(g_write_calls, SaveDataHolder::kForcedSaveAttempts);
    EXPECT_EQ(g_events, (std::vector<std::string>{"load welcome FailedCausedNoData", "save welcome Failed"}));
    EXPECT_FALSE(SaveDataBase::FileExists("welcome"));
    hd::Files::SetSystemCalls(nullptr);
}

}  // namespace
