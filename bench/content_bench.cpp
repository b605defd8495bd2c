// Decoding the shipped content: the largest table in its JSON and binary forms, the message file,
// and the boot's whole load of messages and tables on a headless engine.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "data/masterdata/MasterDataCodec.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_StageData.h"
#include "framework/message/MessageManager.h"
#include "framework/routine/Co.h"
#include "platform/app/Engine.h"
#include "platform/io/Paths.h"

namespace {

// Opens in binary mode so the string holds the file's exact bytes, which the throughput figures
// below are computed from. A file that cannot be opened gives an empty string rather than an
// error.
std::string Read(const std::string& relative) {
    std::ifstream in(std::string(HORDEDASH_SOURCE_ASSETS) + "/resources/AssetBundles/InApp/" + relative,
                     std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void BM_StageTableFromJson(benchmark::State& state) {
    // Read once ahead of the loop, so the timing covers parsing and not disk access.
    const std::string text = Read("Parameter/stage_data.json");
    for (auto _ : state) benchmark::DoNotOptimize(masterdata_codec::DecodeJson<MasterData_StageData>(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StageTableFromJson);

void BM_StageTableFromBinary(benchmark::State& state) {
    auto table = masterdata_codec::DecodeJson<MasterData_StageData>(Read("Parameter/stage_data.json"));
    // The binary input is made here by re-encoding the table decoded from JSON, so both benchmarks
    // decode the same rows.
    const std::string bytes = masterdata_codec::EncodeBinary(*table.value());
    for (auto _ : state)
        benchmark::DoNotOptimize(masterdata_codec::DecodeBinary<MasterData_StageData>(bytes));
    // Counts binary bytes, not JSON bytes: to compare the two forms use time per iteration, since
    // bytes per second divides by different sizes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_StageTableFromBinary);

void BM_MessageFile(benchmark::State& state) {
    const std::string text = Read("Message/US_msg_game.txt");
    for (auto _ : state) {
        // A new map each pass, so every iteration pays for its inserts and growth as a first load
        // does.
        absl::flat_hash_map<int, std::string> table;
        NUK::MessageManager::ConvertMessageData(text, table);
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_MessageFile);

// Frames and time for the boot's loads from the resource tree (one asset request a frame).
void BM_LoadMessagesAndTables(benchmark::State& state) {
    hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    int64_t frames = 0;
    for (auto _ : state) {
        // Built and destroyed inside the timed loop, so engine setup and teardown count towards
        // the result.
        hd::Engine engine;
        NUK::MessageManager::instance()->LoadAll();
        MasterDataManager* master = MasterDataManager::instance();
        NUK::Co::Run(master->LoadAll(), NUK::Co::eType::Update, master->gameObject());
        int n = 0;
        // Steps frames until both loads finish; the cap of 1000 ends the wait if one never does,
        // and the counter then shows 1000 for that pass.
        while ((NUK::MessageManager::instance()->isLoading() || master->isLoading()) && n < 1000) {
            engine.StepFrame();
            ++n;
        }
        frames += n;
    }
    // Averaged over iterations: three passes of 12 frames add up to 36 and report 12.
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadMessagesAndTables)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
