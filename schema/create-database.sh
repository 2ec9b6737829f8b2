#!/bin/sh
# Creates an empty register database at the given path from the scripts beside this file.
# Usage: create-database.sh PATH [ISQL]
set -eu
target=$1
isql=${2:-isql-fb}
here=$(cd "$(dirname "$0")" && pwd)
rm -f "$target"
{
    printf "create database '%s' page_size 8192 default character set UTF8 collation UNICODE;\n" "$target"
    cat "$here"/0*.sql
    # changes made since, each a script of its own
    for step in "$here"/steps/*.sql; do
        if [ -f "$step" ]; then cat "$step"; fi
    done
} | "$isql" -q -bail -ch UTF8 >/dev/null
