#!/bin/sh
# The pick mode of the real program on a private Xvfb, another client holding the keyboard focus (and writing
# down every key that reaches it: none of the mode's may), over a
# checkerboard of single pixels (orange where x + y is even, blue elsewhere): started by its hotkey from the
# settings file and from the 设置 menu, each arrow moves the pointer (read back with XQueryPointer) by exactly
# one device pixel at scale 1 and 2, Shift+arrow by ten, and the live swatch and the captures follow; Enter,
# Space and a click capture and end the mode, Shift+click captures and stays, Escape and a right click end it
# without a capture; the wheel, Ctrl+wheel and "+" change the zoom and the averaged square, which a restart
# keeps. After every end another client can take the keyboard; while one holds it the mode says so and does
# not start; a program ended by SIGTERM or SIGKILL in the mode leaves no grab behind.
# Usage: pick_mode.sh BIN_DIR GRAB_KEYBOARD (the folder holding chromapick and libLinkprobe.so, the
# grab_keyboard helper)
set -eu
bin_dir=$(cd "${1:?usage: pick_mode.sh BIN_DIR GRAB_KEYBOARD}" && pwd)
grab_keyboard=${2:?usage: pick_mode.sh BIN_DIR GRAB_KEYBOARD}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xsetroot xwininfo import od xclip xev
e2e_start_xvfb 1920x1080x24

settings="$XDG_CONFIG_HOME/Chromapick.ini"
start_seconds=30
orange=255,128,0
blue=0,0,255
scale=1

printf '#define c_width 2\n#define c_height 2\nstatic unsigned char c_bits[] = {\n   0x01, 0x02};\n' >"$E2E_TMP/checker.xbm"
xsetroot -bitmap "$E2E_TMP/checker.xbm" -fg '#FF8000' -bg '#0000FF'
# Another client's window, which holds the keyboard focus and writes down every key that reaches it.
e2e_spawn "$E2E_TMP/keys.log" xev -geometry 200x200+1500+700 -event keyboard
viewer=$E2E_PID
viewer_window=$(e2e_find_client_window "Event Tester" 20) || e2e_fail "the other client's window does not show"
# The keys of the mode, as the other client would name them.
mode_keys_reached() {
    grep -E "keysym 0x[0-9a-f]+, (Left|Right|Up|Down|Return|space|Escape|plus|minus|equal)\)" "$E2E_TMP/keys.log"
}
xdotool windowfocus --sync "$viewer_window"
xdotool key Right
e2e_wait_for 10 mode_keys_reached || e2e_fail "the other client does not see the keys given to it"
: >"$E2E_TMP/keys.log"

start_program() {
    e2e_start_program "$bin_dir" "$start_seconds"
    xdotool windowfocus --sync "$viewer_window"
}

# The device pixel of designed window point ($1, $2) at the window's scale, on the root.
at_scale() {
    awk -v s="$scale" -v x="$1" -v y="$2" -v left="$win_x" -v top="$win_y" \
        'BEGIN { printf "%d %d\n", left + int(x * s + 0.5), top + int(y * s + 0.5) }'
}
# The same in the window's own pixels.
in_window() {
    awk -v s="$scale" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d\n", int(x * s + 0.5), int(y * s + 0.5) }'
}

keyboard_held() {
    status=0
    "$grab_keyboard" || status=$?
    [ "$status" = 1 ]
}
keyboard_free() {
    "$grab_keyboard"
}
expect_mode_on() {
    e2e_wait_for 10 keyboard_held || e2e_fail "$1: the pick mode does not take the keyboard"
}
expect_mode_off() {
    e2e_wait_for 10 keyboard_free || e2e_fail "$1: the keyboard is still held"
}

pointer_at() {
    [ "$(xdotool getmouselocation | cut -d' ' -f1,2)" = "x:$1 y:$2" ]
}
# Presses the keys ($1) and expects the pointer at ($2, $3).
nudge() {
    xdotool key "$1"
    e2e_wait_for 5 pointer_at "$2" "$3" || e2e_fail "after $1 the pointer is at $(xdotool getmouselocation), want $2,$3"
}

# Swatch 1 (designed 20 + 2, 39 + 27, 20 x 20), which the live view paints while the ring stands at it.
swatch_shows() {
    # shellcheck disable=SC2046 # x y
    [ "$(e2e_window_pixel "$main_window" $(in_window $((2 + 20 + 10 + 25 * ($2 % 3))) $((27 + 39 + 10 + 25 * ($2 / 3)))))" = "$1" ]
}
# Expects the live swatch of ring place $2 (0..8) to show colour $1.
expect_live() {
    e2e_wait_for 10 swatch_shows "$1" "$2" || e2e_fail "$3: the live swatch does not show $1"
}

clipboard_is() {
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}
# "复制" (designed 258 + 2, 173 + 27) copies the value box, which shows the newest capture.
expect_value() {
    # shellcheck disable=SC2046 # x y
    xdotool mousemove $(at_scale 260 200) click 1
    e2e_wait_for 10 clipboard_is "$1" || e2e_fail "$2: the value box holds '$(xclip -o -selection clipboard 2>&1)', want '$1'"
}

# The middle of list row r (designed ListBox at 240, 22 + the border and caption; rows 20 high).
row_shows() {
    # shellcheck disable=SC2046 # x y
    [ "$(e2e_window_pixel "$main_window" $(in_window $((2 + 240 + 110)) $((27 + 22 + 20 * $2 + 10))))" = "$1" ]
}
expect_row() {
    e2e_wait_for 10 row_shows "$2" "$1" || e2e_fail "$3: row $1 does not show $2"
}

# xdotool's conditions are alternatives unless --all is given, so names are compared here.
box_shows() {
    for window in $(xdotool search --maxdepth 1 --onlyvisible --pid "$program" --name .); do
        [ "$(xdotool getwindowname "$window")" = 精确取色 ] && return 0
    done
    return 1
}

# Opens 设置 (designed 52, 38) and clicks its ninth item, "精确取色" (22 high, below a margin of 13).
choose_pick_mode_item() {
    # shellcheck disable=SC2046 # x y
    xdotool mousemove $(at_scale 52 38) click 1
    sleep 0.3
    # shellcheck disable=SC2046 # x y
    xdotool mousemove $(at_scale 80 $((38 + 13 + 22 * 8 + 11))) click 1
}

hotkey() {
    xdotool windowfocus --sync "$viewer_window"
    xdotool key ctrl+alt+p
}

# --- The hotkey from the settings file starts the mode with the pointer over the root; the arrows nudge it
# and the live swatch follows; Enter captures there and ends the mode.
printf '[Precision]\r\nPickModeHotkey=Ctrl+Alt+P\r\n' >"$settings"
start_program
xdotool mousemove 1000 600
hotkey
expect_mode_on "the hotkey"
expect_live $orange 0 "at (1000, 600)"
nudge Right 1001 600
expect_live $blue 0 "one to the right"
nudge shift+Down 1001 610
expect_live $blue 0 "ten down"
nudge Left 1000 610
expect_live $orange 0 "one to the left"
nudge shift+Right 1010 610
nudge Up 1010 609
expect_live $blue 0 "one up"
# The focus stayed with the other client, and no key of the mode reached it.
[ "$(xdotool getwindowfocus)" = "$viewer_window" ] || e2e_fail "the focus moved away from the other client"
xdotool key Return
expect_mode_off "Enter"
pointer_at 1010 609 || e2e_fail "Enter moved the pointer"
expect_row 0 $blue "Enter's capture"

# --- Space captures and ends; Shift+click captures and stays, a click captures and ends.
hotkey
expect_mode_on "the hotkey again"
nudge Down 1010 610
xdotool key space
expect_mode_off "Space"
expect_row 0 $orange "Space's capture"
expect_row 1 $blue "Enter's capture moved down"
hotkey
expect_mode_on "the hotkey for the clicks"
xdotool keydown shift click 1 keyup shift
expect_row 0 $orange "Shift+click's capture"
keyboard_held || e2e_fail "Shift+click ended the mode"
nudge Right 1011 610
xdotool keydown shift click 1 keyup shift
expect_row 0 $blue "the second Shift+click"
expect_row 1 $orange "the first Shift+click moved down"
nudge Right 1012 610
xdotool click 1
expect_mode_off "a click"
expect_row 0 $orange "the click's capture"
expect_row 4 $blue "the oldest capture, Enter's"

# --- Escape and a right click end the mode without a capture.
hotkey
expect_mode_on "the hotkey for Escape"
nudge Right 1013 610
xdotool key Escape
expect_mode_off "Escape"
hotkey
expect_mode_on "the hotkey for the right click"
nudge Left 1012 610
xdotool click 3
expect_mode_off "a right click"
expect_row 0 $orange "the newest capture after Escape and the right click"
expect_row 1 $blue "the second capture after Escape and the right click"
expect_row 5 255,255,255 "the row after the five captures"
expect_value $orange "the value box after the click's capture"
! mode_keys_reached || e2e_fail "keys of the mode reached the other client: $(mode_keys_reached)"

# --- From the 设置 menu, its ninth item chosen with the pointer (a key that came before the menu's grab would go
# to the other client); the wheel, Ctrl+wheel and "+" change the zoom and the square.
choose_pick_mode_item
expect_mode_on "the menu item"
xdotool mousemove 1000 600
xdotool click 4 click 4
xdotool keydown ctrl click 4 keyup ctrl
xdotool key plus
xdotool key Escape
expect_mode_off "Escape after the wheel"
kill "$program"
e2e_wait_exit "$program" 20 || e2e_fail "the program does not end on SIGTERM"
[ "$(e2e_ini_value "$settings" Precision ZoomLevel)" = 6 ] || e2e_fail "ZoomLevel: $(cat "$settings")"
[ "$(e2e_ini_value "$settings" Precision Average)" = 5 ] || e2e_fail "Average: $(cat "$settings")"

# --- After a restart the 5 x 5 square counts: 13 orange and 12 blue pixels around an orange one.
start_program
xdotool mousemove 1000 600
hotkey
expect_mode_on "the hotkey after the restart"
xdotool key Return
expect_mode_off "Enter after the restart"
expect_value 133,67,122 "the 5 x 5 average after the restart"
# Back to one pixel, for the scaled run.
hotkey
expect_mode_on "the hotkey to go back to one pixel"
xdotool key minus minus Escape
expect_mode_off "Escape after minus"

# --- Another client holds the keyboard: the menu item says so and the mode does not start.
"$grab_keyboard" --hold >"$E2E_TMP/holder.out" &
holder=$!
E2E_PIDS="$E2E_PIDS $holder"
e2e_wait_for 10 grep -q held "$E2E_TMP/holder.out" || e2e_fail "grab_keyboard did not take the keyboard"
choose_pick_mode_item
# The box bears the mode's name.
e2e_wait_for 10 box_shows || e2e_fail "no box says that the keyboard is held"
kill "$holder"
e2e_wait_exit "$holder" 10 || e2e_fail "grab_keyboard did not end"
expect_mode_off "the refused mode"

# --- The program ends in the mode: by SIGTERM, and killed outright; neither leaves a grab.
kill "$program"
e2e_wait_exit "$program" 20 || e2e_fail "the program does not end on SIGTERM after the box"
start_program
hotkey
expect_mode_on "the hotkey before SIGTERM"
kill "$program"
e2e_wait_exit "$program" 20 || e2e_fail "the program does not end on SIGTERM in the mode"
expect_mode_off "SIGTERM in the mode"
start_program
hotkey
expect_mode_on "the hotkey before SIGKILL"
kill -KILL "$program"
e2e_wait_exit "$program" 20 || e2e_fail "the program does not end on SIGKILL"
expect_mode_off "SIGKILL in the mode"

# --- At scale 2 an arrow still moves the pointer by one device pixel, and the capture follows (the window,
# twice as large, covers the place of the runs before).
scale=2
export QT_SCALE_FACTOR=2
start_program
xdotool mousemove 1400 800
hotkey
expect_mode_on "the hotkey at scale 2"
nudge Right 1401 800
nudge shift+Up 1401 790
xdotool key Return
expect_mode_off "Enter at scale 2"
expect_value $blue "the capture at scale 2"
xdotool mousemove 1401 790
hotkey
expect_mode_on "the hotkey at scale 2 again"
nudge Left 1400 790
xdotool key Return
expect_mode_off "Enter at scale 2 again"
expect_value $orange "the second capture at scale 2"

! mode_keys_reached || e2e_fail "keys of the mode reached the other client: $(mode_keys_reached)"
echo "PASS: pick mode end to end"
