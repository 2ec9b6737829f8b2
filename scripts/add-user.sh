#!/bin/bash
# Creates a login on the register's Firebird server and grants it one of the staff's roles.
#
#   add-user.sh [--database DATABASE] [--password-file FILE] NAME ROLE
#
# ROLE is VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER or VIRDA_INSPECTOR (see schema/steps/008-roles.sql).
# DATABASE is the register database as the server names it ("host/port:alias"); without it the
# connection alias of this desktop is used. The administrator's credentials come from ISC_USER
# and ISC_PASSWORD or are asked for; the new login's password is read from FILE or asked for
# twice. Passwords never appear on a command line or on the screen.
set -euo pipefail

database=
password_file=
while [ $# -gt 0 ]; do
    case "$1" in
    --database) database=${2:?}; shift 2 ;;
    --password-file) password_file=${2:?}; shift 2 ;;
    --) shift; break ;;
    -*) echo "Неизвестный параметр: $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
if [ $# -ne 2 ]; then
    echo "Использование: $0 [--database БАЗА] [--password-file ФАЙЛ] ИМЯ РОЛЬ" >&2
    exit 2
fi
name=$(printf '%s' "$1" | tr '[:lower:]' '[:upper:]')
role=$(printf '%s' "$2" | tr '[:lower:]' '[:upper:]')

# a login is a plain name: it goes into SQL and nothing else may
if ! printf '%s' "$name" | grep -Eq '^[A-Z][A-Z0-9_]{0,30}$' || [ "$name" = SYSDBA ]; then
    echo "Недопустимое имя пользователя: $1 (латинские буквы, цифры и «_», не длиннее 31 знака)" >&2
    exit 2
fi
case "$role" in
VIRDA_READER | VIRDA_STAFF | VIRDA_BOOKKEEPER | VIRDA_INSPECTOR) ;;
*) echo "Неизвестная роль: $2 (VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER, VIRDA_INSPECTOR)" >&2
   exit 2 ;;
esac

if [ -z "$database" ]; then
    aliases=${XDG_CONFIG_HOME:-$HOME/.config}/FIBC_Software/Aliases.ini
    if [ -f "$aliases" ]; then
        database=$(awk '
            /^\[/ { section = ($0 == "[virda]") }
            section && /^Database%20Name[ \t]*=/ {
                sub(/^[^=]*=[ \t]*/, ""); gsub(/^"|"$/, ""); print; exit }' "$aliases")
    fi
    if [ -z "$database" ]; then
        echo "Не задана база данных: укажите --database или псевдоним подключения в $aliases" >&2
        exit 2
    fi
fi

ask() {
    local prompt=$1 answer
    read -rs -p "$prompt" answer </dev/tty
    echo >/dev/tty
    printf '%s' "$answer"
}

if [ -z "${ISC_PASSWORD:-}" ]; then
    export ISC_USER=${ISC_USER:-SYSDBA}
    ISC_PASSWORD=$(ask "Пароль $ISC_USER: ")
    export ISC_PASSWORD
fi
export ISC_USER=${ISC_USER:-SYSDBA}

if [ -n "$password_file" ]; then
    password=$(head -n 1 "$password_file")
else
    password=$(ask "Пароль пользователя $name: ")
    if [ "$password" != "$(ask "Ещё раз: ")" ]; then
        echo "Пароли не совпадают." >&2
        exit 1
    fi
fi
if [ -z "$password" ]; then
    echo "Пароль не может быть пустым." >&2
    exit 1
fi

# the password is an SQL string: quotes doubled
quoted=${password//\'/\'\'}
if ! printf "create or alter user %s password '%s' using plugin Srp;\ngrant %s to %s;\ncommit;\n" \
        "$name" "$quoted" "$role" "$name" | isql-fb -q -bail "$database"; then
    echo "Пользователь $name не создан." >&2
    exit 1
fi
echo "Пользователь $name создан с ролью $role. При входе указывайте роль $role."
