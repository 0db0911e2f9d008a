#!/usr/bin/env bash
# The layer check over a copy of the sources and the programs beside them (tools/, bench/,
# fuzz/): as they are it passes; with one planted include that breaks a rule it fails and names
# the file and the include (or the folders of the cycle).
set -uo pipefail
root=$1
check=$root/scripts/check-layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy() {
  mkdir -p "$1"
  for folder in src tools bench fuzz; do cp -r "$root/$folder" "$1/"; done
}
copy "$work/clean"
if ! "$check" "$work/clean/src" >"$work/out" 2>&1; then
  echo "FAIL: the sources as they are do not pass:"; cat "$work/out"; exit 1
fi

status=0
# file that gets the include (from src/) | the include | what the check must say
while IFS='|' read -r file include expected; do
  rm -rf "$work/planted"
  copy "$work/planted"
  printf '#include "%s"\n' "$include" >>"$work/planted/src/$file"
  if "$check" "$work/planted/src" >"$work/out" 2>&1; then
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
core/safety/Backups.cpp|core/archive/file/ArchivioSondaggi.h|core/safety/Backups.cpp:
core/export/CardSource.h|core/archive/server/ServerArchive.h|a back-end of the archive
core/archive/ArchiveScan.h|core/archive/file/ArchiveJournal.h|core/archive/ArchiveScan.h:
ui/widgets/Files.h|core/archive/server/ConnectionString.h|a back-end of the archive
../tools/archive/main.cpp|core/archive/file/ArchivioSondaggi.h|tools/archive/main.cpp:
../bench/Suite.cpp|core/archive/server/ServerArchive.h|bench/Suite.cpp:
../fuzz/fuzz_record.cpp|core/archive/file/ArchivioSondaggi.h|fuzz/fuzz_record.cpp:
CASES
exit $status
