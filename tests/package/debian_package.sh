#!/bin/sh
# The Debian package that `cpack -G DEB` makes from this build folder, without `file` (a fresh Debian has
# none): its control fields and files, a lintian run with no error or warning, then an install into a
# throwaway dpkg root, the installed program started through its bin/ link on a private
# Xvfb (it finds its probe library through the link, shows its icon and the window class of its desktop
# entry, and ends on SIGTERM like its close button), and `dpkg -r`, which must leave nothing behind.
# Usage: debian_package.sh BUILD_DIR APP_ID VERSION
set -eu
build_dir=$(cd "${1:?usage: debian_package.sh BUILD_DIR APP_ID VERSION}" && pwd)
app_id=${2:?usage: debian_package.sh BUILD_DIR APP_ID VERSION}
version=${3:?usage: debian_package.sh BUILD_DIR APP_ID VERSION}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/../e2e/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need cpack dpkg dpkg-deb dpkg-shlibdeps lintian Xvfb xdotool xprop
[ "$(id -u)" -eq 0 ] || {
    [ -n "${CI:-}" ] && e2e_fail "installing into a dpkg root needs root"
    echo "SKIP: installing into a dpkg root needs root" >&2
    exit 77
}

# --- Build the package, with a `file` first on the PATH that only notes that it ran.
mkdir "$E2E_TMP/spy"
printf '#!/bin/sh\necho "$*" >>"%s"\nexit 1\n' "$E2E_TMP/file-calls" >"$E2E_TMP/spy/file"
chmod +x "$E2E_TMP/spy/file"
PATH="$E2E_TMP/spy:$PATH" cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$E2E_TMP/out" >"$E2E_TMP/cpack.log" 2>&1 || {
    cat "$E2E_TMP/cpack.log" >&2
    e2e_fail "cpack failed"
}
[ ! -e "$E2E_TMP/file-calls" ] || e2e_fail "cpack ran file, which a fresh Debian lacks: $(head -3 "$E2E_TMP/file-calls")"
arch=$(dpkg --print-architecture)
package="$E2E_TMP/out/chromapick_${version}_${arch}.deb"
[ -f "$package" ] || e2e_fail "no $(basename "$package") in $(ls "$E2E_TMP/out")"

# --- Control fields.
field() {
    dpkg-deb --field "$package" "$1"
}
[ "$(field Package)" = chromapick ] || e2e_fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || e2e_fail "Version is '$(field Version)'"
[ "$(field Architecture)" = "$arch" ] || e2e_fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = graphics ] || e2e_fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || e2e_fail "no Maintainer"
depends=$(field Depends)
# The libraries the program and its modules link (from dpkg-shlibdeps) and those it only loads.
for needed in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libqt6network6 libpipewire-0.3-0 libxcb1 qt6-qpa-plugins \
    fonts-wqy-microhei; do
    echo "$depends" | tr ',' '\n' | grep -q "^ *$needed\( \|$\)" || e2e_fail "Depends lacks $needed: $depends"
done
! echo "$depends" | grep -q 'libLinkprobe' || e2e_fail "Depends names our own library: $depends"

# --- lintian: no error, no warning (information lines are no failure).
lintian --fail-on error,warning "$package" >"$E2E_TMP/lintian.log" 2>&1 || {
    cat "$E2E_TMP/lintian.log" >&2
    e2e_fail "lintian reports the lines above"
}

# --- Files: exactly these, owned by root, the program's link relative.
dpkg-deb --contents "$package" >"$E2E_TMP/contents"
awk '$1 !~ /^d/ { sub(/^\.\//, "/", $6); print $6 }' "$E2E_TMP/contents" | sort >"$E2E_TMP/files"
{
    echo /usr/bin/chromapick
    echo /usr/bin/chromapick-cli
    echo /usr/lib/chromapick/chromapick
    echo /usr/lib/chromapick/libLinkprobe.so
    echo /usr/lib/chromapick/libLinkprobe.so.1
    echo /usr/lib/chromapick/libLinkprobe.so.1.0.0.1
    echo /usr/lib/chromapick/libchromapick-online.so
    echo /usr/lib/chromapick/libchromapick-screencast.so
    echo "/usr/share/applications/$app_id.desktop"
    for size in 16 24 32 48 64 128 256; do
        echo "/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"
    done
    echo "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    echo "/usr/share/metainfo/$app_id.metainfo.xml"
    echo /usr/share/doc/chromapick/changelog.gz
    echo /usr/share/doc/chromapick/copyright
    echo /usr/share/man/man1/chromapick.1.gz
    echo /usr/share/man/man1/chromapick-cli.1.gz
} | sort >"$E2E_TMP/expected"
diff "$E2E_TMP/expected" "$E2E_TMP/files" >&2 || e2e_fail "the package's files differ from the expected ones (above)"
! awk '$2 != "root/root"' "$E2E_TMP/contents" | grep -q . || e2e_fail "files not owned by root: $(awk '$2 != "root/root"' "$E2E_TMP/contents")"
grep -q '\./usr/bin/chromapick -> \.\./lib/chromapick/chromapick$' "$E2E_TMP/contents" \
    || e2e_fail "usr/bin/chromapick is not the link ../lib/chromapick/chromapick"

# --- Install into a throwaway root. Its dependencies are this machine's, so dpkg is told not to look.
root="$E2E_TMP/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-depends --force-script-chrootless -i "$package" >"$E2E_TMP/dpkg-install.log" 2>&1 || {
    cat "$E2E_TMP/dpkg-install.log" >&2
    e2e_fail "dpkg -i failed"
}
"$root/usr/bin/chromapick-cli" --help >/dev/null || e2e_fail "the installed chromapick-cli --help failed"

# --- The installed program through its link: it would end at once without its library.
e2e_start_xvfb 1280x800x24
desktop_entry="$root/usr/share/applications/$app_id.desktop"
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
icon_name=$(sed -n 's/^Icon=//p' "$desktop_entry")
[ "$icon_name" = "$app_id" ] || e2e_fail "the desktop entry's icon is '$icon_name'"
e2e_spawn "$E2E_TMP/program.log" env XDG_DATA_DIRS="$root/usr/share" "$root/usr/bin/chromapick"
program=$E2E_PID
main_window=$(e2e_find_window "$program" "Chromapick1\.4\.6\.133" 30) || {
    cat "$E2E_TMP/program.log" >&2
    e2e_fail "the installed program shows no window (did it find libLinkprobe.so through its link?)"
}
classes=$(xprop -id "$main_window" WM_CLASS | sed 's/^[^=]*= //')
[ "$classes" = "\"chromapick\", \"$wm_class\"" ] || e2e_fail "WM_CLASS is $classes, the desktop entry says $wm_class"
icon_words=$(xprop -id "$main_window" -notype 32c _NET_WM_ICON | tr ',' '\n' | wc -l)
[ "$icon_words" -gt 100 ] || e2e_fail "the window has no icon (_NET_WM_ICON: $icon_words values)"
kill -s TERM "$program"
e2e_wait_exit "$program" 30 || e2e_fail "the installed program still runs after SIGTERM"
[ "$E2E_STATUS" -eq 0 ] || e2e_fail "the installed program exited with status $E2E_STATUS"
[ -s "$XDG_CONFIG_HOME/Chromapick.ini" ] || e2e_fail "the installed program wrote no settings at its end"

# --- Removal leaves nothing but dpkg's own records.
dpkg --root="$root" --force-script-chrootless -r chromapick >"$E2E_TMP/dpkg-remove.log" 2>&1 || {
    cat "$E2E_TMP/dpkg-remove.log" >&2
    e2e_fail "dpkg -r failed"
}
left=$(find "$root" -mindepth 1 ! -path "$root/var" ! -path "$root/var/lib" ! -path "$root/var/lib/dpkg" ! -path "$root/var/lib/dpkg/*")
[ -z "$left" ] || e2e_fail "dpkg -r left: $left"

echo "PASS: Debian package"
