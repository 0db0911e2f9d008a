#!/usr/bin/env bash
# scripts/check-test-layers.sh [TESTS_DIR]
#
# The tests of the core (tests/core/...) link the core alone, so their files include only the
# core (core/...) and the headers of the tests themselves (support/..., or beside the test) that
# are core-only: headers that reach nothing of ui/ or app/, directly or through other test
# headers. Fails, naming each include that breaks the rule and what it reaches.
set -euo pipefail
tests=${1:-$(cd "$(dirname "$0")/../tests" && pwd)}
cd "$tests"

files=$(mktemp)
includes=$(mktemp)
report=$(mktemp)
trap 'rm -f "$files" "$includes" "$report"' EXIT
find . \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort >"$files"
# "file:line:included" for every quoted include.
grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' $(cat "$files") |
  sed -E 's/^([^:]+):([0-9]+):.*"([^"]+)"$/\1:\2:\3/' >"$includes" || true

awk -F: -v files="$files" '
  function dir(p) { if (p !~ /\//) return ""; sub(/\/[^\/]*$/, "", p); return p "/" }
  BEGIN { while ((getline f < files) > 0) known[f] = 1 }
  {
    n++; from[n] = $1; line[n] = $2; inc[n] = $3
    # An include names a test header beside the file first, then one under tests/.
    to[n] = known[dir($1) $3] ? dir($1) $3 : (known[$3] ? $3 : "")
    if (to[n] == "" && $3 ~ /^(ui|app)\//) if (!($1 in reaches)) reaches[$1] = $3
  }
  END {
    # What each test header reaches above the core, followed through the headers it includes.
    do {
      changed = 0
      for (i = 1; i <= n; i++)
        if (to[i] != "" && (to[i] in reaches) && !(from[i] in reaches)) {
          reaches[from[i]] = reaches[to[i]]; changed = 1
        }
    } while (changed)
    for (i = 1; i <= n; i++) {
      if (from[i] !~ /^core\//) continue
      if (to[i] == "" && inc[i] ~ /^(ui|app)\//)
        print "check-test-layers: " from[i] ":" line[i] " includes " inc[i] \
              ", which is above the core"
      else if (to[i] != "" && (to[i] in reaches))
        print "check-test-layers: " from[i] ":" line[i] " includes " inc[i] \
              ", which reaches " reaches[to[i]] " (a core test includes only core-only headers)"
    }
  }' "$includes" >"$report"

if [ -s "$report" ]; then
  cat "$report" >&2
  exit 1
fi
echo "check-test-layers: the tests of the core include only the core and core-only test headers"
