#!/bin/sh
# Installs what is needed, builds, and runs every test.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VIRDA_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
