#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: unit tests, then the headless smoke runs.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc)"
ctest --preset debug -j "$(nproc)"
./scripts/smoke.sh build/debug/hordedash
