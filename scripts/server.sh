#!/bin/bash
# A Firebird server on this machine for a trial with several users.
#
#   server.sh [start] [PORT]  starts Debian's Firebird server on 127.0.0.1:PORT (3055 unless
#                             given) with a register database holding the demo data and two
#                             logins of different roles, and says how to point a desktop at it
#   server.sh stop            stops it and waits until it has ended
#
# Everything lives in VIRDA_SERVER_DIR (~/.local/share/virda-server unless set): the server's
# own configuration and security database, the register database "virda.fdb" and the
# passwords, each in a file only its owner reads. No password is printed.
#
# The server listens on 127.0.0.1 only (RemoteBindAddress of its own firebird.conf; the port is
# set there too, since "-p" on the command line would make it listen on every address), and the
# script checks that before it says the server runs. "stop" signals only the Firebird server
# that this folder's start began: server.pid holds its process id and start time.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VIRDA_BUILD_DIR:-$root/build}
dir=${VIRDA_SERVER_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/virda-server}
system=/usr/lib/x86_64-linux-gnu/firebird/3.0

command=start
case "${1:-}" in
start | stop) command=$1; [ $# -gt 0 ] && shift ;;
esac
port=${1:-3055}

# The start time of process $1 (clock ticks after boot, field 22 of /proc/PID/stat); empty when
# there is no such process.
start_time() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) } # the fields after the command name, which may hold spaces: field 3 on
    set -- $stat
    echo "${20}"
}

# True when process $1, started at $2, is the Firebird server started for this folder.
is_our_server() {
    local pid=$1 started=$2
    case "$pid" in '' | *[!0-9]*) return 1 ;; esac
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/sbin/firebird ] &&
        [ -n "$started" ] && [ "$(start_time "$pid")" = "$started" ] &&
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "FIREBIRD=$dir"
}

# The local addresses listening on TCP port $1, one a line.
listeners() {
    ss -Hltn "sport = :$1" | awk '{ print $4 }'
}

stop_server() {
    [ -f "$dir/server.pid" ] || return 0
    local pid= started=
    read -r pid started <"$dir/server.pid" || true
    if ! is_our_server "$pid" "$started"; then
        if [ -n "$pid" ] && [ -d "/proc/$pid" ]; then
            echo "Процесс $pid из $dir/server.pid - не сервер Firebird, запущенный этим сценарием; он не остановлен." >&2
        fi
        rm -f "$dir/server.pid"
        return 0
    fi
    # Firebird 3 often ignores SIGTERM once it has served a connection: after 10 seconds it is
    # killed (careful writes keep its databases consistent, as after a power cut)
    kill "$pid"
    if wait_for_end "$pid" "$started" 50; then
        echo "Сервер остановлен (процесс $pid)."
        return 0
    fi
    kill -KILL "$pid" 2>/dev/null || true
    if wait_for_end "$pid" "$started" 50; then
        echo "Сервер не завершился сам за 10 секунд и остановлен принудительно (процесс $pid)."
        return 0
    fi
    echo "Сервер (процесс $pid) не завершился и всё ещё работает." >&2
    return 1
}

# Waits up to $3 times 0.2 s for the end of our server $1 started at $2; true when it has ended.
wait_for_end() {
    for attempt in $(seq "$3"); do
        if ! is_our_server "$1" "$2"; then
            rm -f "$dir/server.pid"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

if [ "$command" = stop ]; then
    stop_server
    exit
fi

case "$port" in
'' | *[!0-9]*) echo "Порт должен быть числом: $port" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"
stop_server
if [ -n "$(listeners "$port")" ]; then
    echo "Порт $port уже занят другой программой: выберите другой (server.sh start ПОРТ)." >&2
    exit 1
fi

umask 077
mkdir -p "$dir/lock"
for entry in UDF fbtrace.conf firebird.msg intl lib plugins plugins.conf; do
    ln -sfn "$system/$entry" "$dir/$entry"
done
if [ ! -f "$dir/security3.fdb" ]; then
    cp /var/lib/firebird/3.0/system/security3.fdb "$dir/security3.fdb"
fi
cat >"$dir/firebird.conf" <<EOF
SecurityDatabase = $dir/security3.fdb
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
EOF
cat >"$dir/databases.conf" <<EOF
security.db = $dir/security3.fdb
{
    RemoteAccess = false
}
virda = $dir/virda.fdb
EOF

secret() {
    head -c 18 /dev/urandom | base64 | tr -d '+/=' | cut -c1-16
}

export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock"

# the administrator's password, set once in the server's own security database
if [ ! -f "$dir/sysdba.password" ]; then
    secret >"$dir/sysdba.password"
    printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" \
        "$(cat "$dir/sysdba.password")" | isql-fb -q -user SYSDBA "$dir/security3.fdb" >/dev/null
fi

# the register database with the demo data, made before the server opens it
fresh=false
if [ ! -f "$dir/virda.fdb" ]; then
    # only the tool that writes the demo data is built
    (
        unset FIREBIRD FIREBIRD_LOCK
        if [ ! -f "$build/CMakeCache.txt" ]; then
            cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        fi
        cmake --build "$build" --target virda-demodb -j2
        "$build/schema/tools/virda-demodb" "$dir/virda.fdb"
    )
    fresh=true
fi

# no "-p": it would override RemoteBindAddress and listen on every address
nohup /usr/sbin/firebird </dev/null >"$dir/server.log" 2>&1 &
pid=$!
started=
for attempt in $(seq 50); do
    [ -n "$started" ] || started=$(start_time "$pid")
    [ -n "$started" ] && [ ! -f "$dir/server.pid" ] && echo "$pid $started" >"$dir/server.pid"
    # the new server's own listener: an old one that has not ended yet does not count
    if [ -n "$started" ] && ss -Hltnp "sport = :$port" | grep -q "pid=$pid,"; then
        break
    fi
    if [ "$attempt" = 50 ] || [ ! -d "/proc/$pid" ]; then
        echo "Сервер не запустился: $dir/server.log" >&2
        stop_server >/dev/null || true
        exit 1
    fi
    sleep 0.2
done
if [ "$(listeners "$port")" != "127.0.0.1:$port" ]; then
    echo "Сервер слушает не только 127.0.0.1:$port: $(listeners "$port" | tr '\n' ' ')- он остановлен." >&2
    stop_server >/dev/null || true
    exit 1
fi

unset FIREBIRD FIREBIRD_LOCK
database="localhost/$port:virda"
if [ "$fresh" = true ]; then
    mkdir -p "$dir/users"
    for login in IVANOVA:VIRDA_STAFF PETROVA:VIRDA_BOOKKEEPER; do
        name=${login%%:*}
        secret >"$dir/users/$name.password"
        ISC_USER=SYSDBA ISC_PASSWORD=$(cat "$dir/sysdba.password") \
            "$root/scripts/add-user.sh" --database "$database" \
            --password-file "$dir/users/$name.password" "$name" "${login#*:}"
    done
fi

cat <<EOF
Сервер Firebird запущен: 127.0.0.1:$port, база данных «$database».
Пароль SYSDBA: $dir/sysdba.password
Пользователи: IVANOVA (VIRDA_STAFF), PETROVA (VIRDA_BOOKKEEPER); пароли в $dir/users/

Чтобы программа на рабочем месте открывала эту базу, задайте псевдоним подключения в
\${XDG_CONFIG_HOME:-~/.config}/FIBC_Software/Aliases.ini пользователя этого места:

    [virda]
    Database%20Name=$database
    user_name=IVANOVA
    sql_role_name=VIRDA_STAFF

(с другого компьютера вместо localhost — имя этого сервера, а RemoteBindAddress в
$dir/firebird.conf — его сетевой адрес). Пароль программа спросит при входе.
Новый пользователь: scripts/add-user.sh ИМЯ РОЛЬ. Остановить сервер: scripts/server.sh stop
EOF
