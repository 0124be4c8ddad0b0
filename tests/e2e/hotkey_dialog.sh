#!/bin/sh
# The hotkey dialog with the real program on a private Xvfb, as a user does: opened from the menu with the
# keys, centred over the main window; Ctrl+Shift+K pressed into it and OK clicked; then Alt+C is free for
# other programs and no longer captures, Ctrl+Shift+K is held and captures, and the settings file keeps
# "Shift+Ctrl+K" after the program ends. A combination another program holds brings the warning box and
# leaves the old combination in force. The dialog cannot be minimised; the registered combination pressed
# into its field shows there.
# Usage: hotkey_dialog.sh BIN_DIR GRAB_KEY (the folder holding chromapick and libLinkprobe.so; the grab_key
# helper, another client's hotkey)
set -eu
bin_dir=$(cd "${1:?usage: hotkey_dialog.sh BIN_DIR GRAB_KEY}" && pwd)
grab_key=${2:?usage: hotkey_dialog.sh BIN_DIR GRAB_KEY}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xsetroot xwininfo xprop import od display
e2e_start_xvfb 1920x1080x24

settings="$XDG_CONFIG_HOME/Chromapick.ini"
start_seconds=30
# X modifier masks of the combinations (Shift 1, Control 4, Mod1 = Alt 8).
alt=8
shift_ctrl=5
ctrl=4
# Window pixels: the client area starts below the 2-pixel border and the 25-pixel caption bar.
client_x=2
client_y=27
# The middle of row r of ListBox (240, 22; rows 20 high), right of its text.
row_x=$((client_x + 240 + 110))
row_y() { echo $((client_y + 22 + 20 * $1 + 10)); }

show_log() {
    echo "--- program output:" >&2
    cat "$E2E_TMP/program.log" >&2 || true
}

expect_row() {
    e2e_wait_for 10 e2e_pixels_are "$main_window" "$2" "$row_x" "$(row_y "$1")" \
        || e2e_fail "$3: row $1 shows $(e2e_window_pixel "$main_window" "$row_x" "$(row_y "$1")"), expected $2"
}

# Prints the id of the viewable window of the program named exactly $1; fails when there is none. (xdotool's
# conditions are alternatives unless --all is given: --pid alone would take any window of the program.)
named_window() {
    for id in $(xdotool search --onlyvisible --pid "$program" --name '.'); do
        if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# Opens "设置" (right of "文件") with the keys and chooses its third item, 热键设置; waits for the dialog.
open_dialog() {
    xdotool mousemove $((win_x + client_x + 16)) $((win_y + client_y + 11)) click 1
    # A menu's popup window bears the application's name; once it shows, it has the keyboard.
    e2e_wait_for 10 named_window "Chromapick" || e2e_fail "the menu does not open"
    xdotool key Right Down Down Return
    e2e_wait_for 10 named_window "热键设置" || e2e_fail "the menu item opened no hotkey dialog"
    dialog=$(named_window "热键设置")
    e2e_wait_for 10 focus_is_named "热键设置" || e2e_fail "the hotkey dialog does not take the keyboard focus"
}

focus_is_named() {
    [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]
}

# Clicks "确定" (17, 80; 54 x 21) of the dialog.
click_ok() {
    # shellcheck disable=SC2046 # left top width height
    set -- $(e2e_window_geometry "$dialog")
    xdotool mousemove $(($1 + client_x + 17 + 27)) $(($2 + client_y + 80 + 10)) click 1
}

# Succeeds once window $1 is no longer viewable (unmapped or destroyed).
window_gone() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q IsViewable
}

dialog_closed() {
    ! named_window "热键设置"
}

orange=255,128,0
blue=0,0,255

# --- The program over an orange root; a blue window of another client holds the keyboard focus.
e2e_orange_root_and_blue_window
xdotool mousemove 1600 900
e2e_start_program "$bin_dir" "$start_seconds"
e2e_expect_grab c $alt held "at start"
xdotool windowfocus --sync "$viewer_window"
xdotool key alt+c
expect_row 0 $orange "Alt+C at start"

# --- The dialog opens centred over the main window (386 x 246 at 255, 280) and shows Alt+C's field.
open_dialog
geometry=$(e2e_window_geometry "$dialog")
[ "$geometry" = "368 332 159 142" ] || e2e_fail "dialog geometry (left top width height) is $geometry, expected 368 332 159 142"
# A fixed dialog border: the window manager learns that it is a dialog that may be moved and closed, but not
# minimised, maximised or resized (Motif hints: functions and decorations given; move 4 + close 32; none).
xprop -id "$dialog" _NET_WM_WINDOW_TYPE | grep -q "_NET_WM_WINDOW_TYPE_DIALOG" \
    || e2e_fail "the dialog's window type is $(xprop -id "$dialog" _NET_WM_WINDOW_TYPE)"
motif_hints=$(xprop -id "$dialog" _MOTIF_WM_HINTS)
[ "${motif_hints#*= }" = "0x3, 0x24, 0x0, 0x0, 0x0" ] || e2e_fail "the dialog's window manager hints are $motif_hints"

# --- A combination another program holds: the warning box, the dialog stays, Alt+C still captures. A
# held combination never reaches the field (the holder's grab takes the press), so the other program
# takes it between the press and OK.
xdotool key ctrl+j
e2e_spawn "$E2E_TMP/holder.log" "$grab_key" --hold j $ctrl
holder=$E2E_PID
e2e_wait_for 10 grep -qx held "$E2E_TMP/holder.log" || e2e_fail "the other client could not grab Ctrl+J: $(cat "$E2E_TMP/holder.log")"
click_ok
e2e_wait_for 10 named_window "Chromapick" || e2e_fail "no warning box for a combination another program holds"
warning=$(named_window "Chromapick")
e2e_wait_for 10 focus_is_named "Chromapick" || e2e_fail "the warning box does not take the keyboard focus"
xdotool key Return
e2e_wait_for 10 window_gone "$warning" || e2e_fail "the warning box stays after Enter"
named_window "热键设置" >/dev/null || e2e_fail "the dialog closed after the warning"
[ "$(e2e_ini_value "$settings" Options Hotkey)" = "Alt+C" ] || e2e_fail "after the refusal the settings hold Hotkey=$(e2e_ini_value "$settings" Options Hotkey)"
e2e_expect_grab c $alt held "after the refusal"
kill "$holder"
e2e_wait_exit "$holder" 10 || e2e_fail "the other client does not end"

# --- Ctrl+Shift+K into the field, OK.
e2e_wait_for 10 focus_is_named "热键设置" || e2e_fail "the hotkey dialog lost the keyboard focus after the warning"
xdotool key ctrl+shift+k
click_ok
e2e_wait_for 10 dialog_closed || e2e_fail "the dialog stays open after OK"
[ "$(e2e_ini_value "$settings" Options Hotkey)" = "Shift+Ctrl+K" ] || e2e_fail "after OK the settings hold Hotkey=$(e2e_ini_value "$settings" Options Hotkey)"
e2e_expect_grab c $alt free "after OK"
e2e_expect_grab k $shift_ctrl held "after OK"

# --- Only the new combination captures: over the blue window, Alt+C adds nothing, Ctrl+Shift+K a row.
xdotool windowfocus --sync "$viewer_window"
xdotool mousemove 1350 250
xdotool key alt+c
xdotool key ctrl+shift+k
expect_row 0 $blue "Ctrl+Shift+K over the blue window"
expect_row 1 $orange "the capture before the dialog"
expect_row 2 255,255,255 "Alt+C after the change (no third row)"

# --- The registered combination pressed into the field: the grab takes it (a capture over the blue window),
# and the field takes it too, so OK stores what the field shows, not the combination pressed before.
open_dialog
xdotool key alt+c
xdotool key ctrl+shift+k
expect_row 1 $blue "Ctrl+Shift+K pressed into the dialog's field"
click_ok
e2e_wait_for 10 dialog_closed || e2e_fail "the dialog stays open after OK"
[ "$(e2e_ini_value "$settings" Options Hotkey)" = "Shift+Ctrl+K" ] \
    || e2e_fail "after the registered combination and OK the settings hold Hotkey=$(e2e_ini_value "$settings" Options Hotkey)"
e2e_expect_grab k $shift_ctrl held "after the registered combination and OK"

# --- Closing keeps the combination in the settings.
# shellcheck disable=SC2046 # left top width height
set -- $(e2e_window_geometry "$main_window")
xdotool mousemove $(($1 + $3 - 2 - 3 - 10)) $(($2 + 2 + 12)) click 1
e2e_wait_exit "$program" "$start_seconds" || e2e_fail "the program still runs after its close button was clicked"
[ "$E2E_STATUS" -eq 0 ] || {
    show_log
    e2e_fail "the program exited with status $E2E_STATUS"
}
[ "$(e2e_ini_value "$settings" Options Hotkey)" = "Shift+Ctrl+K" ] || {
    cat "$settings" >&2
    e2e_fail "after the close the settings do not hold Hotkey=Shift+Ctrl+K"
}
e2e_expect_grab k $shift_ctrl free "after the program ended"

echo "PASS: hotkey dialog end to end"
