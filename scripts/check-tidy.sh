#!/usr/bin/env bash
# scripts/check-tidy.sh [BUILD_DIR]
#
# Runs clang-tidy, with the checks of .clang-tidy, over every C++ file of src/ and the headers of
# src/ they include, with the compile commands of BUILD_DIR (build/ unless given: the configure
# step writes compile_commands.json; the build must have run, for the files moc writes). Fails,
# printing the findings, on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
[ -f "$build/compile_commands.json" ] ||
  { echo "check-tidy: no $build/compile_commands.json; run the configure step first" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The compile commands are g++'s, which has sized deallocation on by default; clang 14 has not.
if ! run-clang-tidy -quiet -p "$build" -j "$(nproc)" -header-filter="^$root/src/" \
  -extra-arg=-fsized-deallocation "^$root/src/.*\.cpp$" >"$log" 2>&1; then
  grep -v -E '^(clang-tidy-[0-9]+ .* -quiet |[0-9]+ warnings? generated\.$|Suppressed [0-9]+ warnings)' \
    "$log" >&2
  echo "check-tidy: clang-tidy found the above in src/ (checks: .clang-tidy)" >&2
  exit 1
fi
echo "check-tidy: $(grep -c -E '^clang-tidy-[0-9]+ ' "$log") files of src/ pass the checks of .clang-tidy"
