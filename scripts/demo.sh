#!/bin/sh
# Installs what is needed, builds, creates the demo database (once), points the connection
# alias at it when no alias is set yet, and starts the client on it.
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

# The alias store of the connection (section "virda"), as the program reads it. An alias the
# user already has is left alone.
aliases=${XDG_CONFIG_HOME:-$HOME/.config}/FIBC_Software/Aliases.ini
has_database_name() {
    [ -f "$aliases" ] && awk '
        /^\[/ { section = ($0 == "[virda]") }
        section && /^Database%20Name[ \t]*=/ { found = 1 }
        END { exit found ? 0 : 1 }' "$aliases"
}
if has_database_name; then
    echo "Псевдоним подключения уже задан: $aliases (раздел virda)"
else
    mkdir -p "$(dirname "$aliases")"
    value=$(printf '%s' "$database" | sed 's/\\/\\\\/g; s/"/\\"/g')
    lines="Database%20Name=\"$value\"
user_name=SYSDBA"
    if [ -f "$aliases" ] && grep -q '^\[virda\]$' "$aliases"; then
        tmp=$(mktemp)
        awk -v lines="$lines" '{ print } $0 == "[virda]" { print lines }' "$aliases" >"$tmp"
        mv "$tmp" "$aliases"
    else
        [ -s "$aliases" ] && echo >>"$aliases"
        printf '[virda]\n%s\n' "$lines" >>"$aliases"
    fi
    echo "Псевдоним подключения записан: $aliases (раздел virda)"
fi

echo "Демонстрационная база данных: $database"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Нет графического экрана: клиент не запущен. Запуск: $build/bin/virda"
    exit 0
fi
cd "$root"
exec "$build/bin/virda"
