#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ (CMake
# preset "sanitize") and runs every test under them. Any report (a memory error, a leak,
# undefined behaviour) ends the program that made it with an error, so the test fails: no report
# is tolerated.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build test sanitize
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(nproc)"
ctest --preset sanitize -j "$(nproc)"
