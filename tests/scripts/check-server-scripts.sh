#!/bin/bash
# The trial server's scripts against a real Firebird server in a folder of its own: the server
# listens on 127.0.0.1 only, "start" refuses a port another program holds, "stop" signals no
# process it did not start and waits for the end of the one it did, and add-user.sh refuses an
# existing login, a login named like a role and SYSDBA.
#
#   check-server-scripts.sh ROOT TEMPLATE_DB
set -euo pipefail
root=$1
template=$2
work=$(mktemp -d)
export VIRDA_SERVER_DIR=$work/server
others=()
cleanup() {
    "$root/scripts/server.sh" stop >/dev/null 2>&1 || true
    for pid in "${others[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

free_port() {
    local port
    for port in $(shuf -i 20000-40000 -n 50); do
        if [ -z "$(ss -Hltn "sport = :$port")" ]; then
            echo "$port"
            return
        fi
    done
    fail "no free port"
}

# the register database is there already: the script makes no demo data and builds nothing
mkdir -p "$VIRDA_SERVER_DIR"
cp "$template" "$VIRDA_SERVER_DIR/virda.fdb"

# a port that another program holds is refused, not taken for the server
busy=$(free_port)
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(); time.sleep(300)' "$busy" &
others+=($!)
for attempt in $(seq 50); do [ -n "$(ss -Hltn "sport = :$busy")" ] && break; sleep 0.1; done
if out=$("$root/scripts/server.sh" start "$busy" 2>&1); then
    fail "start on a busy port succeeded: $out"
fi
grep -q "уже занят" <<<"$out" || fail "no word of the busy port: $out"
[ ! -f "$VIRDA_SERVER_DIR/server.pid" ] || fail "a pid file after a refused start"

port=$(free_port)
"$root/scripts/server.sh" start "$port" >"$work/start.log" 2>&1 || fail "start: $(cat "$work/start.log")"
listening=$(ss -Hltn "sport = :$port" | awk '{ print $4 }')
[ "$listening" = "127.0.0.1:$port" ] || fail "the server listens on: $listening"
read -r server started <"$VIRDA_SERVER_DIR/server.pid"
[ "$(readlink "/proc/$server/exe")" = /usr/sbin/firebird ] || fail "server.pid does not name the server"

# logins
export ISC_USER=SYSDBA
ISC_PASSWORD=$(cat "$VIRDA_SERVER_DIR/sysdba.password")
export ISC_PASSWORD
database="localhost/$port:virda"
printf 'first-Secret\n' >"$work/first"
printf 'second-Secret\n' >"$work/second"
chmod 600 "$work/first" "$work/second"
add() {
    "$root/scripts/add-user.sh" --database "$database" "$@"
}
add --password-file "$work/first" sidorova VIRDA_READER >/dev/null || fail "a new login refused"
if out=$(add --password-file "$work/second" SIDOROVA VIRDA_STAFF 2>&1); then
    fail "an existing login was created again: $out"
fi
grep -q "уже есть" <<<"$out" || fail "no word of the existing login: $out"
# the first password still opens the database, the second does not
logs_in() {
    local answer
    answer=$(printf 'select current_user from rdb$database;\n' |
        ISC_USER=SIDOROVA ISC_PASSWORD=$(cat "$1") isql-fb -q "$database" 2>&1) || true
    grep -q SIDOROVA <<<"$answer"
}
logs_in "$work/first" || fail "the first password no longer works"
if logs_in "$work/second"; then fail "the password was replaced"; fi
add --reset-password --password-file "$work/second" SIDOROVA VIRDA_STAFF >/dev/null ||
    fail "--reset-password refused"
logs_in "$work/second" || fail "--reset-password did not set the password"
for name in VIRDA_STAFF virda_bookkeeper; do
    if out=$(add --password-file "$work/first" "$name" VIRDA_READER 2>&1); then
        fail "a login named like a role: $name"
    fi
    grep -q "имя роли" <<<"$out" || fail "no word of the role name: $out"
done
if out=$(add --password-file "$work/first" sysdba VIRDA_READER 2>&1); then
    fail "SYSDBA accepted"
fi
grep -q "администратор сервера" <<<"$out" || fail "SYSDBA refused without the reason: $out"

# a pid file naming another process: nothing is signalled
sleep 300 &
stranger=$!
others+=("$stranger")
cp "$VIRDA_SERVER_DIR/server.pid" "$work/server.pid"
echo "$stranger $(awk '{ print $22 }' "/proc/$stranger/stat")" >"$VIRDA_SERVER_DIR/server.pid"
out=$("$root/scripts/server.sh" stop 2>&1) || fail "stop with a stranger's pid failed: $out"
grep -q "не остановлен" <<<"$out" || fail "no word of the stranger: $out"
kill -0 "$stranger" 2>/dev/null || fail "the stranger was signalled"
kill -0 "$server" 2>/dev/null || fail "the server went away"

# its own server: stopped, and stop returns only when it has ended
cp "$work/server.pid" "$VIRDA_SERVER_DIR/server.pid"
out=$("$root/scripts/server.sh" stop 2>&1) || fail "stop: $out"
grep -q "остановлен" <<<"$out" || fail "stop said: $out"
if [ "$(readlink "/proc/$server/exe" 2>/dev/null)" = /usr/sbin/firebird ]; then
    fail "the server still runs after stop"
fi
[ -z "$(ss -Hltn "sport = :$port")" ] || fail "the port is still held after stop"
[ ! -f "$VIRDA_SERVER_DIR/server.pid" ] || fail "the pid file stayed"
echo "server scripts: all checks passed"
