// Writes the seed inputs of the binary readers (NRBF streams, bundle files) and of the save
// records with our own writers, so no binary file is kept in the repository and the records'
// seeds follow their fields. Usage: MakeSeeds <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/masterdata/MasterDataCodec.h"
#include "data/masterdata/MasterData_DailySpin.h"
#include "data/masterdata/MasterData_StageData.h"
#include "data/save/SystemSaveData.h"
#include "data/save/WelcomeBackSaveData.h"
#include "platform/content/AssetBundle.h"

namespace {

// The tables, bundles and records are encoded in memory, and Put writes each one into a subfolder
// named after the harness that reads it, creating the folder when needed. The results are chained
// through ok with &&, so the first failed write skips all later ones and leads to exit code 1.
bool Put(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    // A file that could not be opened leaves the stream failed through the write, so it gives
    // false here.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root(argv[1]);
    MasterData_StageData stages;
    stages.stageData.push_back({1, 1.0f, -5, 0, -5, 0, -5, 0, -2, 0, -2, 0, -2, 0, "st001in", "st001out"});
    // Differs from the first row in every number but repeats "st001out", so the table holds both
    // distinct and repeated strings.
    stages.stageData.push_back({2, 1.1f, -4, 2, -4, 2, -4, 2, -1, 1, -1, 1, -1, 1, "st002in", "st001out"});
    MasterData_DailySpin spin;
    // A row made of three-element lists, a shape the stage rows do not have.
    spin.dailySpin.push_back({1, {0, 0, 0}, {2, 3, 5}, {50, 30, 20}, {8, 7, 5}});
    const std::string stage_bytes = masterdata_codec::EncodeBinary(stages);
    bool ok = Put(root / "NrbfFuzzer" / "stage_data.bin", stage_bytes) &&
              Put(root / "NrbfFuzzer" / "daily_spin.bin", masterdata_codec::EncodeBinary(spin)) &&
              Put(root / "NrbfFuzzer" / "empty_table.bin", masterdata_codec::EncodeBinary(MasterData_StageData{}));
    // The second entry carries the encoded stage table under the type "text", beside an entry that
    // really is text.
    ok = ok && Put(root / "BundleFuzzer" / "two_entries.bin",
                   hd::AssetBundle::Write({{"US_msg_game", "text", "1|Hello\n2|World"}, {"stage_data", "text", stage_bytes}}));
    ok = ok && Put(root / "BundleFuzzer" / "no_entries.bin", hd::AssetBundle::Write({}));

    SystemSaveData progress;
    // Runs before the fields are set, so the values below go into a record already prepared as
    // after a load and are not touched by that step.
    progress.OnLoaded();
    progress.stage = 7;
    progress.setCoinNum(1234);
    progress.FindSkin(3).isOpen = true;
    progress.FindGimmick(2).isOpen = true;
    WelcomeBackSaveData welcome;
    welcome.lastTicks = 638000000000000000;
    welcome.in_stage = 7;
    // The empty record is written just as constructed, without OnLoaded, unlike the filled one.
    // ToBytes gives the unencrypted form, which is what the harness parses.
    ok = ok && Put(root / "SaveRecordFuzzer" / "empty_progress.json", hd::ToText(SystemSaveData{}.ToBytes())) &&
         Put(root / "SaveRecordFuzzer" / "progress.json", hd::ToText(progress.ToBytes())) &&
         Put(root / "SaveRecordFuzzer" / "welcome_back.json", hd::ToText(welcome.ToBytes()));
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the seeds under %s\n", argv[0], root.c_str());
        return 1;
    }
    return 0;
}
