#!/usr/bin/env bash
# The layer check over a copy of the sources: as they are it passes; with one planted include
# that breaks a rule it fails and names the file and the include (or the folders of the cycle).
set -uo pipefail
root=$1
check=$root/scripts/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r "$root/src" "$work/clean"
if ! "$check" "$work/clean" >"$work/out" 2>&1; then
  echo "FAIL: the sources as they are do not pass:"; cat "$work/out"; exit 1
fi

status=0
# file that gets the include | the include | what the check must say
while IFS='|' read -r file include expected; do
  rm -rf "$work/planted"
  cp -r "$root/src" "$work/planted"
  printf '#include "%s"\n' "$include" >>"$work/planted/$file"
  if "$check" "$work/planted" >"$work/out" 2>&1; then
    echo "FAIL: $file including $include passes"; status=1; continue
  fi
  if ! grep -q -F "$expected" "$work/out"; then
    echo "FAIL: $file including $include: no \"$expected\" in:"; cat "$work/out"; status=1
  fi
done <<'CASES'
core/record/TextRules.cpp|ui/widgets/Widgets.h|core/record/TextRules.cpp:
core/summary/SummaryBuilder.h|ui/screens/indices/SummaryScreen.h|which is in a higher layer
ui/widgets/Widgets.cpp|app/ScreenRegistry.h|which is in a higher layer
ui/screens/ScreenLinks.cpp|ui/screens/register/frmSondaggi.h|which is in a higher layer
ui/screens/lists/frmTrovaChiamate.cpp|ui/screens/register/frmSondaggi.h|a screen of another part
core/record/TextRules.cpp|core/search/CardLine.h|cycle
CASES
exit $status
