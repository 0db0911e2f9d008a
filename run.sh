#!/usr/bin/env bash
# Installs what is missing, builds, installs into the portable folder ./Valutiva and starts it.
# The archive and the password file already in that folder are kept as they are.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target valutiva guide
cmake --install build --prefix "$PWD/Valutiva" >/dev/null
exec "$PWD/Valutiva/Valutiva"
