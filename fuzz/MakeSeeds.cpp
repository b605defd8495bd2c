// Writes the seed inputs of the binary readers (NRBF streams, bundle files) with our own writers,
// so no binary file is kept in the repository. Usage: MakeSeeds <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/masterdata/MasterDataCodec.h"
#include "data/masterdata/MasterData_DailySpin.h"
#include "data/masterdata/MasterData_StageData.h"
#include "platform/content/AssetBundle.h"

namespace {

bool Put(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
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
    stages.stageData.push_back({2, 1.1f, -4, 2, -4, 2, -4, 2, -1, 1, -1, 1, -1, 1, "st002in", "st001out"});
    MasterData_DailySpin spin;
    spin.dailySpin.push_back({1, {0, 0, 0}, {2, 3, 5}, {50, 30, 20}, {8, 7, 5}});
    const std::string stage_bytes = masterdata_codec::EncodeBinary(stages);
    bool ok = Put(root / "NrbfFuzzer" / "stage_data.bin", stage_bytes) &&
              Put(root / "NrbfFuzzer" / "daily_spin.bin", masterdata_codec::EncodeBinary(spin)) &&
              Put(root / "NrbfFuzzer" / "empty_table.bin", masterdata_codec::EncodeBinary(MasterData_StageData{}));
    ok = ok && Put(root / "BundleFuzzer" / "two_entries.bin",
                   hd::AssetBundle::Write({{"US_msg_game", "text", "1|Hello\n2|World"}, {"stage_data", "text", stage_bytes}}));
    ok = ok && Put(root / "BundleFuzzer" / "no_entries.bin", hd::AssetBundle::Write({}));
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the seeds under %s\n", argv[0], root.c_str());
        return 1;
    }
    return 0;
}
