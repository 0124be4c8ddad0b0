#!/bin/sh
# Checking colours with the real program on a private Xvfb, as a user does: two captured rows selected with
# Ctrl+click bring a text into the status bar's third panel, which "全部清除" takes away again; a vision
# chosen under "设置" → "色觉模拟" paints the magnifier and the live swatch as chromapick-cli's
# convert --simulate computes them, while a capture keeps the real colour.
# Usage: accessibility.sh BIN_DIR (the folder holding chromapick, chromapick-cli and libLinkprobe.so)
set -eu
bin_dir=$(cd "${1:?usage: accessibility.sh BIN_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xsetroot xwininfo import identify od display
e2e_start_xvfb 1920x1080x24

# Window pixels: the client area starts below the 2-pixel border and the 25-pixel caption bar.
client_x=2
client_y=27
row_x=$((client_x + 240 + 110))
row_y() { echo $((client_y + 22 + 20 * $1 + 10)); }
# A point of the magnifier (img_zoom at 109, 23, 125 x 125) away from its crosshair.
zoom_x=$((client_x + 109 + 20))
zoom_y=$((client_y + 23 + 20))

click_at() {
    xdotool mousemove $((win_x + $1)) $((win_y + $2)) click 1
}

expect_pixel() {
    e2e_wait_for 10 e2e_pixels_are "$main_window" "$1" "$2" "$3" \
        || e2e_fail "$4: pixel ($2, $3) shows $(e2e_window_pixel "$main_window" "$2" "$3"), expected $1"
}

# The number of colours in the third status-bar panel: 1 while it shows no text.
panel_colours() {
    # shellcheck disable=SC2046 # left top width height
    set -- $(e2e_window_geometry "$main_window")
    import -silent -window "$main_window" -crop "120x13+$((client_x + 250))+$(($4 - 2 - 16))" +repage png:- \
        | identify -format '%k' -
}
panel_has_text() { [ "$(panel_colours)" -gt 1 ]; }
panel_is_empty() { [ "$(panel_colours)" -eq 1 ]; }

visible_windows() {
    xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l
}
menu_opened() {
    [ "$(visible_windows)" -gt "$1" ]
}

# Opens "设置" and, in its submenu "色觉模拟" (the seventh item), chooses item $1 (1 正常色觉 … 5 全色盲模拟).
choose_vision() {
    before=$(visible_windows)
    click_at $((client_x + 55)) $((client_y + 10))
    e2e_wait_for 10 menu_opened "$before" || e2e_fail "the menu 设置 did not open"
    xdotool key Down Down Down Down Down Down Down Right
    sleep 0.3
    i=1
    while [ "$i" -lt "$1" ]; do
        xdotool key Down
        i=$((i + 1))
    done
    xdotool key Return
}

e2e_orange_root_and_blue_window
xdotool mousemove 1600 900
e2e_start_program "$bin_dir" 30
xdotool windowfocus --sync "$viewer_window"

# --- Two captures: orange, then blue; the panel starts empty.
xdotool key alt+c
expect_pixel 255,128,0 "$row_x" "$(row_y 0)" "the first capture"
xdotool mousemove 1350 250
xdotool key alt+c
expect_pixel 0,0,255 "$row_x" "$(row_y 0)" "the second capture"
panel_is_empty || e2e_fail "the third panel shows something before any row is selected"

# --- A click and a Ctrl+click select both rows: the panel shows their contrast.
click_at "$row_x" "$(row_y 0)"
xdotool mousemove $((win_x + row_x)) $((win_y + $(row_y 1))) keydown ctrl click 1 keyup ctrl
e2e_wait_for 10 panel_has_text || e2e_fail "two selected rows show no contrast in the third panel"

# --- "全部清除" (the third item of "文件") empties the list and the panel with it.
click_at $((client_x + 16)) $((client_y + 11))
sleep 0.3
xdotool key Down Down Down Return
e2e_wait_for 10 panel_is_empty || e2e_fail "the third panel keeps a contrast after the list was cleared"

# --- Deuteranopia over the orange root: magnifier and live swatch as the CLI simulates them.
orange=255,128,0
seen=$("$bin_dir/chromapick-cli" convert --to rgb --simulate deuteranopia "$orange")
[ "$seen" != "$orange" ] || e2e_fail "the simulation leaves orange as it is"
xdotool mousemove 1600 900
choose_vision 3
xdotool mousemove 1601 900
expect_pixel "$seen" "$zoom_x" "$zoom_y" "the magnifier under deuteranopia"
# After two captures the live swatch is img3, at 70, 39.
expect_pixel "$seen" $((client_x + 80)) $((client_y + 49)) "the live swatch under deuteranopia"

# --- A capture keeps the real colour in its row; back to normal vision the magnifier is real again.
xdotool key alt+c
expect_pixel "$orange" "$row_x" "$(row_y 0)" "a capture under deuteranopia"
choose_vision 1
xdotool mousemove 1600 901
expect_pixel "$orange" "$zoom_x" "$zoom_y" "the magnifier under normal vision"
echo "accessibility: all checks passed"
