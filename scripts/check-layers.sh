#!/usr/bin/env bash
# scripts/check-layers.sh [SRC_DIR]
#
# The sources are in layers, lowest first, and the folders show them:
#   1 core/...              records, archive, rules, search, summaries, export, report layout
#   2 ui/widgets/           shared widgets and the seams to the world outside
#   3 ui/screens/ (files)   what the screens share: the registry through which they meet
#   4 ui/screens/<part>/    the screens of one part of the program
#   5 app/                  start-up, the screen registry, the desktop environment
# A file may include files of its own layer or of lower ones, never of a higher one; the screens
# of one part never include those of another (they meet through the registry); and the include
# graph between folders has no cycle. The archive's back-ends (core/archive/file/, the file;
# core/archive/server/, PostgreSQL) are reached through its interface, core/archive/SurveyArchive.h:
# only they and the factory, core/archive/SurveyArchive.cpp, include their headers, here and in
# tools/, bench/ and fuzz/ beside the sources (the tests may test a back-end directly). Fails,
# naming each include that breaks a rule.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../src" && pwd)}
cd "$src"

status=0
edges=$(mktemp)
report=$(mktemp)
trap 'rm -f "$edges" "$report"' EXIT
# "file:line:included" for every quoted include of a file that exists in the tree.
find . \( -name '*.h' -o -name '*.cpp' \) -printf '%P\n' | sort >"$edges.files"
grep -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' $(cat "$edges.files") |
  sed -E 's/^([^:]+):([0-9]+):.*"([^"]+)"$/\1:\2:\3/' |
  awk -F: -v edges="$edges" -v files="$edges.files" '
    function layer(p) {
      if (p ~ /^core\//) return 1
      if (p ~ /^ui\/widgets\//) return 2
      if (p ~ /^ui\/screens\/[^\/]+\//) return 4
      if (p ~ /^ui\/screens\//) return 3
      if (p ~ /^app\//) return 5
      return 0
    }
    function dir(p) { sub(/\/[^\/]*$/, "", p); return p }
    function part(p, a) { split(p, a, "/"); return a[3] }
    BEGIN { while ((getline f < files) > 0) {
        known[f] = 1
        if (!layer(f)) print "check-layers: " f " lies in no layer folder (core/, ui/widgets/, ui/screens/, app/)"
    } }
    known[$3] {
      from = layer($1); to = layer($3)
      if (!from || !to) next
      if (to > from) print "check-layers: " $1 ":" $2 " includes " $3 ", which is in a higher layer"
      if (from == 4 && to == 4 && part($1) != part($3))
        print "check-layers: " $1 ":" $2 " includes " $3 ", a screen of another part (go through the registry)"
      # The factory reaches down into the back-ends it makes; no other file of its folder may.
      if (dir($1) != dir($3) && $1 != "core/archive/SurveyArchive.cpp") print dir($3), dir($1) > edges
    }' >"$report"
rm -f "$edges.files"
if [ -s "$report" ]; then
  cat "$report" >&2
  status=1
fi
# "file:line:included" for every include of a back-end's header, from the sources and the
# programs beside them.
backends='^[[:space:]]*#[[:space:]]*include[[:space:]]*"core/archive/(file|server)/[^"]+"'
{
  grep -rn -o -E "$backends" --include='*.h' --include='*.cpp' . || true
  for other in tools bench fuzz; do
    [ -d "../$other" ] && (cd .. && grep -rn -o -E "$backends" --include='*.h' --include='*.cpp' "$other") || true
  done
} | sed -E 's/^(\.\/)?([^:]+):([0-9]+):.*"([^"]+)"$/\2:\3:\4/' |
  awk -F: '$1 !~ /^core\/archive\/(file|server)\// && $1 != "core/archive/SurveyArchive.cpp" {
    print "check-layers: " $1 ":" $2 " includes " $3 \
      ", a back-end of the archive (include core/archive/SurveyArchive.h)"
  }' >"$report"
if [ -s "$report" ]; then
  cat "$report" >&2
  status=1
fi
if ! sort -u "$edges" | tsort >/dev/null 2>"$report"; then
  echo "check-layers: the folders include each other in a cycle:" >&2
  grep -v 'input contains a loop' "$report" | sed 's/^tsort: /  /' >&2
  status=1
fi
((status == 0)) && echo "check-layers: every include keeps to the layers; no cycle between folders; the archive's back-ends behind its interface"
exit $status
