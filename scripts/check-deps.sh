#!/usr/bin/env bash
# scripts/check-deps.sh [BUILD_DIR] [--groups "GROUP..."] [--packages FILE]
#
# Fails when the build or the tests load something that a new Debian machine would not get from
# scripts/deps.sh. It takes every package configuration the configure step of BUILD_DIR loaded
# (the *_DIR entries of CMakeCache.txt, the .pc files of the pkg-config modules and the libraries
# they found), the programs the tests and scripts run (scripts/deps.sh --tools), the compiler
# runtimes of the sanitizer and fuzz builds and the data files they read (scripts/deps.sh
# --files) for the groups of scripts/deps.sh (all of them unless --groups says), finds the Debian
# package that owns each file, and names every file whose package is neither listed nor pulled in
# by a listed package through Depends/Pre-Depends alone.
#
# --packages FILE checks against the packages listed in FILE (one a line) instead of the list of
# scripts/deps.sh; the test of this check uses it to leave a package out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
list_file=
groups=all
while (($#)); do
  case "$1" in
    --groups) groups=${2:?--groups needs a list}; shift 2 ;;
    --packages) list_file=${2:?--packages needs a file}; shift 2 ;;
    *) build=$1; shift ;;
  esac
done
build=$(cd "$build" && pwd)
cache=$build/CMakeCache.txt
[ -f "$cache" ] || { echo "check-deps: no $cache; run the configure step first" >&2; exit 2; }

if [ -n "$list_file" ]; then
  mapfile -t listed < <(grep -v -E '^\s*(#|$)' "$list_file")
else
  mapfile -t listed < <("$root/scripts/deps.sh" --list $groups)
fi

# Every package that installing the list brings: the list and its Depends/Pre-Depends, recursively.
declare -A allowed
while read -r name; do
  name=${name#<}
  name=${name%>}
  allowed[${name%%:*}]=1
done < <(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${listed[@]}" | grep -v '^ ')

files=()
sources=()
add() {  # add FILE WHY
  files+=("$1")
  sources+=("$2")
}

# CMake packages: the configuration file in each *_DIR the configure step found.
while IFS='=' read -r key dir; do
  name=${key%%_DIR:*}
  [ -d "$dir" ] || continue
  case "$dir" in "$build"/* | "$root"/*) continue ;; esac
  config=
  for candidate in "$dir/${name}Config.cmake" "$dir/${name,,}-config.cmake"; do
    [ -f "$candidate" ] && { config=$candidate; break; }
  done
  [ -n "$config" ] || config=$(find "$dir" -maxdepth 1 -name '*[Cc]onfig.cmake' | head -n 1)
  [ -n "$config" ] && add "$config" "CMake package $name"
done < <(grep -E '^[A-Za-z0-9_]+_DIR:PATH=' "$cache")

# pkg-config modules, with the modules they require, and the libraries found through them.
modules=()
while IFS= read -r args; do
  IFS=';' read -r -a words <<<"${args#*=}"
  for w in "${words[@]}"; do
    case "$w" in
      REQUIRED | QUIET | IMPORTED_TARGET | GLOBAL | NO_CMAKE_PATH | NO_CMAKE_ENVIRONMENT_PATH) ;;
      *) modules+=("${w%%[<>=]*}") ;;
    esac
  done
done < <(grep -E '^__pkg_config_arguments_[A-Za-z0-9_]+:INTERNAL=' "$cache")
declare -A seen_module
while ((${#modules[@]})); do
  m=${modules[0]}
  modules=("${modules[@]:1}")
  [ -n "$m" ] && [ -z "${seen_module[$m]+x}" ] || continue
  seen_module[$m]=1
  pc=$(pkg-config --path "$m" 2>/dev/null) || { echo "check-deps: pkg-config knows no module $m" >&2; exit 1; }
  add "$pc" "pkg-config module $m"
  for r in $(pkg-config --print-requires --print-requires-private "$m" 2>/dev/null | awk '{print $1}'); do
    modules+=("$r")
  done
done
while IFS='=' read -r key lib; do
  [ -f "$lib" ] && add "$lib" "library ${key%%:*}"
done < <(grep -E '^pkgcfg_lib_[A-Za-z0-9_]+:FILEPATH=' "$cache")

# Programs the tests and scripts run, and the runtimes their compilers link in.
while read -r tool; do
  path=$(command -v "$tool" || true)
  if [ -z "$path" ]; then
    echo "check-deps: the program $tool is not installed (scripts/deps.sh --tools names it)" >&2
    exit 1
  fi
  add "$path" "program $tool"
done < <("$root/scripts/deps.sh" --tools $groups)
while read -r f; do
  [ -e "$f" ] || { echo "check-deps: $f is missing (scripts/deps.sh --files names it)" >&2; exit 1; }
  add "$f" "file read by the programs"
done < <("$root/scripts/deps.sh" --files $groups)

# Owners: the file as named and, through any links, the file itself. Links that no package owns
# (the alternatives in /etc/alternatives) are passed over; something along the way must be owned.
# One query for every path: each query reads the whole package database.
declare -A owners_of
queried=()
for f in "${files[@]}"; do queried+=("$f" "$(realpath "$f")"); done
while IFS= read -r line; do
  case "$line" in diversion* | *": "*": "*) continue ;; esac
  path=${line#*: }
  owners=$(echo "${line%%: *}" | sed 's/, /\n/g; s/:[a-z0-9_]*//g')
  owners_of[$path]=$owners
done < <(dpkg-query -S "${queried[@]}" 2>/dev/null || true)
status=0
for i in "${!files[@]}"; do
  f=${files[$i]}
  paths=("$f")
  real=$(realpath "$f")
  [ "$real" != "$f" ] && paths+=("$real")
  owned=0
  for p in "${paths[@]}"; do
    owners=${owners_of[$p]:-}
    [ -n "$owners" ] || continue
    owned=1
    ok=0
    for o in $owners; do [ -n "${allowed[$o]+x}" ] && ok=1; done
    if ((!ok)); then
      echo "check-deps: $p (${sources[$i]}) comes from $(echo $owners | tr ' ' ','), which scripts/deps.sh neither names nor pulls in through Depends" >&2
      status=1
    fi
  done
  if ((!owned)); then
    echo "check-deps: $f (${sources[$i]}) belongs to no Debian package" >&2
    status=1
  fi
done
if ((status == 0)); then
  echo "check-deps: ${#files[@]} files loaded by the build, the tests and the scripts all come from the package list"
fi
exit $status
