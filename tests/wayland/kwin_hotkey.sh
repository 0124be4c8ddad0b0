#!/bin/sh
# The two global hotkeys through the GlobalShortcuts desktop portal on a real headless KWin (kwin_wayland
# --virtual with XWayland), with the real xdg-desktop-portal shown only the KDE backend, on a private session
# bus. With the pick mode's hotkey in the settings file the program registers both shortcuts of its session,
# capture (Alt+C) and pick-mode (Ctrl+Alt+P), and each combination pressed through KWin's fake input while a
# native Wayland window has the keyboard focus (where no X11 grab of XWayland sees the keys) does its own
# thing: Alt+C asks for a capture, which headless KWin's screen cast (it records no frame) refuses, so the
# program says so and its list stays empty; Ctrl+Alt+P starts the pick mode, whose keyboard grab another X
# client of XWayland then finds. KDE keeps the keys of a shortcut it knows and takes the program's preferred
# combination only for a new one: keys bound to the pick mode in the desktop's settings start the mode in place
# of the old ones, a restart with another pick mode's hotkey leaves the desktop's binding (which the pick mode's
# dialog then names), and 无热键 in that dialog leaves the capture alone in force; Alt+C works throughout.
# Usage: kwin_hotkey.sh BIN_DIR KWIN_KEYS SOLID_WINDOW GRAB_KEYBOARD
set -eu
usage="usage: kwin_hotkey.sh BIN_DIR KWIN_KEYS SOLID_WINDOW GRAB_KEYBOARD"
bin_dir=$(cd "${1:?$usage}" && pwd)
kwin_keys=${2:?$usage}
solid_window=${3:?$usage}
grab_keyboard=${4:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/../e2e/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
xdp=/usr/libexec/xdg-desktop-portal
xdpk=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
e2e_need kwin_wayland dbus-daemon gdbus "$xdp" "$xdpk" xwininfo xdpyinfo xdotool import od pgrep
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

settings="$XDG_CONFIG_HOME/Chromapick.ini"
# Linux key codes of the combinations pressed through KWin.
alt_c="56 46"           # KEY_LEFTALT KEY_C
ctrl_alt_p="29 56 25"   # KEY_LEFTCTRL KEY_LEFTALT KEY_P
ctrl_alt_o="29 56 24"   # KEY_LEFTCTRL KEY_LEFTALT KEY_O
shift_ctrl_k="42 29 37" # KEY_LEFTSHIFT KEY_LEFTCTRL KEY_K
# The same as the desktop's shortcut service stores them (Qt's key codes with its modifier bits).
qt_alt_c=134217795
qt_ctrl_alt_p=201326672
qt_ctrl_alt_o=201326671

press() {
    # shellcheck disable=SC2086 # the key codes, one word each
    "$kwin_keys" $1 2>"$E2E_TMP/keys.log" || kwin_fail "the keys $1 could not be pressed: $(cat "$E2E_TMP/keys.log")"
}

# The keys the desktop's shortcut service binds to the program's shortcut $1, as a list of Qt key codes; nothing
# when it does not know the shortcut.
desktop_keys() {
    gdbus call --session -d org.kde.kglobalaccel -o /component/chromapick \
        -m org.kde.kglobalaccel.Component.allShortcutInfos 2>/dev/null | tr ')' '\n' | grep "('$1'," \
        | sed -n "s/.*'Default Context', \[\([^]]*\)\].*/\1/p"
}
desktop_binds() {
    [ "$(desktop_keys "$1")" = "$2" ]
}
expect_desktop_binds() {
    e2e_wait_for 30 desktop_binds "$1" "$2" \
        || kwin_fail "$3: the desktop binds [$(desktop_keys "$1")] to $1, expected [$2]"
}
# The desktop's settings bind the keys $2 (Qt key codes) to the program's shortcut $1, as the user would there.
desktop_rebinds() {
    gdbus call --session -d org.kde.kglobalaccel -o /kglobalaccel -m org.kde.KGlobalAccel.setForeignShortcut \
        "['chromapick', '$1', 'chromapick', '']" "[$2]" >/dev/null || kwin_fail "the desktop could not bind $1"
}

sessions() {
    grep -c "CreateSession called" "$E2E_TMP/xdpk.log" || true
}
more_sessions() {
    [ "$(sessions)" -gt "$1" ]
}
starts=0
# Starts the program with the settings file holding the pick mode's hotkey $1 (empty: none), and waits until it
# has asked the desktop's portal for its session, and a moment for the answer.
start_program() {
    sessions_before=$(sessions)
    printf '[Precision]\r\nPickModeHotkey=%s\r\n' "$1" >"$settings"
    starts=$((starts + 1))
    program_log="$E2E_TMP/program$starts.log"
    ln -sf "$program_log" "$E2E_TMP/program.log"
    e2e_spawn "$program_log" "$bin_dir/chromapick"
    program=$E2E_PID
    e2e_wait_for 30 xdotool search --onlyvisible --pid "$program" --name '^Chromapick1.4.6.133$' \
        || kwin_fail "the program shows no window"
    main_window=$(xdotool search --onlyvisible --pid "$program" --name '^Chromapick1.4.6.133$' | head -n 1)
    e2e_wait_for 30 more_sessions "$sessions_before" || kwin_fail "the program asked the portal for no session"
    sleep 1
}
stop_program() {
    kill "$program"
    e2e_wait_exit "$program" 20 || kwin_fail "the program does not end on SIGTERM"
}

refused_lines() {
    grep -c "nothing captured, the screen cannot be read" "$program_log" || true
}
refused() {
    [ "$(refused_lines)" = "$1" ]
}
# Alt+C reaches the program (its capture is refused once more) and captures nothing.
expect_capture_hotkey() {
    before=$(refused_lines)
    press "$alt_c"
    e2e_wait_for 10 refused $((before + 1)) || kwin_fail "$1: Alt+C through the desktop's shortcuts did not reach the program"
    row_empty || kwin_fail "$1: Alt+C captured a colour while the screen cannot be read"
}

# Another X client of XWayland cannot take the keyboard while the pick mode holds it.
keyboard_held() {
    status=0
    "$grab_keyboard" || status=$?
    [ "$status" = 1 ]
}
keyboard_free() {
    status=0
    "$grab_keyboard" || status=$?
    [ "$status" = 0 ] || { [ "$status" = 1 ] || kwin_fail "grab_keyboard failed with status $status"; return 1; }
}
# The keys $1 start the pick mode; Escape (into XWayland, where the mode holds the keyboard) ends it again.
expect_pick_mode_on() {
    keyboard_free || kwin_fail "$2: the keyboard is held before $1 is pressed"
    press "$1"
    e2e_wait_for 10 keyboard_held || kwin_fail "$2: the keys $1 do not start the pick mode"
    xdotool key Escape
    e2e_wait_for 10 keyboard_free || kwin_fail "$2: the keyboard is still held after Escape"
}
# The keys $1 start no pick mode, and are no capture either.
expect_pick_mode_off() {
    before=$(refused_lines)
    press "$1"
    sleep 2
    keyboard_free || kwin_fail "$2: the keys $1 started the pick mode"
    refused "$before" || kwin_fail "$2: the keys $1 asked for a capture"
}

# The pick mode's dialog, opened from the last item of 设置 with the keys (into XWayland, where Qt's menu holds
# the keyboard); sets dialog_height: 142 + 27 as designed, and 62 more with the note naming the desktop's keys.
# Then closed with a click (KWin need not give the dialog the keyboard focus for a click that it does not see):
# on 取消, or with $1 = none on 无热键 and OK.
pick_mode_dialog() {
    # shellcheck disable=SC2046 # left top width height
    set -- "$1" $(e2e_window_geometry "$main_window")
    xdotool mousemove $(($2 + 2 + 16)) $(($3 + 27 + 11)) click 1
    e2e_wait_for 10 named_window Chromapick || kwin_fail "the menu does not open"
    xdotool key Right Up Return
    e2e_wait_for 10 named_window 精确取色热键 || kwin_fail "the menu item opened no 精确取色热键 dialog"
    dialog=$(named_window 精确取色热键)
    # shellcheck disable=SC2046 # left top width height
    set -- "$1" $(e2e_window_geometry "$dialog")
    dialog_height=$5
    if [ "$1" = none ]; then
        xdotool mousemove $(($2 + 2 + 17 + 60)) $(($3 + 27 + 107 + 10)) click 1
        xdotool mousemove $(($2 + 2 + 17 + 27)) $(($3 + 27 + 80 + 10)) click 1
    else
        xdotool mousemove $(($2 + 2 + 84 + 27)) $(($3 + 27 + 80 + 10)) click 1
    fi
    e2e_wait_for 10 dialog_closed "$dialog" || kwin_fail "the pick mode's dialog stays open after the click"
}
# Prints the id of the viewable window of the program named exactly $1; fails when there is none.
named_window() {
    for id in $(xdotool search --onlyvisible --pid "$program" --name '.'); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
dialog_closed() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable
}

row_x=$((2 + 240 + 110))
row_y=$((27 + 22 + 10))
row_empty() {
    [ "$(e2e_window_pixel "$main_window" "$row_x" "$row_y")" = 255,255,255 ]
}
magnifier() {
    e2e_window_area_sum "$main_window" $((2 + 109)) $((27 + 23)) 125 125
}

# --- Both hotkeys from the settings file become the two shortcuts of the program's session.
start_program Ctrl+Alt+P
expect_desktop_binds capture "$qt_alt_c" "at the first start"
expect_desktop_binds pick-mode "$qt_ctrl_alt_p" "at the first start"

# A native Wayland window opened after the program takes the keyboard focus.
e2e_spawn "$E2E_TMP/native.log" env QT_QPA_PLATFORM=wayland "$solid_window" '#3366CC' --maximized
e2e_wait_for 30 grep -q exposed "$E2E_TMP/native.log" || kwin_fail "the native window does not show"

# Headless KWin sends no screen-cast frames: the screen cannot be read, so Alt+C captures nothing and says so,
# with the system beep, in the magnifier's notice and on stderr.
row_empty || kwin_fail "the list shows a row before any capture"
refused 0 || kwin_fail "a refused capture was reported before any key was pressed"
keyboard_free || kwin_fail "the keyboard is held before any key was pressed"
notice=$(magnifier)
expect_capture_hotkey "the first Alt+C"
notice_changed() {
    [ "$(magnifier)" != "$notice" ]
}
e2e_wait_for 5 notice_changed || kwin_fail "the magnifier's notice does not say that nothing was captured"
grep -q "Wayland" "$program_log" || kwin_fail "the program did not see the Wayland session"
keyboard_free || kwin_fail "Alt+C started the pick mode"

# --- Ctrl+Alt+P starts the pick mode, and asks for no capture.
before=$(refused_lines)
expect_pick_mode_on "$ctrl_alt_p" "the stored pick mode's hotkey"
refused "$before" || kwin_fail "Ctrl+Alt+P asked for a capture"
expect_capture_hotkey "Alt+C after the pick mode"

# --- The desktop's settings bind Ctrl+Alt+O to the pick mode: those keys start it, the old ones nothing, and
# Alt+C goes on.
desktop_rebinds pick-mode "$qt_ctrl_alt_o"
expect_desktop_binds pick-mode "$qt_ctrl_alt_o" "after the desktop's new binding"
expect_pick_mode_on "$ctrl_alt_o" "the desktop's new binding of the pick mode"
expect_pick_mode_off "$ctrl_alt_p" "the pick mode's old keys after the desktop's new binding"
expect_capture_hotkey "Alt+C after the desktop's new binding of the pick mode"
expect_desktop_binds capture "$qt_alt_c" "after the desktop's new binding of the pick mode"
e2e_running "$program" || kwin_fail "the program ended"

# --- Another pick mode's hotkey in the program: KDE keeps the keys it binds to a shortcut it knows, so the
# desktop's Ctrl+Alt+O still starts the mode, Shift+Ctrl+K does nothing, and Alt+C goes on.
stop_program
start_program Shift+Ctrl+K
expect_desktop_binds pick-mode "$qt_ctrl_alt_o" "after a restart with Shift+Ctrl+K"
expect_desktop_binds capture "$qt_alt_c" "after a restart with Shift+Ctrl+K"
expect_pick_mode_on "$ctrl_alt_o" "the desktop's binding after a restart with Shift+Ctrl+K"
expect_pick_mode_off "$shift_ctrl_k" "Shift+Ctrl+K, which the desktop does not bind"
expect_capture_hotkey "Alt+C after a restart with Shift+Ctrl+K"
# The pick mode's dialog says that the desktop binds other keys.
pick_mode_dialog cancel
[ "$dialog_height" = $((142 + 27 + 62)) ] \
    || kwin_fail "the pick mode's dialog is $dialog_height high: it has no note of the desktop's keys"

# --- 无热键 and OK in the pick mode's dialog: the running program opens its session anew with the capture
# alone, which Alt+C goes on triggering, and the desktop's keys of the pick mode start nothing.
sessions_before=$(sessions)
pick_mode_dialog none
e2e_wait_for 10 more_sessions "$sessions_before" || kwin_fail "无热键 opened no new session"
sleep 1
[ "$(e2e_ini_value "$settings" Precision PickModeHotkey)" = "" ] \
    || kwin_fail "after 无热键 the settings file holds $(grep -i pickmodehotkey "$settings")"
expect_capture_hotkey "Alt+C after 无热键"
expect_pick_mode_off "$ctrl_alt_o" "the desktop's keys of the pick mode after 无热键"

e2e_running "$program" || kwin_fail "the program ended"
echo "kwin_hotkey: both shortcuts through GlobalShortcuts, each press its own, the desktop's binding followed"
