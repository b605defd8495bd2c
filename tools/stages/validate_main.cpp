// Checks every stage file of a folder; a broken stage fails with its name and the reasons:
//   StageValidator <stage folder> <settings file>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "StageValidator.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "level/stage/StageLayoutTypes.h"
#include "platform/content/LayoutLoader.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s stage-folder settings.json\n", argv[0]);
        return 2;
    }
    auto settings = GameSettings::LoadFile(argv[2]);
    // Layouts name their components by type string, so both registrations must come before the
    // first file is loaded.
    NUK::RegisterTweenLayoutTypes();
    RegisterStageLayoutTypes();
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(argv[1]))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting keeps the reports in the same order from run
    // to run.
    std::sort(files.begin(), files.end());
    int broken = 0;
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        hd::LayoutResult layout = hd::LayoutLoader::LoadFromText(text, name);
        std::vector<std::string> problems;
        // A layout that fails to load has no tree to check, so the loader's error is its only
        // problem. Searching backwards from position 0 matches only a prefix: Bonus_001 is checked
        // as a bonus stage, Stage_001 is not.
        if (!layout)
            problems.push_back(layout.error);
        else
            problems = stages::ValidateStage(*layout.root, name.rfind("Bonus_", 0) == 0, *settings);
        for (const std::string& p : problems)
            std::fprintf(stderr, "StageValidator: %s: %s\n", name.c_str(), p.c_str());
        // Counts stages, not problems: five problems in one file add 1.
        broken += problems.empty() ? 0 : 1;
    }
    // An empty folder fails, so a mistaken path does not pass as zero broken stages.
    if (files.empty()) {
        std::fprintf(stderr, "StageValidator: no stages in %s\n", argv[1]);
        return 1;
    }
    std::printf("StageValidator: %zu stages checked, %d broken\n", files.size(), broken);
    return broken == 0 ? 0 : 1;
}
