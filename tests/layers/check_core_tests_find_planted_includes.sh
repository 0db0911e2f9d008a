#!/usr/bin/env bash
# The check of the core tests over a copy of the tests: as they are it passes; with one planted
# include of a header above the core, directly or through a test header, it fails and names the
# file, the include and what it reaches.
set -uo pipefail
root=$1
check=$root/scripts/check-test-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$root/tests" "$work/clean"
if ! "$check" "$work/clean" >"$work/out" 2>&1; then
  echo "FAIL: the tests as they are do not pass:"; cat "$work/out"; exit 1
fi

status=0
# file that gets the include | the include | what the check must say
while IFS='|' read -r file include expected; do
  rm -rf "$work/planted"
  cp -r "$root/tests" "$work/planted"
  printf '#include "%s"\n' "$include" >>"$work/planted/$file"
  if "$check" "$work/planted" >"$work/out" 2>&1; then
    echo "FAIL: $file including $include passes"; status=1; continue
  fi
  if ! grep -q -F "$expected" "$work/out"; then
    echo "FAIL: $file including $include: no \"$expected\" in:"; cat "$work/out"; status=1
  fi
done <<'CASES'
core/search/tst_quickfind.cpp|ui/widgets/Files.h|core/search/tst_quickfind.cpp:
core/record/tst_windows1252.cpp|app/ScreenRegistry.h|which is above the core
core/summary/tst_intervalcheck.cpp|support/TestEnvironment.h|which reaches ui/
core/export/tst_exportrows.cpp|support/TestScreens.h|which reaches app/ScreenRegistry.h
support/FindTestCards.h|support/RegisterReadBack.h|core/search/tst_cardline.cpp
core/archive/archive_appender.cpp|ui/widgets/Widgets.h|core/archive/archive_appender.cpp:
CASES
# A test outside core/ may include what it needs.
rm -rf "$work/planted"
cp -r "$root/tests" "$work/planted"
printf '#include "%s"\n' support/TestScreens.h >>"$work/planted/ui/widgets/tst_entryfields.cpp"
if ! "$check" "$work/planted" >"$work/out" 2>&1; then
  echo "FAIL: a widget test including support/TestScreens.h is refused:"; cat "$work/out"; status=1
fi
exit $status
