#!/bin/sh
# Builds the Debian package, unpacks it into a temporary root and checks what a user gets:
# the programs start from /usr/bin without LD_LIBRARY_PATH and find the declension library,
# the plug-ins, the version history and the template database in their installed places;
# the control data declares the dependencies; the desktop entry and lintian have no errors.
# Usage: check-package.sh BUILD_DIR VERSION CMAKE
set -eu
build=$1
version=$2
cmake=$3
deb="$build/virda_${version}_amd64.deb"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -f "$deb"
"$cmake" --build "$build" --target package >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "the package was not built"; }
[ -f "$deb" ] || fail "no $deb"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/bin/virda usr/bin/virda-report usr/bin/virda-import usr/bin/virda-dbupgrade \
            usr/bin/virda-demodb \
            usr/lib/virda/libpadeg.so usr/lib/virda/plugins/example.so \
            usr/share/virda/history.txt usr/share/virda/template.fdb \
            usr/share/virda/schema/baseline.sql usr/share/virda/schema/steps/009-comments.sql \
            usr/share/virda/schema/create-database.sh \
            usr/share/applications/virda.desktop usr/share/icons/hicolor/scalable/apps/virda.svg \
            usr/share/doc/virda/copyright usr/share/doc/virda/changelog.gz; do
    [ -e "$root/$file" ] || fail "the package lacks /$file"
done
grep -q "История версий\|история версий" "$root/usr/share/virda/history.txt" \
    || fail "history.txt is not the version history"

unset LD_LIBRARY_PATH
for program in virda virda-report virda-import virda-dbupgrade virda-demodb; do
    if ldd "$root/usr/bin/$program" | grep -q "not found"; then
        ldd "$root/usr/bin/$program" >&2
        fail "$program misses a library"
    fi
done
"$root/usr/bin/virda-report" --help >"$work/help.txt" 2>&1 || fail "virda-report --help failed"
grep -q -- "--eval" "$work/help.txt" || fail "virda-report --help printed no options"
# the declension library is found in ../lib/virda, not beside the program
declined=$(cd "$work" && "$root/usr/bin/virda-report" \
    --eval "FIOPadeg('Петров Иван Сергеевич', 2)") || fail "virda-report --eval failed"
[ "$declined" = "Петрова Ивана Сергеевича" ] || fail "declension gave '$declined'"
# the demo tool makes a database from the template installed with it
"$root/usr/bin/virda-demodb" --firms 3 --payments 30 --date 2025-06-30 "$work/demo.fdb" \
    >"$work/demodb.log" 2>&1 || { cat "$work/demodb.log" >&2; fail "virda-demodb failed"; }
[ -s "$work/demo.fdb" ] || fail "virda-demodb made no database"
# the upgrade tool knows the installed template's version: nothing to do
ISC_USER=SYSDBA "$root/usr/bin/virda-dbupgrade" --database "$work/demo.fdb" --no-backup \
    >"$work/dbupgrade.log" 2>&1 || { cat "$work/dbupgrade.log" >&2; fail "virda-dbupgrade failed"; }
grep -q "Обновлять нечего" "$work/dbupgrade.log" || fail "virda-dbupgrade: $(cat "$work/dbupgrade.log")"

dpkg-deb -I "$deb" >"$work/control.txt"
depends=$(sed -n 's/^ Depends: //p' "$work/control.txt")
for package in libfbclient2 libqt6widgets6 libqt6qml6 libxlsxwriter fonts-liberation2; do
    echo "$depends" | grep -q "$package" || fail "Depends lacks $package: $depends"
done
grep -q "^ Package: virda$" "$work/control.txt" || fail "the package is not named virda"

desktop="$root/usr/share/applications/virda.desktop"
grep -q "^Name=ВИРДА$" "$desktop" || fail "the desktop entry has no Russian name"
grep -q "^Categories=Office;Database;$" "$desktop" || fail "the desktop entry's categories"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
if command -v lintian >/dev/null 2>&1; then
    lintian --allow-root --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1 || true
    cat "$work/lintian.txt"
    if grep -q "^E: " "$work/lintian.txt"; then
        fail "lintian reports errors"
    fi
fi
echo "package $deb checked"
