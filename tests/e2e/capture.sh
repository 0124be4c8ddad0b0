#!/bin/sh
# Capturing with the real program on a private Xvfb, as a user does: Alt+C (XTest) while another client
# holds the keyboard focus, also under NumLock; "复制" read back with xclip; the selector at "HTML"; the
# list's rows and the swatch ring by their pixels; a colour file saved through the dialog under a name
# typed without extension, cleared and opened again; then, in the drag method, a swatch dragged with XTest
# motion onto another client's window and onto the bare screen.
# Usage: capture.sh BIN_DIR (the folder holding chromapick and libLinkprobe.so)
set -eu
bin_dir=$(cd "${1:?usage: capture.sh BIN_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xsetroot xwininfo import od xclip display cmp
e2e_start_xvfb 1920x1080x24

settings="$XDG_CONFIG_HOME/Chromapick.ini"
start_seconds=30
# Window pixels: the client area starts below the 2-pixel border and the 25-pixel caption bar.
client_x=2
client_y=27
# The middle of row r of ListBox (240, 22; rows 20 high), right of its text.
row_x=$((client_x + 240 + 110))
row_y() { echo $((client_y + 22 + 20 * $1 + 10)); }
# The middle of swatch n (img1 at 20, 39; 25 apart).
swatch_x() { echo $((client_x + 20 + 25 * (($1 - 1) % 3) + 10)); }
swatch_y() { echo $((client_y + 39 + 25 * (($1 - 1) / 3) + 10)); }

show_log() {
    echo "--- program output:" >&2
    cat "$E2E_TMP/program.log" >&2 || true
}

start_program() {
    e2e_start_program "$bin_dir" "$start_seconds"
}

# Clicks window pixel (x, y) of the main window.
click_at() {
    xdotool mousemove $((win_x + $1)) $((win_y + $2)) click 1
}

expect_pixel() {
    e2e_wait_for 10 e2e_pixels_are "$main_window" "$1" "$2" "$3" \
        || e2e_fail "$4: pixel ($2, $3) shows $(e2e_window_pixel "$main_window" "$2" "$3"), expected $1"
}

expect_row() {
    expect_pixel "$2" "$row_x" "$(row_y "$1")" "$3 (row $1)"
}

clipboard_is() {
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}

copy_and_expect() {
    click_at $((client_x + 258)) $((client_y + 173))
    e2e_wait_for 10 clipboard_is "$1" \
        || e2e_fail "after 复制 the clipboard holds '$(xclip -o -selection clipboard 2>&1)', expected '$1'"
}

# Opens the "文件" menu and triggers its item number $1 (1 打开, 2 另存为, 3 全部清除) with the keys.
file_menu() {
    click_at $((client_x + 16)) $((client_y + 11))
    sleep 0.3
    i=0
    while [ "$i" -lt "$1" ]; do
        xdotool key Down
        i=$((i + 1))
    done
    xdotool key Return
}

focus_is_named() {
    [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]
}

# Types a file name into the file dialog titled $1 and accepts it. Without a window manager the program
# gives the dialog the focus itself (Qt maps more than one window of that name; only it knows which).
answer_file_dialog() {
    e2e_find_window "$program" "$1" 10 >/dev/null || e2e_fail "no dialog '$1' appeared"
    e2e_wait_for 10 focus_is_named "$1" || e2e_fail "the dialog '$1' does not take the keyboard focus"
    xdotool type --delay 5 "$2"
    xdotool key Return
}

orange=255,128,0
blue=0,0,255

# --- Another client, a blue window, holds the keyboard focus; the root is orange.
e2e_orange_root_and_blue_window
xdotool mousemove 1600 900
start_program
xdotool windowfocus --sync "$viewer_window"

# --- Alt+C over the orange root: a row, the value box; "复制" gives the RGB text.
xdotool key alt+c
expect_row 0 $orange "the first capture"
expect_pixel $orange "$(swatch_x 1)" "$(swatch_y 1)" "swatch 1 keeps the first capture"
copy_and_expect 255,128,0

# --- "HTML" in the selector, with the keys after a click opens it.
click_at $((client_x + 55)) $((client_y + 173))
sleep 0.3
xdotool key Down Return
copy_and_expect '#FF8000'

# --- Over the blue window, with the focus back on it: a second row, the ring moves on.
xdotool windowfocus --sync "$viewer_window"
xdotool mousemove 1350 250
xdotool key alt+c
expect_row 0 $blue "the capture over the blue window"
expect_row 1 $orange "the first capture moved down"
expect_pixel $blue "$(swatch_x 2)" "$(swatch_y 2)" "swatch 2 keeps the second capture"
expect_pixel $orange "$(swatch_x 1)" "$(swatch_y 1)" "swatch 1 still keeps the first capture"

# --- Under NumLock the combination still captures.
xdotool mousemove 1600 900
xdotool key Num_Lock
xdotool key alt+c
xdotool key Num_Lock
expect_row 0 $orange "the capture under NumLock"
expect_row 2 $orange "the oldest capture"

# --- Save under a name typed without extension, compare the bytes, clear, open again.
file_menu 2
answer_file_dialog "另存为" "$E2E_TMP/saved"
e2e_wait_for 10 test -f "$E2E_TMP/saved.zvc" || e2e_fail "no $E2E_TMP/saved.zvc after the save"
printf '33023\r\n16711680\r\n33023\r\n' >"$E2E_TMP/expected.zvc"
cmp "$E2E_TMP/saved.zvc" "$E2E_TMP/expected.zvc" || e2e_fail "the saved file's bytes differ: $(od -c "$E2E_TMP/saved.zvc")"
[ ! -e "$E2E_TMP/saved" ] || e2e_fail "the save also wrote the bare name"

file_menu 3
expect_row 0 255,255,255 "the cleared list"
[ -z "$(e2e_window_pixel "$main_window" "$(swatch_x 1)" "$(swatch_y 1)" | grep -x $orange)" ] \
    || e2e_fail "swatch 1 still shows its colour after the clear"

file_menu 1
answer_file_dialog "打开" "$E2E_TMP/saved.zvc"
expect_row 0 $orange "the opened file's first line"
expect_row 1 $blue "the opened file's second line"
expect_row 2 $orange "the opened file's third line"

# --- The drag method, from the settings: close, switch, start again.
# The caption bar's close button: the rightmost, 19 x 19, 3 pixels from the right.
click_at $((386 - 2 - 3 - 10)) $((2 + 12))
e2e_wait_exit "$program" "$start_seconds" || e2e_fail "the program does not end"
printf '[Options]\r\nMethod=0\r\n' >"$settings"
start_program

# Presses on swatch $1, moves with XTest motion in 20 steps to screen point ($2, $3), releases.
drag_swatch() {
    from_x=$((win_x + $(swatch_x "$1")))
    from_y=$((win_y + $(swatch_y "$1")))
    xdotool mousemove "$from_x" "$from_y" mousedown 1
    dx=$(($2 - from_x))
    dy=$(($3 - from_y))
    step=1
    while [ "$step" -le 20 ]; do
        xdotool mousemove_relative -- $((dx * step / 20 - dx * (step - 1) / 20)) $((dy * step / 20 - dy * (step - 1) / 20))
        step=$((step + 1))
    done
    e2e_wait_for 5 sh -c "xdotool getmouselocation | grep -q 'x:$2 y:$3 '" \
        || e2e_fail "the pointer did not reach ($2, $3): $(xdotool getmouselocation)"
    sleep 0.1
    xdotool mouseup 1
}

drag_swatch 4 1350 250
expect_row 0 $blue "the drag onto the blue window"
expect_pixel $blue "$(swatch_x 4)" "$(swatch_y 4)" "swatch 4 keeps the dragged colour"
copy_and_expect 0,0,255

xsetroot -solid '#00C040'
drag_swatch 5 1700 700
expect_row 0 0,192,64 "the drag onto the bare screen"
expect_row 1 $blue "the earlier drag moved down"
expect_pixel 0,192,64 "$(swatch_x 5)" "$(swatch_y 5)" "swatch 5 keeps the dragged colour"
copy_and_expect 0,192,64

echo "PASS: capture end to end"
