#!/bin/sh
# The program on a real headless GNOME Shell, as a user runs it there: its window on XWayland, the screen and
# the pointer through the desktop portal's screen cast. The first start's screen-sharing dialog is answered by
# injected clicks, first Cancel (a notice in the magnifier, a click on it asks again), then Share; the live
# swatch and the magnifier follow the injected pointer over a native Wayland window and an XWayland
# window of known colours; Alt+C and chromapick --capture capture each (the list's row, and "复制" read back
# from the clipboard); the restore token the desktop gave is in the settings file, a second start shows no
# dialog and still sees both windows, and chromapick-cli pick --average reads both through the screen cast on
# that token. The program's pixels are read from the desktop's own screenshots.
# Usage: gnome_program.sh BIN_DIR SOLID_WINDOW (the folder holding chromapick; the solid_window binary)
set -eu
bin_dir=$(cd "${1:?usage: gnome_program.sh BIN_DIR SOLID_WINDOW}" && pwd)
solid_window=${2:?usage: gnome_program.sh BIN_DIR SOLID_WINDOW}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/../e2e/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need gnome-shell Xwayland pipewire wireplumber /usr/libexec/xdg-desktop-portal \
    /usr/libexec/xdg-desktop-portal-gnome dbus-daemon gdbus xdpyinfo xwininfo xdotool xclip convert
# shellcheck source-path=SCRIPTDIR
. "$here/gnome-session.sh"
gnome_start

settings="$XDG_CONFIG_HOME/Chromapick.ini"
title="Chromapick1.4.6.133"
# The layout of the 1280 x 800 screen: the native window fills the work area, the XWayland window (kept on
# top) sits right of the screen-sharing dialog's place (380..900 x 266..566) and the program bottom left,
# below the dialog's buttons.
native='#2A7FD4' native_rgb=42,127,212
xwindow='#D4552B' xwindow_rgb=212,85,43
native_at="200 300"
xwindow_at="1090 570"
# The native window's right half (from x 640) is green: the averaged pick reads across the edge.
green='#1E9E50' green_rgb=30,158,80
e2e_spawn "$E2E_TMP/native.log" env QT_QPA_PLATFORM=wayland "$solid_window" "$native" --right "$green" --maximized
e2e_spawn "$E2E_TMP/xwindow.log" env QT_QPA_PLATFORM=xcb "$solid_window" "$xwindow" --at 940,420,300,300
# shellcheck disable=SC2086 # the points are two words each
e2e_wait_for 30 gnome_screen_shows "$native_rgb" $native_at "$xwindow_rgb" $xwindow_at "$native_rgb" 639 200 \
    "$green_rgb" 640 200 \
    || gnome_fail "the two windows do not show"
printf '[Form]\r\nLeft=10\r\nTop=540\r\n' >"$settings"

# Window pixels: the client area starts below the 2-pixel border and the 25-pixel caption bar; the live
# swatch img1 at (20, 39) (until a capture takes it), the magnifier img_zoom at (109, 23), the list's first
# row at (240, 22), "复制" at (238, 161).
img1_x=$((2 + 20 + 10)) img1_y=$((27 + 39 + 10))
centre_x=$((2 + 109 + 64)) centre_y=$((27 + 23 + 64))
corner_x=$((2 + 109 + 2)) corner_y=$((27 + 23 + 2))
row0_x=$((2 + 240 + 110)) row0_y=$((27 + 22 + 10))
copy_x=$((2 + 238 + 20)) copy_y=$((27 + 161 + 12))

show_log() {
    echo "--- program output:" >&2
    cat "$E2E_TMP/program.log" >&2 || true
}

# Starts the program; sets program, win_x and win_y (its window's place on the screen).
start_program() {
    e2e_spawn "$E2E_TMP/program.log" "$bin_dir/chromapick"
    program=$E2E_PID
    window=$(e2e_find_window "$program" "$title" 60) || {
        show_log
        gnome_fail "the program shows no window"
    }
    # shellcheck disable=SC2046 # left top width height
    set -- $(e2e_window_geometry "$window")
    win_x=$1 win_y=$2
}

# Fails unless one screenshot shows colour $1 at window pixel ($2, $3) within 15 s; $4 says what it is.
expect_window_pixel() {
    e2e_wait_for 15 gnome_screen_shows "$1" $((win_x + $2)) $((win_y + $3)) || {
        show_log
        gnome_fail "$4: window pixel ($2, $3) shows $(gnome_screen_pixel $((win_x + $2)) $((win_y + $3))), expected $1"
    }
}

# Moves the pointer to screen point ($1, $2) and waits for the live swatch and the magnifier's centre to show
# colour $3.
live_view_follows() {
    gnome_input move "$1" "$2"
    expect_window_pixel "$3" "$img1_x" "$img1_y" "$4: the live swatch"
    expect_window_pixel "$3" "$centre_x" "$centre_y" "$4: the magnifier's centre"
}

# A capture with the pointer at ($2, $3), by $1: "alt+c" (evdev 56 left Alt, 46 C) or "command"
# (chromapick --capture, as a shortcut of the desktop's own runs it); the list's first row shows $4, then
# "复制" gives the text $5; $6 says which case it is.
capture_at() {
    how=$1
    shift
    gnome_input move "$1" "$2"
    if [ "$how" = command ]; then
        status=0
        timeout 20 "$bin_dir/chromapick" --capture 2>"$E2E_TMP/capture.err" || status=$?
        [ "$status" -eq 0 ] || gnome_fail "$5: chromapick --capture ended with $status: $(cat "$E2E_TMP/capture.err")"
    else
        gnome_input keydown 56
        gnome_input key 46
        gnome_input keyup 56
    fi
    expect_window_pixel "$3" "$row0_x" "$row0_y" "$5: the captured row"
    gnome_input move $((win_x + copy_x)) $((win_y + copy_y))
    gnome_input click
    e2e_wait_for 10 sh -c '[ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]' sh "$4" \
        || gnome_fail "$5: after 复制 the clipboard holds '$(timeout 5 xclip -o -selection clipboard 2>&1)', expected '$4'"
}

stop_program() {
    kill "$program"
    e2e_wait_exit "$program" 20 || gnome_fail "the program does not end on SIGTERM"
}

gnome_step "first start, Cancel in the dialog"
# --- First start: Cancel in the desktop's dialog leaves a notice in the magnifier (white, its text in the
# middle); a click on it asks again, and this time the monitor is shared.
# shellcheck disable=SC2086
gnome_input move $native_at
start_program
gnome_refuse_screencast_dialog
expect_window_pixel 255,255,255 "$corner_x" "$corner_y" "after Cancel: the magnifier's notice"
# A capture asked for now takes nothing, and chromapick --capture says so rather than "captured".
status=0
timeout 20 "$bin_dir/chromapick" --capture 2>"$E2E_TMP/capture.err" || status=$?
{ [ "$status" -eq 2 ] && grep -q "captured nothing" "$E2E_TMP/capture.err"; } \
    || gnome_fail "after Cancel: chromapick --capture ended with $status: $(cat "$E2E_TMP/capture.err")"
gnome_step "asking again from the notice, Share in the dialog"
gnome_input move $((win_x + centre_x)) $((win_y + centre_y))
gnome_input click
gnome_answer_screencast_dialog
gnome_step "the live view over both windows"
# shellcheck disable=SC2086
live_view_follows $native_at "$native_rgb" "over the native window"
# shellcheck disable=SC2086
live_view_follows $xwindow_at "$xwindow_rgb" "over the XWayland window"

gnome_step "captures"
# A click gives the XWayland window the keyboard focus: the desktop gives keys to XWayland's clients only
# while one of them has it, and the program's hotkey is an X grab.
gnome_input click
# shellcheck disable=SC2086
capture_at alt+c $xwindow_at "$xwindow_rgb" "212,85,43" "Alt+C over the XWayland window"
# shellcheck disable=SC2086
capture_at alt+c $native_at "$native_rgb" "42,127,212" "Alt+C over the native window"
# GNOME has no global shortcuts portal: the desktop's own shortcut would run chromapick --capture, whatever
# window has the keyboard focus (here the program's own, from the click on "复制").
# shellcheck disable=SC2086
capture_at command $xwindow_at "$xwindow_rgb" "212,85,43" "chromapick --capture over the XWayland window"
# shellcheck disable=SC2086
capture_at command $native_at "$native_rgb" "42,127,212" "chromapick --capture over the native window"

gnome_step "the restore token"
token=$(e2e_ini_value "$settings" Wayland ScreenCastToken) || gnome_fail "no restore token in the settings: $(cat "$settings")"
[ -n "$token" ] || gnome_fail "an empty restore token in the settings"
stop_program

gnome_step "second start"
# --- Second start: the token opens the screen cast without a dialog.
# shellcheck disable=SC2086
gnome_input move $xwindow_at
start_program
# shellcheck disable=SC2086
expect_window_pixel "$xwindow_rgb" "$img1_x" "$img1_y" "second start, over the XWayland window: the live swatch"
# The dialog's body would cover this point of the native window.
gnome_screen_shows "$native_rgb" 600 520 || gnome_fail "the second start shows the screen-sharing dialog again"
# shellcheck disable=SC2086
live_view_follows $native_at "$native_rgb" "second start, over the native window"

# --- chromapick-cli pick --average reads the square from the screen cast on the program's token (no dialog)
# where the desktop's picker took the click: over the XWayland window its colour, and across the native
# window's edge at x 640 two columns of blue and three of green, (2 * blue + 3 * green) / 5 rounded half up.
gnome_step "chromapick-cli pick --average 5"
# Runs one averaged pick at (x, y), clicking until the command ends (until the desktop's picker is up a click
# goes to the window beneath); expects the HTML text $3.
average_pick_at() {
    gnome_input move "$1" "$2"
    "$bin_dir/chromapick-cli" pick --average 5 --to html >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
    pid=$!
    E2E_PIDS="$E2E_PIDS $pid"
    deadline=$(($(date +%s) + 30))
    while e2e_running "$pid"; do
        [ "$(date +%s)" -lt "$deadline" ] || gnome_fail "pick --average did not end"
        sleep 0.5
        gnome_input click
    done
    e2e_wait_exit "$pid" 5 || gnome_fail "pick --average did not end"
    [ "$E2E_STATUS" -eq 0 ] && [ "$(cat "$E2E_TMP/out")" = "$3" ] \
        || gnome_fail "pick --average at ($1, $2): status $E2E_STATUS, output '$(cat "$E2E_TMP/out")'" \
            "(want '$3'), errors: $(cat "$E2E_TMP/err")"
}
# shellcheck disable=SC2086
average_pick_at $xwindow_at "$xwindow"
gnome_screen_shows "$native_rgb" 600 520 || gnome_fail "pick --average showed the screen-sharing dialog"
average_pick_at 640 200 '#239285'
stop_program
echo "PASS: the program on GNOME"
