#!/usr/bin/env bash
# scripts/run-fuzz.sh [SECONDS]   (CI runs it from .ci/run; 20 s by default)
# Builds every libFuzzer target with the "fuzz" preset (build-fuzz/) and runs them all at once,
# each for SECONDS seconds from a copy of its seed corpus in fuzz/corpus/, so that the
# committed corpus never changes. Fails when a target does not build, crashes, breaks one of its
# checks or finds an input that does; such an input is kept in build-fuzz/artifacts/.
# For long runs that keep what they find, see fuzz/run.sh.
set -euo pipefail
seconds=${1:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
targets=(record scanall password dates interval summary)
# Inputs longer than these only repeat what shorter ones reach (as in fuzz/run.sh).
declare -A max_len=([record]=1024 [scanall]=9000 [password]=4096 [dates]=64 [interval]=128
  [summary]=9000)

"$root/scripts/deps.sh" build fuzz
(cd "$root" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$(nproc)")

work=$(mktemp -d "${TMPDIR:-/tmp}/valutiva-fuzz-ci-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

declare -A pids
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  cp -R "$root/fuzz/corpus/$t/." "$work/$t/"
  "$build/fuzz/fuzz_$t" "$work/$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/fuzz_$t-" >"$work/$t.log" 2>&1 &
  pids[$t]=$!
done

status=0
for t in "${targets[@]}"; do
  if wait "${pids[$t]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$' ||
      echo "?")
    echo "fuzz_$t: ${seconds} s, $runs runs, no failure"
  else
    status=1
    echo "fuzz_$t FAILED; its log:" >&2
    grep -m1 -A30 'ERROR\|broken:\|deadly signal' "$work/$t.log" >&2 || tail -30 "$work/$t.log" >&2
  fi
done
exit $status
