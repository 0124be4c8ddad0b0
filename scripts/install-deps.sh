#!/bin/sh
# Installs the Debian/Ubuntu packages that a build needs: "run" (the default) for the program and its Debian
# package, "test" for every test too, "bench" for the benchmarks (they build among the tests) and
# tests/bench/measure-program.sh (gpick to compare with, perf to profile), "wayland" for the tests on a headless
# GNOME Shell and a headless KWin session (tests/wayland/; the test command installs it beside "test").
set -eu
purpose=${1:-run}

packages="build-essential cmake ninja-build pkg-config git qt6-base-dev libxcb1-dev libxcb-keysyms1-dev
libxcb-xinput-dev libxcb-damage0-dev libxcb-shm0-dev libxcb-xfixes0-dev libxcb-randr0-dev libxcb-xinerama0-dev x11proto-dev libdbus-1-dev
libpipewire-0.3-dev libspa-0.2-dev
qt6-qpa-plugins fonts-wqy-microhei fonts-arphic-gbsn00lp xfonts-wqy xdg-utils librsvg2-bin qt6-translations-l10n"
if [ "$purpose" = test ] || [ "$purpose" = bench ]; then
    packages="$packages clang libclang-rt-dev clang-format xvfb xdotool xclip x11-utils imagemagick
iproute2 util-linux x11-xkb-utils libgtest-dev libgmock-dev libbenchmark-dev libxcb-xtest0-dev x11-xserver-utils procps
time jwm libsm-dev libice-dev perl desktop-file-utils appstream lintian dbus-daemon python3-dbus python3-gi
pipewire-bin wireplumber libwayland-dev plasma-wayland-protocols libxcb-record0-dev xserver-xorg-core xserver-xorg-video-dummy
fonts-dejavu-extra"
fi
if [ "$purpose" = wayland ]; then
    packages="gnome-shell xwayland xdg-desktop-portal xdg-desktop-portal-gnome pipewire-bin wireplumber qt6-wayland
libglib2.0-bin dbus-bin x11-utils imagemagick python3-dbus python3-gi
kwin-wayland xdg-desktop-portal-kde procps xdotool qml-module-org-kde-kirigami2 qml-module-qtquick-controls2
qml-module-qtquick-layouts qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-templates2
qml-module-qtquick-dialogs qml-module-org-kde-kquickcontrolsaddons qml-module-qtqml-models2 qtwayland5"
fi
if [ "$purpose" = bench ]; then
    packages="$packages gpick linux-perf"
fi

missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "install-deps: missing packages:$missing, and neither root nor sudo is available" >&2
    exit 1
fi
echo "install-deps: installing$missing"
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
