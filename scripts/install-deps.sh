#!/bin/sh
# Installs every Debian package that building, testing and running the program need.
# Idempotent; run as root (or through sudo). Installs nothing when all are present.
# fonts-liberation2: the report engine lays out the Windows families the templates name
# (Arial, Times New Roman, Courier New) in these metric-compatible fonts.
# libxlsxwriter-dev writes the grids' XLSX exports; python3-openpyxl reads them back in tests.
# dpkg-dev (dpkg-shlibdeps) and file let CPack declare the package's dependencies; lintian and
# desktop-file-utils check the package in its test. iproute2 (ss) lets the server scripts check
# on which addresses the trial server listens.
# breeze-icon-theme gives the tool bar its pictures (SVG, drawn through libqt6svg6's plug-in).
# xvfb, dbus, at-spi2-core and python3-pyatspi run the program on a virtual screen and read its
# windows as a screen reader does, in the GUI smoke test; xwd (x11-apps) takes its screenshots.
set -eu

packages="
    cmake
    g++
    make
    qt6-base-dev
    qt6-declarative-dev
    libfbclient2
    firebird-dev
    firebird3.0-server-core
    firebird3.0-utils
    firebird3.0-server
    python3-xlrd
    iproute2
    qt6-translations-l10n
    fonts-liberation2
    libssl-dev
    qtkeychain-qt6-dev
    libxlsxwriter-dev
    python3-openpyxl
    dpkg-dev
    file
    lintian
    desktop-file-utils
    breeze-icon-theme
    libqt6svg6
    xvfb
    x11-apps
    xauth
    dbus
    at-spi2-core
    python3-pyatspi
"

missing=""
for package in $packages; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
    sudo_command=sudo
else
    sudo_command=
fi
echo "Installing:$missing"
$sudo_command apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_command apt-get install -y -qq --no-install-recommends $missing
