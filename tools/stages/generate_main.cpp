// Writes every stage of the game as a layout file:
//   StageGenerator <output folder> <bonus-level table (JSON)>
// Stage_001 ... Stage_099, and Bonus_001 up to the highest bonus level the table names.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "StageGenerator.h"
#include "StageWriter.h"
#include "data/masterdata/MasterDataCodec.h"
#include "data/masterdata/MasterData_BonusLevelData.h"

namespace fs = std::filesystem;

namespace {

// Replaces a file of the same name. Binary mode keeps the newline a single byte on every platform.
bool Write(const fs::path& folder, const stages::StagePlan& plan) {
    std::ofstream out(folder / (plan.name + ".json"), std::ios::binary);
    out << stages::WriteStage(plan);
    // A failed open leaves the stream in a failed state and turns the output into a no-op, so this
    // one test after it is enough to notice.
    if (out) return true;
    std::fprintf(stderr, "StageGenerator: cannot write %s\n", (folder / plan.name).string().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s output-folder bonus-level-table.json\n", argv[0]);
        return 2;
    }
    std::ifstream table_file(argv[2], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(table_file)), std::istreambuf_iterator<char>());
    auto table = masterdata_codec::DecodeJson<MasterData_BonusLevelData>(text);
    // Reading through stream buffer iterators does not touch the stream's state, so a false
    // table_file here means the file could not be opened.
    if (!table_file || !table) {
        std::fprintf(stderr, "StageGenerator: %s: %s\n", argv[2],
                     table ? "cannot be read" : table.error().c_str());
        return 1;
    }
    // Only the highest level counts: rows for levels 1 and 5 give five bonus stages, and an empty
    // table gives none.
    int bonus_count = 0;
    for (const auto& row : table.value()->bonusLevelData)
        bonus_count = std::max(bonus_count, row.bonus_level);

    const fs::path folder(argv[1]);
    fs::create_directories(folder);
    // The first failed write ends the run with 1, and files already written stay in the folder.
    for (int n = 1; n <= stages::kStageCount; ++n)
        if (!Write(folder, stages::GenerateStage(n))) return 1;
    for (int n = 1; n <= bonus_count; ++n)
        if (!Write(folder, stages::GenerateBonus(n))) return 1;
    std::printf("StageGenerator: %d stages and %d bonus stages in %s\n", stages::kStageCount, bonus_count,
                folder.string().c_str());
    return 0;
}
