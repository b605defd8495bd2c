#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs the game with the given switches.
# Only the game writes to standard output (its --events - stream, --help); the rest goes to
# standard error, so `./play.sh --events - | jq` reads nothing but events.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh play >&2
# Playing needs neither the test nor the benchmark libraries.
cmake --preset release -DHORDEDASH_BUILD_TESTS=OFF -DHORDEDASH_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target hordedash >&2
exec ./build/release/hordedash "$@"
