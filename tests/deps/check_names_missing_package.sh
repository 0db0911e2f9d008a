#!/usr/bin/env bash
# The dependency check against the package list of the build and test groups, whole and with one
# needed package left out at a time: whole it passes; each time a package is missing it fails and
# names a file that package brings and the package itself.
set -uo pipefail
root=$1
build=$2
groups="build test"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/scripts/deps.sh" --list $groups >"$work/whole"

if ! "$root/scripts/check-deps.sh" "$build" --groups "$groups" --packages "$work/whole" \
  >"$work/out" 2>&1; then
  echo "FAIL: the whole list does not pass:"; cat "$work/out"; exit 1
fi

status=0
# package left out | a file it brings that the check must name
while read -r package file; do
  grep -v -x -F "$package" "$work/whole" >"$work/list"
  if "$root/scripts/check-deps.sh" "$build" --groups "$groups" --packages "$work/list" \
    >"$work/out" 2>&1; then
    echo "FAIL: without $package the check passes"; status=1; continue
  fi
  if ! grep -F "$file" "$work/out" | grep -q -F "$package"; then
    echo "FAIL: without $package the check does not name $file and $package:"; cat "$work/out"
    status=1
  fi
done <<'CASES'
libqt6opengl6-dev Qt6OpenGLConfig.cmake
qt6-charts-dev Qt6ChartsConfig.cmake
libsodium-dev libsodium.pc
poppler-utils /usr/bin/pdftotext
CASES
exit $status
