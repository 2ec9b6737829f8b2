#!/bin/sh
# Installs what is needed, builds, creates the demo database (once) and says where it is.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VIRDA_BUILD_DIR:-$root/build}
database=${VIRDA_DEMO_DB:-$root/demo/virda-demo.fdb}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ ! -f "$database" ]; then
    mkdir -p "$(dirname "$database")"
    "$build/schema/tools/virda-demodb" "$database"
fi
echo "Демонстрационная база данных: $database"
