#!/bin/bash
# A Firebird server on this machine for a trial with several users.
#
#   server.sh [start] [PORT]  starts Debian's Firebird server on 127.0.0.1:PORT (3055 unless
#                             given) with a register database holding the demo data and two
#                             logins of different roles, and says how to point a desktop at it
#   server.sh stop            stops it
#
# Everything lives in VIRDA_SERVER_DIR (~/.local/share/virda-server unless set): the server's
# own configuration and security database, the register database "virda.fdb" and the
# passwords, each in a file only its owner reads. No password is printed.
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

stop_server() {
    if [ -f "$dir/server.pid" ]; then
        pid=$(cat "$dir/server.pid")
        if kill "$pid" 2>/dev/null; then
            echo "Сервер остановлен (процесс $pid)."
        fi
        rm -f "$dir/server.pid"
    fi
}

if [ "$command" = stop ]; then
    stop_server
    exit 0
fi

case "$port" in
'' | *[!0-9]*) echo "Порт должен быть числом: $port" >&2; exit 2 ;;
esac

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
stop_server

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
    (unset FIREBIRD FIREBIRD_LOCK; "$build/schema/tools/virda-demodb" "$dir/virda.fdb")
    fresh=true
fi

nohup /usr/sbin/firebird -p "$port" >"$dir/server.log" 2>&1 &
echo $! >"$dir/server.pid"
for attempt in $(seq 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        break
    fi
    [ "$attempt" = 50 ] && { echo "Сервер не запустился: $dir/server.log" >&2; exit 1; }
    sleep 0.2
done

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
