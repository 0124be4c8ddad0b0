#!/bin/sh
# The pick mode's hotkey dialog with the real program on a private Xvfb, as a user does: opened from the last
# item of the 设置 menu with the keys; its combination pressed into the capture hotkey's 热键设置 is refused there
# with a warning, and both hotkeys keep working; the capture hotkey's Alt+C pressed into it is refused with a
# warning and the old combination kept; Ctrl+Alt+P pressed into it and OK clicked stores it at once and takes it from
# other programs while the old one is let go; after a restart Ctrl+Alt+P enters the pick mode with another
# client focused and the old combination is nobody's; 无热键 and OK set none, which leaves Ctrl+Alt+P free.
# Usage: pick_mode_hotkey.sh BIN_DIR GRAB_KEY GRAB_KEYBOARD (the folder holding chromapick and
# libLinkprobe.so; the helpers that try another client's grab of one combination and of the keyboard)
set -eu
usage="usage: pick_mode_hotkey.sh BIN_DIR GRAB_KEY GRAB_KEYBOARD"
bin_dir=$(cd "${1:?$usage}" && pwd)
grab_key=${2:?$usage}
grab_keyboard=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xsetroot xwininfo import od display
e2e_start_xvfb 1920x1080x24

settings="$XDG_CONFIG_HOME/Chromapick.ini"
start_seconds=30
# X modifier masks of the combinations (Shift 1, Control 4, Mod1 = Alt 8).
alt=8
shift_ctrl=5
ctrl_alt=12
# Window pixels: the client area starts below the 2-pixel border and the 25-pixel caption bar.
client_x=2
client_y=27
# The middle of the first row of ListBox (240, 22; rows 20 high), right of its text.
row_x=$((client_x + 240 + 110))
row_y=$((client_y + 22 + 10))
title=精确取色热键

expect_stored() {
    [ "$(e2e_ini_value "$settings" Precision PickModeHotkey)" = "$1" ] \
        || e2e_fail "$2: the settings file holds $(grep -i pickmodehotkey "$settings" || echo no PickModeHotkey)"
}

keyboard_held() {
    status=0
    "$grab_keyboard" || status=$?
    [ "$status" = 1 ]
}
# Presses combination $1 with the other client focused and expects the pick mode to take the keyboard; Escape
# ends it again.
expect_pick_mode_on() {
    xdotool windowfocus --sync "$viewer_window"
    xdotool key "$1"
    e2e_wait_for 10 keyboard_held || e2e_fail "$2: $1 does not start the pick mode"
    xdotool key Escape
    e2e_wait_for 10 "$grab_keyboard" || e2e_fail "$2: the keyboard is still held after Escape"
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
focus_is_named() {
    [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]
}
dialog_closed() {
    ! named_window "$title"
}
capture_dialog_closed() {
    ! named_window 热键设置
}
window_gone() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable
}

# Opens "文件" with a click, goes right to "设置" and with the keys $2 to the item of dialog $1 (by default up to
# the last item, the pick mode's); waits for the dialog.
open_dialog() {
    xdotool mousemove $((win_x + client_x + 16)) $((win_y + client_y + 11)) click 1
    e2e_wait_for 10 named_window "Chromapick" || e2e_fail "the menu does not open"
    # shellcheck disable=SC2086 # the keys, one word each
    xdotool key Right ${2:-Up} Return
    e2e_wait_for 10 named_window "${1:-$title}" || e2e_fail "the menu item opened no ${1:-$title} dialog"
    dialog=$(named_window "${1:-$title}")
    e2e_wait_for 10 focus_is_named "${1:-$title}" || e2e_fail "the dialog does not take the keyboard focus"
}
# Clicks the dialog's button at designed client point ($1, $2).
click_at() {
    # shellcheck disable=SC2046 # left top width height
    set -- "$1" "$2" $(e2e_window_geometry "$dialog")
    xdotool mousemove $(($3 + client_x + $1)) $(($4 + client_y + $2)) click 1
}
click_ok() { click_at $((17 + 27)) $((80 + 10)); }
click_cancel() { click_at $((84 + 27)) $((80 + 10)); }
click_none() { click_at $((17 + 60)) $((107 + 10)); }

# --- The program over an orange root with another client focused; the hotkey from the settings file.
e2e_orange_root_and_blue_window
xdotool mousemove 1600 900
printf '[Precision]\r\nPickModeHotkey=Shift+Ctrl+O\r\n' >"$settings"
e2e_start_program "$bin_dir" "$start_seconds"
e2e_expect_grab o $shift_ctrl held "at start"
e2e_expect_grab p $ctrl_alt free "at start"
expect_pick_mode_on ctrl+shift+o "the stored hotkey"

# --- The pick mode's combination in the capture hotkey's 热键设置 (the third item of 设置): its grab shows it in
# the field; OK is refused with a warning (its words: tst_hotkeydialog), the dialog stays, nothing is stored,
# and afterwards Alt+C still captures and the pick mode's hotkey still starts the mode.
open_dialog 热键设置 "Down Down"
xdotool key ctrl+shift+o
click_ok
e2e_wait_for 10 named_window "Chromapick" || e2e_fail "no warning box for the pick mode's combination in 热键设置"
warning=$(named_window "Chromapick")
e2e_wait_for 10 focus_is_named "Chromapick" || e2e_fail "the warning box does not take the keyboard focus"
xdotool key Return
e2e_wait_for 10 window_gone "$warning" || e2e_fail "the warning box stays after Enter"
named_window 热键设置 >/dev/null || e2e_fail "热键设置 closed after the warning"
click_cancel
e2e_wait_for 10 capture_dialog_closed || e2e_fail "热键设置 stays open after 取消"
stored_capture=$(e2e_ini_value "$settings" Options Hotkey || echo Alt+C)
[ "$stored_capture" = Alt+C ] || e2e_fail "after the refusal in 热键设置 the settings hold Hotkey=$stored_capture"
expect_stored Shift+Ctrl+O "after the refusal in 热键设置"
e2e_expect_grab c $alt held "after the refusal in 热键设置"
xdotool windowfocus --sync "$viewer_window"
xdotool mousemove 1600 900
xdotool key alt+c
e2e_wait_for 10 e2e_pixels_are "$main_window" 255,128,0 "$row_x" "$row_y" \
    || e2e_fail "Alt+C after the refusal in 热键设置: the first row shows $(e2e_window_pixel "$main_window" "$row_x" "$row_y")"
expect_pick_mode_on ctrl+shift+o "the pick mode's hotkey after the refusal in 热键设置"

# --- The capture hotkey's combination: its grab captures and shows it in the field; OK is refused with a
# warning, the dialog stays and the old combination is kept.
open_dialog
xdotool key alt+c
click_ok
e2e_wait_for 10 named_window "Chromapick" || e2e_fail "no warning box for the capture hotkey's combination"
warning=$(named_window "Chromapick")
e2e_wait_for 10 focus_is_named "Chromapick" || e2e_fail "the warning box does not take the keyboard focus"
xdotool key Return
e2e_wait_for 10 window_gone "$warning" || e2e_fail "the warning box stays after Enter"
named_window "$title" >/dev/null || e2e_fail "the dialog closed after the warning"
expect_stored Shift+Ctrl+O "after the refusal"
e2e_expect_grab o $shift_ctrl held "after the refusal"

# --- Ctrl+Alt+P into the field, OK: stored at once, held, and the old combination let go.
e2e_wait_for 10 focus_is_named "$title" || e2e_fail "the dialog lost the keyboard focus after the warning"
xdotool key ctrl+alt+p
click_ok
e2e_wait_for 10 dialog_closed || e2e_fail "the dialog stays open after OK"
expect_stored Ctrl+Alt+P "after OK"
e2e_expect_grab p $ctrl_alt held "after OK"
e2e_expect_grab o $shift_ctrl free "after OK"

# --- After a restart Ctrl+Alt+P enters the pick mode; the old combination is nobody's, so it cannot.
kill "$program"
e2e_wait_exit "$program" 20 || e2e_fail "the program does not end on SIGTERM"
expect_stored Ctrl+Alt+P "after the close"
e2e_start_program "$bin_dir" "$start_seconds"
expect_pick_mode_on ctrl+alt+p "the new hotkey after the restart"
e2e_expect_grab o $shift_ctrl free "after the restart"

# --- 无热键 and OK: none, stored as an empty value; Ctrl+Alt+P is free again.
open_dialog
click_none
click_ok
e2e_wait_for 10 dialog_closed || e2e_fail "the dialog stays open after 无热键 and OK"
expect_stored "" "after 无热键"
e2e_expect_grab p $ctrl_alt free "after 无热键"

echo "PASS: the pick mode's hotkey dialog end to end"
