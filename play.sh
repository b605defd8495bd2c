#!/usr/bin/env bash
# Installs what is missing, builds the release preset and runs the game with the given switches.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target hordedash
exec ./build/release/hordedash "$@"
