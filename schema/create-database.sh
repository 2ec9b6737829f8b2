#!/bin/sh
# Creates an empty register database at the given path from the scripts beside this file:
# the baseline, the table of versions, then every numbered step of steps/ in order, each in
# one transaction with its version recorded in it, as virda-dbupgrade applies them.
# Usage: create-database.sh [--baseline] PATH [ISQL]
#   --baseline  the baseline alone, without the table of versions (a database as the
#               association kept it before versions were recorded)
set -eu
baseline_only=
if [ "${1:-}" = --baseline ]; then
    baseline_only=1
    shift
fi
target=$1
isql=${2:-isql-fb}
here=$(cd "$(dirname "$0")" && pwd)
rm -f "$target"
{
    printf "create database '%s' page_size 8192 default character set UTF8 collation UNICODE;\n" "$target"
    cat "$here/baseline.sql"
    if [ -z "$baseline_only" ]; then
        cat "$here/versions.sql"
        printf "commit;\ninsert into SCHEMA_VERSION (VERSION, NAME) values (1, 'baseline');\ncommit;\n"
        printf "set autoddl off;\n"
        for step in "$here"/steps/[0-9][0-9][0-9]-*.sql; do
            name=$(basename "$step" .sql)
            cat "$step"
            printf "\ninsert into SCHEMA_VERSION (VERSION, NAME) values (%d, '%s');\ncommit;\n" \
                "$(echo "${name%%-*}" | sed 's/^0*//')" "${name#*-}"
        done
    fi
} | "$isql" -q -bail -ch UTF8 >/dev/null
