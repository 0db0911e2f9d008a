#!/usr/bin/env bash
# The one list of the Debian packages that building, testing and checking Valutiva need.
#
#   scripts/deps.sh [GROUP...]          installs the missing packages of the groups
#   scripts/deps.sh --list [GROUP...]   prints the packages of the groups, one a line
#   scripts/deps.sh --tools [GROUP...]  prints the programs the groups' scripts and tests run
#   scripts/deps.sh --files [GROUP...]  prints the data files the groups' programs and tests read
#
# Groups: build (./run.sh), test (./test.sh), sanitize (./test-sanitize.sh), fuzz (fuzz/run.sh),
# check (the format and clang-tidy checks of .ci/run), all (every group, the default for --list, --tools and
# --files). Without a group: build and test.
# Packages are installed without recommends, so every package that is loaded must be named here
# or be pulled in by a named package's Depends; scripts/check-deps.sh keeps that true.
set -euo pipefail

declare -A packages tools files
# libqt6opengl6-dev: Qt Charts' CMake files need Qt6OpenGL's, which qt6-base-dev only recommends.
# fonts-liberation: the fonts of the printed documents and of the guide written by the build.
# qt6-translations-l10n: Qt's own texts (menus, print dialog) in Italian, loaded at start-up.
# qt6-l10n-tools: lrelease compiles the program's Italian for the texts Qt's catalogue lacks.
# libxlsxwriter-dev: the .xlsx exports; zlib1g-dev: its .pc file names libz, which it only recommends;
# libminizip-dev: the workbook's file, which the library writes through minizip, opened by our calls.
# libpq-dev: the archive on a PostgreSQL server.
packages[build]="cmake g++ make pkg-config qt6-base-dev libqt6opengl6-dev qt6-svg-dev
  qt6-charts-dev libsodium-dev fonts-liberation qt6-translations-l10n libxlsxwriter-dev
  zlib1g-dev libminizip-dev libpq-dev qt6-l10n-tools"
tools[build]="cmake g++ make pkg-config"
files[build]="/usr/share/qt6/translations/qtbase_it.qm /usr/lib/qt6/bin/lrelease"
# poppler-utils: pdftotext reads the guide and the printed PDFs back.
# sqlite3: the reference points of `valutiva-bench suite`.
# libreoffice-calc-nogui: soffice opens the exported .xlsx and CSV files to read them back.
# python3-pyatspi, at-spi2-core, dbus-daemon, xvfb: the screen-reader smoke test reads the program
# through the accessibility bus of a private D-Bus session on a virtual X display (Qt's bridge to
# the bus lives in its X platform); python3-gi, gir1.2-atspi-2.0: the grid test also listens to
# the bus's events and types keys through its registry; xdotool: the keyboard test gives the
# focus back to a window once a box over it closes, as a window manager would.
# postgresql: the tests of the archive on a server start a throwaway cluster of their own
# (initdb, pg_ctl, postgres and psql, which Debian keeps in /usr/lib/postgresql/VERSION/bin).
# util-linux: setpriv runs them as an unprivileged user when the tests run as root.
# openssl: the TLS cluster's CA and server certificate, made by the test.
packages[test]="poppler-utils sqlite3 libreoffice-calc-nogui python3-pyatspi python3-gi
  gir1.2-atspi-2.0 at-spi2-core dbus-daemon xvfb xdotool postgresql util-linux openssl"
tools[test]="pdftotext sqlite3 soffice dbus-run-session Xvfb xdotool setpriv openssl"
# The smoke test runs the system python3, the one that finds pyatspi.
files[test]="/usr/bin/python3 /usr/libexec/at-spi-bus-launcher
  /usr/lib/postgresql/*/bin/initdb /usr/lib/postgresql/*/bin/pg_ctl
  /usr/lib/postgresql/*/bin/postgres /usr/lib/postgresql/*/bin/psql"
# The sanitizer runtimes come with g++ (libasan, libubsan); named so the check follows them.
packages[sanitize]="g++"
tools[sanitize]="g++"
# Files are printed only when asked for (--files), when the tools that name them are installed.
files[sanitize]='$(g++ -print-file-name=libasan.so) $(g++ -print-file-name=libubsan.so)'
# clang's runtime libraries (libFuzzer, its sanitizers) are only recommended by clang.
packages[fuzz]="clang libclang-rt-14-dev llvm"
tools[fuzz]="clang++ llvm-symbolizer"
files[fuzz]='$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)
  $(clang++ -print-file-name=libclang_rt.asan-x86_64.a)
  $(clang++ -print-file-name=libclang_rt.ubsan_standalone-x86_64.a)'
# clang-format: the format check of CI (scripts/check-format.sh); clang-tidy: its checks of the
# code (scripts/check-tidy.sh), run in parallel by run-clang-tidy, which names clang-tidy-14.
packages[check]="clang-format clang-tidy"
tools[check]="clang-format clang-tidy run-clang-tidy clang-tidy-14"
files[check]=""
groups_all=(build test sanitize fuzz check)

mode=install
case "${1:-}" in
  --list) mode=list; shift ;;
  --tools) mode=tools; shift ;;
  --files) mode=files; shift ;;
esac
chosen=("$@")
if ((${#chosen[@]} == 0)); then
  if [ "$mode" = install ]; then chosen=(build test); else chosen=(all); fi
fi
if [ "${chosen[*]}" = all ]; then chosen=("${groups_all[@]}"); fi

selected=()
for g in "${chosen[@]}"; do
  [ -n "${packages[$g]+x}" ] || { echo "scripts/deps.sh: unknown group '$g'" >&2; exit 2; }
  if [ "$mode" = tools ]; then
    selected+=(${tools[$g]})
  elif [ "$mode" = files ]; then
    selected+=($(eval "echo ${files[$g]//$'\n'/ }" 2>/dev/null))
  else
    selected+=(${packages[$g]})
  fi
done
mapfile -t selected < <(printf '%s\n' ${selected[@]+"${selected[@]}"} | awk 'NF && !seen[$0]++')

if [ "$mode" != install ]; then
  ((${#selected[@]} == 0)) || printf '%s\n' "${selected[@]}"
  exit 0
fi

missing=()
for p in "${selected[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Run as root (or install them yourself): apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
