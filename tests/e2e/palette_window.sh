#!/bin/sh
# The real program on a private Xvfb: the button "色盘" shows the standard palette window docked to the right
# of the main window with the web-safe cells on screen; it follows the main window to the left side and
# down to the bottom edge, goes back when moved away, shows a cell's hint, and its close box hides it.
# Usage: palette_window.sh BIN_DIR (the folder holding chromapick and libLinkprobe.so)
set -eu
bin_dir=$(cd "${1:?usage: palette_window.sh BIN_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xwininfo import od
e2e_start_xvfb 1920x1080x24
start_seconds=30

show_log() {
    echo "--- program output:" >&2
    cat "$E2E_TMP/program.log" >&2 || true
}

xdotool mousemove 1500 900
e2e_spawn "$E2E_TMP/program.log" "$bin_dir/chromapick"
program=$E2E_PID
main_window=$(e2e_find_window "$program" "Chromapick.*" "$start_seconds") || {
    show_log
    e2e_fail "the program shows no window"
}
[ "$(e2e_window_geometry "$main_window")" = "255 280 386 246" ] \
    || e2e_fail "main window at $(e2e_window_geometry "$main_window"), expected 255 280 386 246"

# Prints the id of the viewable window of the program named exactly $1. (xdotool's conditions are
# alternatives unless --all is given: --pid alone would take any window of the program.)
window_named() {
    for window in $(xdotool search --onlyvisible --pid "$program" --name '' 2>/dev/null); do
        if [ "$(xdotool getwindowname "$window")" = "$1" ]; then
            echo "$window"
            return 0
        fi
    done
    return 1
}

# --- "色盘" (Button3 at 330,161 of the client area, which starts at 2,27 of the window).
xdotool mousemove $((255 + 2 + 350)) $((280 + 27 + 173)) click 1
e2e_wait_for 10 window_named "标准色盘" || {
    show_log
    e2e_fail "the button 色盘 shows no palette window"
}
palette=$(window_named "标准色盘")

# Succeeds when the palette window stands at "left top width height".
palette_at() {
    [ "$(e2e_window_geometry "$palette")" = "$1" ]
}
expect_palette_at() {
    e2e_wait_for 10 palette_at "$1" || e2e_fail "$2: palette window at $(e2e_window_geometry "$palette"), expected $1"
}
# The main window is nearer the screen's left edge than the palette window (398) is wide: to its right.
expect_palette_at "641 280 398 355" "opened beside the main window"

# The web-safe cells, in window pixels (client area at 2,27, the panel 25 below it): the centres of the
# first cell, of block 2 row 3 column 5, of the first cell of block 4 and of the last cell; and the black
# outline of the first.
cell() {
    echo $((2 + $1 + 15)) $((27 + 25 + $2 + 7))
}
# shellcheck disable=SC2046 # each cell is two numbers
e2e_wait_for 10 e2e_pixels_are "$palette" 0,0,0 $(cell 4 3) || e2e_fail "first web-safe cell not on screen"
for expected in "51,102,204 132 131" "153,0,0 200 3" "255,255,255 360 275" "0,0,0 -11 -4"; do
    # shellcheck disable=SC2086
    set -- $expected
    # shellcheck disable=SC2046
    e2e_pixels_are "$palette" "$1" $(cell "$2" "$3") \
        || e2e_fail "web-safe cell at $2,$3 shows $(e2e_window_pixel "$palette" $(cell "$2" "$3")), expected $1"
done
# Between two cells of a block, the background (198,198,198) shows.
e2e_pixels_are "$palette" 198,198,198 $((2 + 4 + 31)) $((27 + 25 + 3 + 7)) \
    || e2e_fail "the gap between two cells shows $(e2e_window_pixel "$palette" $((2 + 4 + 31)) $((27 + 25 + 3 + 7)))"

# --- It follows the main window: far enough from the left edge, it goes to its left; low on the screen,
# the bottoms align.
xdotool windowmove "$main_window" 900 300
expect_palette_at "502 300 398 355" "main window moved to 900,300"
xdotool windowmove "$main_window" 900 900
expect_palette_at "502 791 398 355" "main window moved down to 900,900"

# Moved away, it goes back at once.
xdotool windowmove "$palette" 100 100
expect_palette_at "502 791 398 355" "palette window moved away"

# --- Resting on a cell shows its hint: a new window of the program appears near the pointer.
windows_before=$(xdotool search --onlyvisible --pid "$program" --name '' 2>/dev/null | wc -l)
more_windows() {
    [ "$(xdotool search --onlyvisible --pid "$program" --name '' 2>/dev/null | wc -l)" -gt "$windows_before" ]
}
set -- $(cell 132 131)
xdotool mousemove $((502 + $1 - 3)) $((791 + $2))
xdotool mousemove $((502 + $1)) $((791 + $2))
e2e_wait_for 10 more_windows || e2e_fail "no hint appears over a cell"

# --- Its close box hides it; hidden, it still follows, and the button shows it again where it belongs.
xdotool mousemove $((502 + 383)) $((791 + 14)) click 1
e2e_wait_for 10 sh -c "! xwininfo -id $palette | grep -q 'IsViewable'" || e2e_fail "the close box did not hide the palette window"
e2e_running "$program" || e2e_fail "closing the palette window ended the program"
xdotool windowmove "$main_window" 600 200
xdotool mousemove $((600 + 2 + 350)) $((200 + 27 + 173)) click 1
e2e_wait_for 10 sh -c "xwininfo -id $palette | grep -q 'IsViewable'" || e2e_fail "the button did not show the palette window again"
expect_palette_at "202 200 398 355" "shown again after the main window moved to 600,200"

kill "$program"
e2e_wait_exit "$program" "$start_seconds" || e2e_fail "the program did not end"
echo "PASS: palette window end to end"
