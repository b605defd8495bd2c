#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, "fuzz" preset) and fuzzes each for a bounded time.
#   scripts/fuzz.sh [seconds per harness, default 60] [harness ...]
# Harnesses run side by side, at most FUZZ_JOBS (default 4) at a time. New inputs collect in
# build/fuzz/fuzz/work/<harness>; a finding stops its harness and leaves a crash-* file there.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(BundleFuzzer NrbfFuzzer MasterDataJsonFuzzer MessageFuzzer HashListFuzzer SaveRecordFuzzer
    SettingsFuzzer LayoutFuzzer)
jobs="${FUZZ_JOBS:-4}"

./scripts/install-deps.sh test
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${harnesses[@]}"

out=build/fuzz/fuzz
status=0
run_one() {
    local name="$1" work="$out/work/$1"
    mkdir -p "$work"
    local seeds=("$out/seeds/$name")
    [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
    (cd "$work" && "../../$name" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 . "${seeds[@]/#/../../../../../}" \
        >"fuzz.log" 2>&1)
}
pids=()
names=()
for name in "${harnesses[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run_one "$name" &
    pids+=($!)
    names+=("$name")
done
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzz: ${names[$i]}: $(grep -E 'stat::number_of_executed_units' "$out/work/${names[$i]}/fuzz.log" | awk '{print $2}') runs in ${seconds}s, no finding"
    else
        echo "fuzz: ${names[$i]}: FINDING, see $out/work/${names[$i]}/fuzz.log"
        status=1
    fi
done
exit $status
