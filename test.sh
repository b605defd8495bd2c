#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: unit tests, then the headless smoke runs.
#   ./test.sh            debug build
#   ./test.sh --asan     the same under the address and undefined-behaviour sanitizers
#   ./test.sh --tsan     the same under the thread sanitizer
set -euo pipefail
cd "$(dirname "$0")"
preset=debug
case "${1:-}" in
    "") ;;
    --asan) preset=asan ;;
    --tsan) preset=tsan ;;
    *) echo "usage: $0 [--asan | --tsan]" >&2; exit 2 ;;
esac
./scripts/install-deps.sh test
# Warnings fail the build here, as in CI; a plain `cmake --preset` build only reports them.
cmake --preset "$preset" -DHORDEDASH_WERROR=ON >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
./scripts/smoke.sh "build/$preset/hordedash"
