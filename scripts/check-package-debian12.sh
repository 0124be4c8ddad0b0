#!/bin/sh
# Installs a built Chromapick package with apt into a fresh Debian 12 root made by debootstrap, starts the
# program there from its desktop entry's Exec line on a private Xvfb, then removes the package and lists
# what it left. Heavy (a few minutes, downloads from the Debian archive): run by hand, not in CI.
# Usage (as root): scripts/check-package-debian12.sh PACKAGE.deb [MIRROR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
package=$(realpath "${1:?usage: check-package-debian12.sh PACKAGE.deb [MIRROR]}")
mirror=${2:-}
[ "$(id -u)" -eq 0 ] || { echo "check-package-debian12: run as root" >&2; exit 1; }
command -v debootstrap >/dev/null 2>&1 || apt-get install -y -q --no-install-recommends debootstrap

work=$(mktemp -d "${TMPDIR:-/tmp}/chromapick-debian12.XXXXXX")
root="$work/root"
mounted=""
cleanup() {
    for point in $mounted; do umount "$point" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# shellcheck disable=SC2086 # an empty mirror is left out
debootstrap --variant=minbase bookworm "$root" $mirror >"$work/debootstrap.log" 2>&1 \
    || { tail -20 "$work/debootstrap.log" >&2; exit 1; }
mount -t proc proc "$root/proc" && mounted="$root/proc"
cp "$package" "$root/tmp/chromapick.deb"
in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"
}
# The package as a user installs it (with its recommendations); the test tools without theirs.
in_root apt-get install -y -q /tmp/chromapick.deb >"$work/install.log" 2>&1 \
    && in_root apt-get install -y -q --no-install-recommends xvfb xdotool >>"$work/install.log" 2>&1 \
    || { tail -30 "$work/install.log" >&2; exit 1; }

entry=$(dpkg-deb --contents "$package" | awk '{ sub(/^\./, "", $6); print $6 }' | grep '^/usr/share/applications/.*\.desktop$')
exec_line=$(sed -n 's/^Exec=//p' "$root$entry")
echo "desktop entry: Exec=$exec_line"
# The program runs where it cannot reach beyond this machine, as in every test.
"$here/loopback-only.sh" chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root sh -c '
    set -eu
    mkdir -m 700 -p /tmp/run && export XDG_CONFIG_HOME=/tmp/run XDG_RUNTIME_DIR=/tmp/run
    Xvfb -displayfd 3 -noreset -nolisten tcp 3>/tmp/run/display 2>/dev/null &
    xvfb=$!
    for _ in $(seq 100); do [ -s /tmp/run/display ] && break; sleep 0.1; done
    export DISPLAY=":$(cat /tmp/run/display)"
    '"$exec_line"' >/tmp/run/program.log 2>&1 &
    program=$!
    found=""
    for _ in $(seq 200); do
        if xdotool search --onlyvisible --name "^Chromapick1\.4\.6\.133\$" >/dev/null 2>&1; then found=1; break; fi
        sleep 0.1
    done
    kill -TERM $program; wait $program; status=$?
    kill $xvfb; wait $xvfb || true
    [ -n "$found" ] || { echo "the program showed no window" >&2; exit 1; }
    [ "$status" -eq 0 ] || { echo "the program exited with $status" >&2; exit 1; }
    [ -s /tmp/run/Chromapick.ini ] || { echo "no settings written at the end" >&2; exit 1; }
    echo "started from the desktop entry, window shown, ended on SIGTERM with the settings written"
'
in_root dpkg -r chromapick >/dev/null
left=$(for file in $(dpkg-deb --contents "$package" | awk '{ sub(/^\./, "", $6); print $6 }'); do
    [ -e "$root$file" ] && [ ! -d "$root$file" ] && echo "$file"
done || true)
[ -z "$left" ] || { echo "dpkg -r left: $left" >&2; exit 1; }
echo "PASS: installs, starts and removes itself on a fresh Debian 12"
