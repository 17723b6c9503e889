#!/bin/sh
# Installs every Debian package that building, testing and running Korvanel need.
# Idempotent: packages already present are not touched, and apt-get is not run at all
# when nothing is missing. The package lists must also know the game-data packages whose
# modules scripts/fetch-test-modules.sh downloads for the sound tests.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config
gcc-multilib binutils
libsdl2-dev libopenmpt-dev libgtk-3-dev libpng-dev libpulse-dev libasound2-dev
pulseaudio libasound2-plugins
pipewire pipewire-pulse wireplumber dbus-daemon libpipewire-0.3-dev
libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
libdw-dev libelf-dev gdb
libgtest-dev libgmock-dev googletest libbenchmark-dev
clang llvm libclang-rt-14-dev clang-format
xvfb xdotool x11-apps x11-utils imagemagick weston
libdecor-0-plugin-1-cairo
man-db
dpkg-dev desktop-file-utils appstream shared-mime-info gtk-update-icon-cache libglib2.0-bin librsvg2-common
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

lists_known=yes
apt-cache show --no-all-versions tecnoballz-data >/dev/null 2>&1 || lists_known=no

[ -z "$missing" ] && [ "$lists_known" = yes ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

$SUDO apt-get update -qq
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
