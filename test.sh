#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (CMake preset "default", or the one in
# VALUTIVA_PRESET: CI uses "ci"). Every preset treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")"
preset=${VALUTIVA_PRESET:-default}
scripts/deps.sh build test
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
ctest --preset "$preset" -j "$(nproc)"
