#!/bin/sh
# Creates an empty register database at the given path from the scripts beside this file:
# the 0*.sql scripts, then those in steps/.
# Usage: create-database.sh PATH [ISQL]
set -eu
target=$1
isql=${2:-isql-fb}
here=$(cd "$(dirname "$0")" && pwd)
rm -f "$target"
{
    printf "create database '%s' page_size 8192 default character set UTF8 collation UNICODE;\n" "$target"
    cat "$here"/0*.sql
    # the changes made since, each a script of its own, in name order
    for step in "$here"/steps/*.sql; do
        [ -f "$step" ] && cat "$step"
    done
} | "$isql" -q -bail -ch UTF8 >/dev/null
