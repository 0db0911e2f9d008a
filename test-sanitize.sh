#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs
# every test under them. Any report (a memory error, a leak, undefined behaviour) ends the
# program that made it with an error, so the test fails: no report is tolerated.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build test sanitize
# -O1 keeps the instrumented tests quick without the compile time of -O2; -g1 is enough for
# file and line in a report.
cmake -S . -B build-asan -DVALUTIVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build build-asan -j "$(nproc)"
cd build-asan
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
