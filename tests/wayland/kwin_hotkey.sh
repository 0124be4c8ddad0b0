#!/bin/sh
# The capture hotkey through the GlobalShortcuts desktop portal on a real headless KWin (kwin_wayland --virtual
# with XWayland), with the real xdg-desktop-portal shown only the KDE backend, on a private session bus: the
# program registers Alt+C there, and Alt+C pressed through KWin's fake input reaches it while a native Wayland
# window has the keyboard focus (where no X11 grab of XWayland sees the keys). Headless KWin records no
# screen-cast frame, so the press is refused as a capture: the program says so and its list stays empty.
# Usage: kwin_hotkey.sh BIN_DIR KWIN_KEYS SOLID_WINDOW
set -eu
bin_dir=$(cd "${1:?usage: kwin_hotkey.sh BIN_DIR KWIN_KEYS}" && pwd)
kwin_keys=${2:?usage: kwin_hotkey.sh BIN_DIR KWIN_KEYS SOLID_WINDOW}
solid_window=${3:?usage: kwin_hotkey.sh BIN_DIR KWIN_KEYS SOLID_WINDOW}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/../e2e/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
xdp=/usr/libexec/xdg-desktop-portal
xdpk=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
e2e_need kwin_wayland dbus-daemon gdbus "$xdp" "$xdpk" xwininfo xdpyinfo import od pgrep
KWIN_PID=""
KWIN_X_NUMBER=""

# Processes of this session that were not started here: their environment names this run's runtime folder.
session_processes() {
    for entry in /proc/[0-9]*; do
        pid=${entry#/proc/}
        [ "$pid" = "$$" ] && continue
        grep -qzx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "$entry/environ" 2>/dev/null && echo "$pid"
    done
}

kwin_cleanup() {
    status=$?
    set +e
    session=$(session_processes)
    for pid in $E2E_PIDS $session; do
        kill "$pid" 2>/dev/null
    done
    deadline=$(($(date +%s) + 5))
    while [ -n "$session" ] && [ "$(date +%s)" -lt "$deadline" ]; do
        left=""
        for pid in $session; do
            e2e_running "$pid" && left="$left $pid"
        done
        session=$left
        [ -n "$session" ] && sleep 0.1
    done
    for pid in $session; do
        kill -9 "$pid" 2>/dev/null
    done
    for pid in $E2E_PIDS; do
        wait "$pid" 2>/dev/null
    done
    E2E_PIDS=""
    # KWin's XWayland leaves its lock file and socket behind when ended; they go when they name this run's.
    if [ -n "$KWIN_X_NUMBER" ]; then
        lock="/tmp/.X$KWIN_X_NUMBER-lock"
        if [ -f "$lock" ]; then
            owner=$(tr -d ' \n' <"$lock")
            [ -n "$owner" ] && ! e2e_running "$owner" && rm -f "$lock" "/tmp/.X11-unix/X$KWIN_X_NUMBER"
        fi
    fi
    e2e_cleanup
    exit "$status"
}
trap kwin_cleanup EXIT

kwin_fail() {
    for log in kwin xdp xdpk program native; do
        [ -s "$E2E_TMP/$log.log" ] || continue
        echo "--- last lines of $log.log:" >&2
        tail -n 15 "$E2E_TMP/$log.log" >&2
    done
    e2e_fail "$@"
}

bus_has() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner "$1" \
        2>/dev/null | grep -q true
}

export XDG_DATA_HOME="$E2E_TMP/data" XDG_CACHE_HOME="$E2E_TMP/cache" XDG_STATE_HOME="$E2E_TMP/state"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$E2E_TMP/portals"
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5
unset DISPLAY XAUTHORITY
# xdg-desktop-portal takes a backend for each interface from any portal file it finds: only KDE's here.
ln -s /usr/share/xdg-desktop-portal/portals/kde.portal "$E2E_TMP/portals/"
export XDG_DESKTOP_PORTAL_DIR="$E2E_TMP/portals"

export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
e2e_spawn "$E2E_TMP/bus.log" dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS"
e2e_wait_for 10 test -S "$XDG_RUNTIME_DIR/bus" || kwin_fail "the session bus did not start"

# Debian's kwin_wayland carries a file capability (cap_sys_resource) that a container's bounding set may lack,
# and then cannot be started at all; a copy without it runs the same.
cp /usr/bin/kwin_wayland "$E2E_TMP/kwin_wayland"
export WAYLAND_DISPLAY=wayland-chromapick
e2e_spawn "$E2E_TMP/kwin.log" env -u QT_QPA_PLATFORM KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$E2E_TMP/kwin_wayland" \
    --virtual --xwayland --socket "$WAYLAND_DISPLAY" --width 1280 --height 800 --no-lockscreen
KWIN_PID=$E2E_PID
e2e_wait_for 60 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || kwin_fail "KWin did not start"
e2e_wait_for 30 pgrep -P "$KWIN_PID" Xwayland || kwin_fail "KWin started no XWayland"
xwayland=$(pgrep -P "$KWIN_PID" Xwayland | head -n 1)
KWIN_X_NUMBER=$(tr '\0' '\n' <"/proc/$xwayland/cmdline" | sed -n 's/^:\([0-9][0-9]*\)$/\1/p' | head -n 1)
[ -n "$KWIN_X_NUMBER" ] || kwin_fail "XWayland's display is not on its command line"
export DISPLAY=":$KWIN_X_NUMBER"
auth=$(tr '\0' '\n' <"/proc/$xwayland/cmdline" | sed -n '/^-auth$/{n;p;}' | head -n 1)
[ -n "$auth" ] && export XAUTHORITY="$auth"
e2e_wait_for 30 xdpyinfo || kwin_fail "XWayland on $DISPLAY takes no clients"

dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_RUNTIME_DIR \
    XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME HOME XDG_DESKTOP_PORTAL_DIR KDE_FULL_SESSION \
    KDE_SESSION_VERSION ${XAUTHORITY:+XAUTHORITY}
e2e_spawn "$E2E_TMP/xdpk.log" env QT_QPA_PLATFORM=wayland "$xdpk"
e2e_wait_for 30 bus_has org.freedesktop.impl.portal.desktop.kde || kwin_fail "the KDE portal did not start"
e2e_spawn "$E2E_TMP/xdp.log" "$xdp"
e2e_wait_for 30 bus_has org.freedesktop.portal.Desktop || kwin_fail "xdg-desktop-portal did not start"

# The program, as an X client of XWayland; the pointer rests on no window of it.
e2e_spawn "$E2E_TMP/program.log" "$bin_dir/chromapick"
program=$E2E_PID
e2e_wait_for 30 xdotool search --onlyvisible --name '^Chromapick1.4.6.133$' || kwin_fail "the program shows no window"
main_window=$(xdotool search --onlyvisible --name '^Chromapick1.4.6.133$' | head -n 1)
# The program's session with the desktop's shortcuts is up once the desktop's shortcut service has its action.
shortcut_registered() {
    gdbus call --session -d org.kde.kglobalaccel -o /kglobalaccel -m org.kde.KGlobalAccel.allMainComponents 2>/dev/null \
        | grep -q chromapick
}
e2e_wait_for 30 shortcut_registered || kwin_fail "the desktop has no shortcut of the program"

# A native Wayland window opened after the program takes the keyboard focus.
e2e_spawn "$E2E_TMP/native.log" env QT_QPA_PLATFORM=wayland "$solid_window" '#3366CC' --maximized
e2e_wait_for 30 grep -q exposed "$E2E_TMP/native.log" || kwin_fail "the native window does not show"

row_x=$((2 + 240 + 110))
row_y=$((27 + 22 + 10))
row_empty() {
    [ "$(e2e_window_pixel "$main_window" "$row_x" "$row_y")" = 255,255,255 ]
}
# Headless KWin sends no screen-cast frames: the screen cannot be read, so Alt+C captures nothing and says so,
# with the system beep, in the magnifier's notice and on stderr.
magnifier() {
    e2e_window_area_sum "$main_window" $((2 + 109)) $((27 + 23)) 125 125
}
refused_lines() {
    grep -c "nothing captured, the screen cannot be read" "$E2E_TMP/program.log" || true
}
row_empty || kwin_fail "the list shows a row before any capture"
[ "$(refused_lines)" = 0 ] || kwin_fail "a refused capture was reported before any key was pressed"
notice=$(magnifier)
# Alt+C: KEY_LEFTALT, KEY_C.
"$kwin_keys" 56 46 2>"$E2E_TMP/keys.log" || kwin_fail "the keys could not be pressed: $(cat "$E2E_TMP/keys.log")"
refused_once() {
    [ "$(refused_lines)" = 1 ]
}
e2e_wait_for 10 refused_once || kwin_fail "Alt+C through the desktop's shortcuts did not reach the program"
notice_changed() {
    [ "$(magnifier)" != "$notice" ]
}
e2e_wait_for 5 notice_changed || kwin_fail "the magnifier's notice does not say that nothing was captured"
row_empty || kwin_fail "Alt+C captured a colour while the screen cannot be read"
grep -q "Wayland" "$E2E_TMP/program.log" || kwin_fail "the program did not see the Wayland session"
e2e_running "$program" || kwin_fail "the program ended"
echo "kwin_hotkey: Alt+C through GlobalShortcuts reached the program, which captured nothing stale"
