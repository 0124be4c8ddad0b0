#!/bin/sh
# The main window on a 640 x 480 screen, read from the X server: at its default place it would run past the
# right edge and the bottom, so it opens moved the least distance onto the screen, its frame wholly on it; the
# close stores the default place, which opens there again at the next start; a position the user stored
# opens where it was stored, as on any screen, even partly off it.
# Usage: small_screen.sh BIN_DIR (the folder holding chromapick and libLinkprobe.so)
set -eu
bin_dir=$(cd "${1:?usage: small_screen.sh BIN_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xwininfo
e2e_start_xvfb 640x480x24

settings="$XDG_CONFIG_HOME/Chromapick.ini"
start_seconds=30

# Fails unless the main window's frame (left top width height, as the X server has it) is $1 and lies wholly
# on the 640 x 480 screen; $2 says when.
expect_window() {
    geometry=$(e2e_window_geometry "$main_window")
    [ "$geometry" = "$1" ] || e2e_fail "$2: the window's geometry (left top width height) is $geometry, expected $1"
    # shellcheck disable=SC2086 # left top width height
    set -- $geometry "$2"
    [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le 640 ] && [ $(($2 + $4)) -le 480 ] \
        || e2e_fail "$5: the window's frame $geometry runs off the 640 x 480 screen"
}

# Ends the program as the desktop does at a log-out (its window closes as by its close button).
close_program() {
    kill "$program"
    e2e_wait_exit "$program" "$start_seconds" || e2e_fail "$1: the program does not end on SIGTERM"
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "$1: the program exited with status $E2E_STATUS"
}

expect_stored() {
    place="$(e2e_ini_value "$settings" Form Left) $(e2e_ini_value "$settings" Form Top)"
    [ "$place" = "$1" ] || e2e_fail "$2: the settings hold Left and Top $place, expected $1"
}

# --- No settings: the default place (255, 280) with the window of 386 x 246 moved up by 46 and left by 1.
xdotool mousemove 600 20
e2e_start_program "$bin_dir" "$start_seconds"
expect_window "254 234 386 246" "at the default place"
close_program "at the default place"
expect_stored "255 280" "after the close at the default place"

# --- The default place, stored by the close: kept on the screen again.
e2e_start_program "$bin_dir" "$start_seconds"
expect_window "254 234 386 246" "at the default place as stored"
close_program "at the default place as stored"

# --- A place the user chose stays as stored, though it runs past the bottom.
printf '[Form]\r\nLeft=100\r\nTop=300\r\n' >"$settings"
e2e_start_program "$bin_dir" "$start_seconds"
geometry=$(e2e_window_geometry "$main_window")
[ "$geometry" = "100 300 386 246" ] || e2e_fail "a stored place: the window's geometry is $geometry, expected 100 300 386 246"
close_program "at a stored place"
expect_stored "100 300" "after the close at a stored place"

echo "PASS: the main window on a small screen"
