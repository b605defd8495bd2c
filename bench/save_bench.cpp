// One save and one load of a progress record holding 200 skins: encryption, the atomic write with
// its fsyncs and read-back check, the backup, and the decrypting parse.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "data/save/SystemSaveData.h"
#include "framework/cipher/Aes.h"
#include "platform/io/Paths.h"

namespace {

// Both benchmarks keep their files in a temporary folder named after the process id. SaveDir
// creates it, makes it the persistent data path and removes it with its contents on destruction,
// so it has to be the first local: SaveNow, GetFilePath and LoadNow run after the path is set. The
// save loop writes one record again and again, while the load loop reads back a file written once
// before timing starts.
struct SaveDir {
    SaveDir() {
        path = std::filesystem::temp_directory_path() / ("save_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        hd::Paths::SetPersistentDataPath(path.string());
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    }
    ~SaveDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

SystemSaveData RecordWith200Skins() {
    SystemSaveData record;
    for (int id = 1; id <= 200; ++id) {
        SaveData_Skin& skin = record.FindSkin(id);
        // Ids 3, 6 up to 198 are open (66 skins) and ids 7, 14 up to 196 are new (28), so id 21 is
        // both.
        skin.isOpen = id % 3 == 0;
        skin.isNew = id % 7 == 0;
    }
    for (int id = 1; id <= 8; ++id) record.FindGimmick(id).countStartStage = id * 4;
    record.setCoinNum(4321);
    return record;
}

void BM_SaveRecordWith200Skins(benchmark::State& state) {
    SaveDir dir;
    SystemSaveData record = RecordWith200Skins();
    int stage = 0;
    for (auto _ : state) {
        record.stage = ++stage % 2 + 1;  // alternate so every save also refreshes the backup
        if (record.SaveNow("system") != SaveDataBase::eResult::Success) state.SkipWithError("save failed");
    }
    // Taken while dir still exists, and describes the file left by the last save.
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(SaveDataBase::GetFilePath("system")));
}
BENCHMARK(BM_SaveRecordWith200Skins)->Unit(benchmark::kMicrosecond);

void BM_LoadRecordWith200Skins(benchmark::State& state) {
    SaveDir dir;
    if (RecordWith200Skins().SaveNow("system") != SaveDataBase::eResult::Success)
        state.SkipWithError("save failed");
    for (auto _ : state) {
        // A fresh record for each pass, so no load starts from the lists of the one before; its
        // construction and destruction are timed too.
        SystemSaveData loaded;
        if (SaveDataBase::LoadNow("system", loaded) != SaveDataBase::eResult::Success)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.skinList.size());
    }
}
BENCHMARK(BM_LoadRecordWith200Skins)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
