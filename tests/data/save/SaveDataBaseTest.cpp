/*
 * Exercises saving and loading of encrypted records in a real folder: file names, stored bytes,
 * tolerance of the parser, result codes and the backup beside each file. A record goes from fields
 * to compact JSON, through AES to Base64 text, and back the same way. SaveNow and LoadNow return
 * their result directly, while the coroutine forms are run to their end and leave it in
 * SaveDataBase's shared result, which has to be read before the next operation.
 */
#include "data/save/SaveDataBase.h"

#include <sys/stat.h>

#include <cstdio>

#include "SaveFixture.h"
#include "data/save/SystemSaveData.h"
#include "data/save/WelcomeBackSaveData.h"
#include "platform/io/Base64.h"

namespace {

using eResult = SaveDataBase::eResult;

// A record whose JSON text, {"n":1234567890}, is exactly one AES block long.
class TinyRecord final : public SaveRecord<TinyRecord> {
public:
    // Ten digits plus the six characters of {"n":} make 16 bytes; a value of another length would
    // move the test off the block boundary.
    int n = 1234567890;
    // Self is deduced, so one visitor serves both a const record being written and a mutable one
    // being read.
    template <class Self, class V>
    static void VisitFields(Self& s, V&& v) {
        v("n", s.n);
    }
};

// Fills the record with values that differ from the defaults, so a field lost on the way shows up
// in a comparison.
SystemSaveData PlayedRecord() {
    SystemSaveData r;
    r.uid = "u-1";
    r.isAgreePolicy = true;
    // Quotes, a backslash and a non-ASCII letter have to survive JSON escaping.
    r.username = "Zoë \"fast\" \\ runner";
    r.option_flag = 3;
    // This is far above 2^53, where a double no longer holds every whole number, so passing
    // through one would lose the final digits.
    r.day_later_ticks = 638'000'000'000'000'123;
    r.stage = 17;
    r.bonusPlayedLevel = 16;
    r.setCoinNum(1234);
    r.setRareCoinNum(1);
    // FindSkin adds an entry for an id it does not have. The two calls here leave two skins, a
    // count the round-trip test relies on.
    r.FindSkin(1).isOpen = true;
    r.FindSkin(7).isNew = true;
    r.FindGimmick(3).countStartStage = 9;
    r.chara_skinId = 7;
    r.prev_parameter_type = eParameter::Power;
    r.speed_level = 4;
    r.interstitialCount = 2;
    return r;
}

class SaveDataBaseTest : public SaveFixture {};

TEST_F(SaveDataBaseTest, FileNameIsTheBase64OfTheEncryptedNameAndStable) {
    for (std::string_view name : {"system", "welcome"}) {
        const std::string file = SaveDataBase::GetFilePath(name);
        const std::string encrypted = NUK::Aes::Encrypt(name).value();
        EXPECT_EQ(file, _dir.string() + "/m" + encrypted + ".dat");
        // One 16-byte block becomes 24 Base64 characters; with the leading m and .dat that makes
        // 29. A slash in the encrypted name would split the path and shorten this last part.
        EXPECT_EQ(std::filesystem::path(file).filename().string().size(), 29u);
        NUK::Aes::Unload();  // as on the next start: the settings are read again
        EXPECT_EQ(SaveDataBase::GetFilePath(name), file);
    }
    // A logical folder stays a folder; only the last component is obscured.
    EXPECT_EQ(SaveDataBase::GetFilePath("slot/system"),
              _dir.string() + "/slot/m" + NUK::Aes::Encrypt("system").value() + ".dat");
}

TEST_F(SaveDataBaseTest, ASlashInTheObscuredNameMakesASubFolder) {
    std::string name;
    // The slash is one of the 64 Base64 characters, so trying r0, r1 and so on finds a fitting
    // name. With a fixed key and IV the search ends at the same name on each run.
    for (int i = 0; name.empty(); ++i) {
        std::string candidate = "r" + std::to_string(i);
        if (NUK::Aes::Encrypt(candidate).value().find('/') != std::string::npos) name = candidate;
    }
    WelcomeBackSaveData record;
    record.in_stage = 5;
    // The save has to create the sub-folder itself, as nothing has made it before.
    EXPECT_EQ(record.SaveNow(name), eResult::Success);
    const std::string file = SaveDataBase::GetFilePath(name);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(file).parent_path()));
    EXPECT_NE(std::filesystem::path(file).parent_path(), _dir);
    WelcomeBackSaveData loaded;
    EXPECT_EQ(SaveDataBase::LoadNow(name, loaded), eResult::Success);
    EXPECT_EQ(loaded.in_stage, 5);
}

TEST_F(SaveDataBaseTest, SixteenByteJsonEncryptsToTwoBlocks) {
    TinyRecord tiny;
    ASSERT_EQ(tiny.ToBytes().size(), 16u);
    ASSERT_EQ(tiny.SaveNow("tiny"), eResult::Success);
    const std::string text = ReadText(SaveDataBase::GetFilePath("tiny"));
    // PKCS#7 always adds at least one byte, so 16 bytes of JSON gain a whole block of padding. The
    // resulting 32 bytes take 44 Base64 characters.
    EXPECT_EQ(text.size(), hd::Base64::EncodedSize(32));
    auto cipher = hd::Base64::Decode(text);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher.value().size(), 32u);
}

TEST_F(SaveDataBaseTest, RepeatedSavesAreByteIdenticalAndRoundTrip) {
    const SystemSaveData record = PlayedRecord();
    ASSERT_EQ(record.SaveNow("system"), eResult::Success);
    const std::string first = ReadText(SaveDataBase::GetFilePath("system"));
    ASSERT_EQ(record.SaveNow("system"), eResult::Success);
    // Equal bytes need the same IV for every save and a fixed order of fields; a random IV would
    // break this.
    EXPECT_EQ(ReadText(SaveDataBase::GetFilePath("system")), first);

    SystemSaveData loaded;
    ASSERT_EQ(SaveDataBase::LoadNow("system", loaded), eResult::Success);
    // Comparing the JSON covers all stored fields at once; fields that are not stored have to be
    // checked by hand, as below.
    EXPECT_EQ(hd::ToText(loaded.ToBytes()), hd::ToText(record.ToBytes()));
    EXPECT_EQ(loaded.username, record.username);
    EXPECT_EQ(loaded.coinNum(), 1234);
    ASSERT_EQ(loaded.skinList.size(), 2u);
    EXPECT_TRUE(loaded.skinList[0].isOpen);
    EXPECT_EQ(loaded.FindGimmick(3).countStartStage, 9);
    // Not stored: a loaded record has the default.
    EXPECT_EQ(loaded.prev_parameter_type, eParameter::None);
    EXPECT_EQ(hd::ToText(record.ToBytes()).find("prev_parameter_type"), std::string::npos);
}

TEST_F(SaveDataBaseTest, ParsingIgnoresUnknownKeysKeepsDefaultsAndRejectsWrongTypes) {
    struct Case {
        const char* json;
        bool ok;
        int stage;  // after the parse, over a record whose stage is 5
    } cases[] = {
        {R"({"stage":9,"futureField":[1,2]})", true, 9},
        {R"({})", true, 1},  // a fresh record: every field its default
        {R"({"skinList":null,"uid":null})", true, 1},
        {R"({"stage":"9"})", false, 5},
        {R"({"stage":9.5})", false, 5},
        {R"({"stage":4294967296})", false, 5},  // beyond 32 bits
        {R"({"stage":9,"isLosed":1})", false, 5},
        {R"({"skinList":[{"id":"x"}]})", false, 5},
        {R"({"skinList":{}})", false, 5},
        {R"([1,2])", false, 5},
        {R"({"stage":9)", false, 5},
        {R"({"stage":9,"later":[[[1]]]})", true, 9},  // an unknown field of a later version
        {R"({"stage":9,"extra":[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]})", false, 5},  // absurdly deep
    };
    // The record changes only when the whole text parses: in the isLosed case the valid stage 9
    // comes first, yet the stage stays 5. 4294967296 is 2^32, which would turn into 0 if cut to 32
    // bits. A null leaves the default and is no error.
    for (const Case& c : cases) {
        SystemSaveData data;
        data.stage = 5;
        // The last argument picks the starting point: false parses into a fresh record, so {}
        // resets the stage from 5 to 1, while true parses over the values already there.
        auto r = SaveDataBase::FromBytes(hd::AsBytes(c.json), data, false);
        EXPECT_EQ(static_cast<bool>(r), c.ok) << c.json << " " << r.error();
        EXPECT_EQ(data.stage, c.stage) << c.json;
    }
    // Over the existing record, missing keys keep its values rather than the defaults.
    SystemSaveData data;
    data.stage = 5;
    data.username = "kept";
    ASSERT_TRUE(SaveDataBase::FromBytes(hd::AsBytes(R"({"stage":6})"), data, true));
    EXPECT_EQ(data.stage, 6);
    EXPECT_EQ(data.username, "kept");
}

TEST_F(SaveDataBaseTest, ResultCodesOfTheFileOperations) {
    bool called = false;
    RunToEnd(
        SaveDataBase::Load<WelcomeBackSaveData>("welcome", [&](WelcomeBackSaveData&&) { called = true; }));
    // A missing file has its own result code and the callback does not run, so the caller's record
    // stays untouched.
    EXPECT_EQ(SaveDataBase::result(), eResult::FailedCausedNoData);
    EXPECT_FALSE(called);
    RunToEnd(SaveDataBase::FileDelete("welcome"));
    EXPECT_EQ(SaveDataBase::result(), eResult::FailedCausedNoData);

    WelcomeBackSaveData record;
    record.lastTicks = 42;
    RunToEnd(record.Save("welcome"));
    EXPECT_TRUE(SaveDataBase::isSuccess());
    WelcomeBackSaveData loaded;
    RunToEnd(
        SaveDataBase::Load<WelcomeBackSaveData>("welcome", [&](WelcomeBackSaveData&& r) { loaded = r; }));
    EXPECT_TRUE(SaveDataBase::isSuccess());
    EXPECT_EQ(loaded.lastTicks, 42);
    EXPECT_FALSE(SaveDataBase::isOnSave());

    WriteText(SaveDataBase::GetFilePath("welcome"), "garbage");
    // Set to 7 so that the 0 checked below can only come from the record handed to the callback.
    loaded.lastTicks = 7;
    RunToEnd(
        SaveDataBase::Load<WelcomeBackSaveData>("welcome", [&](WelcomeBackSaveData&& r) { loaded = r; }));
    EXPECT_EQ(SaveDataBase::result(), eResult::Failed);
    EXPECT_EQ(loaded.lastTicks, 0);  // a default record is handed over

    RunToEnd(SaveDataBase::FileDelete("welcome"));
    EXPECT_TRUE(SaveDataBase::isSuccess());
    EXPECT_FALSE(SaveDataBase::FileExists("welcome"));
    EXPECT_FALSE(
        std::filesystem::exists(SaveDataBase::GetBackupPath("welcome")));  // nothing to restore it from
    EXPECT_FALSE(SaveDataBase::isOnSave());

    // A folder or a pipe in the file's place is no missing file, but one that cannot be read.
    std::filesystem::create_directories(SaveDataBase::GetFilePath("welcome"));
    // Unlike a missing file, an unreadable one does run the callback, so the flag has to be
    // cleared first.
    called = false;
    RunToEnd(
        SaveDataBase::Load<WelcomeBackSaveData>("welcome", [&](WelcomeBackSaveData&&) { called = true; }));
    EXPECT_EQ(SaveDataBase::result(), eResult::Failed);
    EXPECT_TRUE(called);
    // mkfifo fails if its path already exists, so the folder has to go first.
    std::filesystem::remove_all(SaveDataBase::GetFilePath("welcome"));
    ASSERT_EQ(::mkfifo(SaveDataBase::GetFilePath("welcome").c_str(), 0600), 0);
    WelcomeBackSaveData from_pipe;
    // Opening a pipe for reading normally blocks until a writer appears, and there is none here.
    // The load has to recognise that this is not a regular file.
    EXPECT_EQ(SaveDataBase::LoadNow("welcome", from_pipe), eResult::Failed);  // and does not hang
}

TEST_F(SaveDataBaseTest, ASaveLeavesFileAndBackupCurrentAndKeepsUnreadableOnesAside) {
    WelcomeBackSaveData record;
    const std::string file = SaveDataBase::GetFilePath("welcome");
    const std::string backup = SaveDataBase::GetBackupPath("welcome");
    for (int stage : {1, 2}) {
        record.in_stage = stage;
        ASSERT_EQ(record.SaveNow("welcome"), eResult::Success);
        // After each save the backup equals the new file, not the one before it.
        EXPECT_EQ(ReadText(backup), ReadText(file)) << stage;
    }

    // With both copies damaged, the next save has to move each aside under its own .broken-1 name
    // before writing, so the old contents can still be examined.
    WriteText(file, "not a save");
    WriteText(backup, "not a backup");
    record.in_stage = 3;
    ASSERT_EQ(record.SaveNow("welcome"), eResult::Success);
    EXPECT_EQ(ReadText(file + ".broken-1"), "not a save");
    EXPECT_EQ(ReadText(backup + ".broken-1"), "not a backup");
    // The stored text lists the fields in a fixed order and includes those still at their default.
    EXPECT_EQ(StoredJson(file),
              R"({"lastTicks":0,"in_stage":3,"out_stage":0,"in_bonus_stage":0,"out_bonus_stage":0})");
    EXPECT_EQ(ReadText(backup), ReadText(file));
}

TEST_F(SaveDataBaseTest, AnEditorsByteOrderMarkOrFinalNewlineDoesNotBreakAFile) {
    WelcomeBackSaveData record;
    record.in_stage = 9;
    ASSERT_EQ(record.SaveNow("welcome"), eResult::Success);
    const std::string file = SaveDataBase::GetFilePath("welcome");
    const std::string saved = ReadText(file);
    // Saved text holds no white space itself, so a break at the end can only have been added later
    // and can be dropped without losing data.
    ASSERT_EQ(saved.find_first_of(" \t\r\n"), std::string::npos);  // written without them
    for (const std::string& edited : {saved + "\n", saved + "\r\n", saved + " \t\n\n", "\xEF\xBB\xBF" + saved,
                                      "\xEF\xBB\xBF" + saved + "\r\n"}) {
        WriteText(file, edited);
        WelcomeBackSaveData loaded;
        EXPECT_EQ(SaveDataBase::LoadNow("welcome", loaded), eResult::Success)
            << ::testing::PrintToString(edited);
        EXPECT_EQ(loaded.in_stage, 9);
    }
    // Marks anywhere else are still damage.
    for (const std::string& damaged :
         {"\n" + saved, saved.substr(0, 8) + "\n" + saved.substr(8), "\xEF\xBB" + saved}) {
        // The three cases are a line break in front, one in the middle of the text, and a byte
        // order mark cut to two of its three bytes.
        WriteText(file, damaged);
        WelcomeBackSaveData loaded;
        EXPECT_EQ(SaveDataBase::LoadNow("welcome", loaded), eResult::Failed)
            << ::testing::PrintToString(damaged);
    }
    ASSERT_EQ(record.SaveNow("welcome"), eResult::Success);
    // Saving over the damaged file restores the same text byte for byte.
    EXPECT_EQ(ReadText(file), saved);
}

// The stored file is standard AES-128-CBC + PKCS#7 in Base64: the openssl tool reads it with the
// deployment key and IV, and sees exactly the compact JSON of the record.
TEST_F(SaveDataBaseTest, TheOpensslToolDecryptsASavedRecord) {
    // A machine without the tool skips the test instead of failing it.
    if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl tool";
    SystemSaveData record;
    ASSERT_EQ(record.SaveNow("system"), eResult::Success);
    // The tool takes key and IV as hex, 32 digits for 16 bytes. Both strings have to equal those
    // the save code encrypts with, or the command fails.
    const std::string key = hd::Crypto::ToHex(hd::AsBytes("Hx4rQe9wTb2nYs6k"));
    const std::string iv = hd::Crypto::ToHex(hd::AsBytes("Mf3oKa8pVd1qWj5z"));
    const std::string out = (_dir / "plain.json").string();
    // The -A option reads the Base64 as a single line, which is how the file is written.
    const std::string command = "openssl enc -d -aes-128-cbc -K " + key + " -iv " + iv + " -base64 -A -in '" +
                                SaveDataBase::GetFilePath("system") + "' -out '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // This is the full default record. Adding, renaming or reordering a stored field, or changing
    // a default, changes this text and with it the format of the files.
    EXPECT_EQ(
        ReadText(out),
        R"({"uid":"","isAgreePolicy":false,"username":"Player1","firstLocalNoticed":true,)"
        R"("andFirstLocalNoticedID":0,"language":1,"option_flag":0,"last_login_day":0,"last_spin_day":0,)"
        R"("day_later_ticks":0,"adjustTrackedLevel":0,"stage":1,"bonusPlayedLevel":0,"allClearedLevel":0,)"
        R"("bonusPlayCount":0,"coin_num":0,"in_stage_coin_num":0,"rare_coin":0,"skinList":[],"chara_skinId":1,)"
        R"("speed_level":1,"power_level":1,"technique_level":1,"isLosed":false,"interstitialCount":0,)"
        R"("gimmickList":[]})");

    // And the obscured file name is the tool's encryption of the logical name.
    const std::string name_out = (_dir / "name.txt").string();
    // printf adds no line break, so exactly the six bytes of the name are encrypted; a trailing
    // newline would give a different file name.
    const std::string name_command = "printf system | openssl enc -aes-128-cbc -K " + key + " -iv " + iv +
                                     " -base64 -A -out '" + name_out + "'";
    ASSERT_EQ(std::system(name_command.c_str()), 0);
    EXPECT_EQ(SaveDataBase::GetFilePath("system"), _dir.string() + "/m" + ReadText(name_out) + ".dat");
}

}  // namespace
