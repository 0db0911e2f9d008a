#!/usr/bin/env bash
# fuzz/run.sh SECONDS [TARGET...]
# Builds the libFuzzer targets with clang++ (-fsanitize=fuzzer,address,undefined) into
# build-fuzz/ (CMake preset "fuzz") and runs each for SECONDS seconds, starting from its seed corpus in fuzz/corpus/.
# New inputs that reach new code are kept in build-fuzz/corpus/, never in the repository; an
# input that breaks a target is written to build-fuzz/artifacts/ and the script fails.
# Replay one input with: build-fuzz/fuzz/fuzz_<target> FILE
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(record scanall password dates interval summary)
fi

"$root/scripts/deps.sh" build fuzz
(cd "$root" && cmake --preset fuzz >/dev/null &&
  cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}")

# Inputs longer than these only repeat what shorter ones reach.
declare -A max_len=([record]=1024 [scanall]=9000 [password]=4096 [dates]=64 [interval]=128
  [summary]=9000)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/artifacts"
status=0
summary=()
for t in "${targets[@]}"; do
  work=$build/corpus/$t
  mkdir -p "$work"
  log=$build/fuzz_$t.log
  before=$(find "$build/artifacts" -name "fuzz_$t-*" | wc -l)
  echo "== fuzz_$t: ${seconds} s"
  set +e
  "$build/fuzz/fuzz_$t" "$work" "$root/fuzz/corpus/$t" \
    -max_total_time="$seconds" -max_len="${max_len[$t]:-4096}" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/fuzz_$t-" >"$log" 2>&1
  rc=$?
  set -e
  after=$(find "$build/artifacts" -name "fuzz_$t-*" | wc -l)
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  found=$((after - before))
  summary+=("fuzz_$t: ${seconds} s, ${runs} runs, coverage ${cov}, $found new failing inputs")
  if ((rc != 0 || found > 0)); then
    status=1
    echo "fuzz_$t FAILED (exit $rc); see $log" >&2
    grep -m1 -A20 'ERROR\|broken:' "$log" >&2 || tail -20 "$log" >&2
  fi
done
printf '%s\n' "${summary[@]}"
exit $status
