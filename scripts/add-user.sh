#!/bin/bash
# Creates a login on the register's Firebird server and grants it one of the staff's roles.
#
#   add-user.sh [--database DATABASE] [--password-file FILE] [--reset-password] NAME ROLE
#
# ROLE is VIRDA_READER, VIRDA_STAFF, VIRDA_BOOKKEEPER or VIRDA_INSPECTOR (see schema/steps/008-roles.sql).
# DATABASE is the register database as the server names it ("host/port:alias"); without it the
# connection alias of this desktop is used. The administrator's credentials come from ISC_USER
# and ISC_PASSWORD or are asked for; the new login's password is read from FILE or asked for
# twice. Passwords never appear on a command line or on the screen.
#
# An existing login is refused (its password is not silently replaced); --reset-password gives
# an existing login a new password and the role instead. A login may not be named like a role,
# nor SYSDBA, the server's administrator.
set -euo pipefail

database=
password_file=
reset=false
while [ $# -gt 0 ]; do
    case "$1" in
    --database) database=${2:?}; shift 2 ;;
    --password-file) password_file=${2:?}; shift 2 ;;
    --reset-password) reset=true; shift ;;
    --) shift; break ;;
    -*) echo "Неизвестный параметр: $1" >&2; exit 2 ;;
    *) break ;;
    esac
done
if [ $# -ne 2 ]; then
    echo "Использование: $0 [--database БАЗА] [--password-file ФАЙЛ] [--reset-password] ИМЯ РОЛЬ" >&2
    exit 2
fi
name=$(printf '%s' "$1" | tr '[:lower:]' '[:upper:]')
role=$(printf '%s' "$2" | tr '[:lower:]' '[:upper:]')

# a login is a plain name: it goes into SQL and nothing else may
if ! printf '%s' "$name" | grep -Eq '^[A-Z][A-Z0-9_]{0,30}$'; then
    echo "Недопустимое имя пользователя: $1 (латинские буквы, цифры и «_», не длиннее 31 знака)" >&2
    exit 2
fi
if [ "$name" = SYSDBA ]; then
    echo "SYSDBA - администратор сервера: ему разрешено всё, роли его не ограничивают, и его пароль" \
        "нужен для обслуживания сервера. Создайте сотруднику собственного пользователя." >&2
    exit 2
fi
case "$name" in
VIRDA_READER | VIRDA_STAFF | VIRDA_BOOKKEEPER | VIRDA_INSPECTOR | PUBLIC | RDB\$ADMIN)
    echo "Имя $name - это имя роли; пользователь с таким именем путал бы права. Выберите другое имя." >&2
    exit 2 ;;
esac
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

# what the server already has under this name: a login, a role
known=$(printf "select 'LOGIN=' || trim(sec\$user_name) from sec\$users where sec\$user_name = '%s';
select 'ROLE=' || trim(rdb\$role_name) from rdb\$roles where rdb\$role_name = '%s';\n" \
    "$name" "$name" | isql-fb -q -bail "$database") || {
    echo "Нет связи с базой данных $database: пользователь $name не создан." >&2
    exit 1
}
if grep -qE "^ROLE=$name[[:space:]]*$" <<<"$known"; then
    echo "Имя $name - это имя роли; пользователь с таким именем путал бы права. Выберите другое имя." >&2
    exit 2
fi
exists=false
grep -qE "^LOGIN=$name[[:space:]]*$" <<<"$known" && exists=true
if [ "$exists" = true ] && [ "$reset" = false ]; then
    echo "Пользователь $name уже есть; его пароль не изменён. Новый пароль: $0 --reset-password $name $role" >&2
    exit 3
fi
if [ "$exists" = false ] && [ "$reset" = true ]; then
    echo "Пользователя $name нет: пароль менять некому (без --reset-password он будет создан)." >&2
    exit 3
fi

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
if [ "$reset" = true ]; then
    statement="alter user %s password '%s' using plugin Srp;\ngrant %s to %s;\ncommit;\n"
else
    statement="create user %s password '%s' using plugin Srp;\ngrant %s to %s;\ncommit;\n"
fi
if ! printf "$statement" "$name" "$quoted" "$role" "$name" | isql-fb -q -bail "$database"; then
    echo "Пользователь $name не создан." >&2
    exit 1
fi
if [ "$reset" = true ]; then
    echo "Пароль пользователя $name изменён, роль $role выдана. При входе указывайте роль $role."
else
    echo "Пользователь $name создан с ролью $role. При входе указывайте роль $role."
fi
