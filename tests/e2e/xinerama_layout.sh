#!/bin/sh
# A desktop that only Xinerama describes: Xorg with Xinerama over two screens of the dummy driver (no GPU),
# which leaves the server without RandR, a 640 x 480 screen at 60 Hz beside a 320 x 240 one at 30 Hz. The
# root is the 960 x 480 rectangle around them; below the smaller screen lies a part of it that no monitor
# shows. The magnifier shows that part black, an averaged square beside it leaves it out of the mean (read
# back through "复制" after Alt+C), and the live view's frame cap is the rate of the screen under the pointer
# (from XFree86-VidMode), its screen reads counted through XRecord.
# Xorg needs root (CI runs as root); as another user outside CI the script is skipped.
# Usage: xinerama_layout.sh BIN_DIR SCREEN_READ_RATE (the folder holding chromapick and libLinkprobe.so, and
# tests/e2e/screen_read_rate)
set -eu
bin_dir=$(cd "${1:?usage: xinerama_layout.sh BIN_DIR SCREEN_READ_RATE}" && pwd)
read_rate=${2:?usage: xinerama_layout.sh BIN_DIR SCREEN_READ_RATE}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xorg xdotool xsetroot xdpyinfo xclip import od awk
cat >"$E2E_TMP/xorg.conf" <<'EOF'
Section "Device"
    Identifier "left"
    Driver "dummy"
    VideoRam 16384
EndSection
Section "Device"
    Identifier "right"
    Driver "dummy"
    VideoRam 16384
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
    Modeline "fast60" 24 640 664 720 800 480 483 487 500
    Modeline "slow30" 12 320 344 360 800 240 243 247 500
EndSection
Section "Screen"
    Identifier "left"
    Device "left"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "fast60"
        Virtual 640 480
    EndSubSection
EndSection
Section "Screen"
    Identifier "right"
    Device "right"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "slow30"
        Virtual 320 240
    EndSubSection
EndSection
Section "ServerLayout"
    Identifier "layout"
    Screen 0 "left"
    Screen 1 "right" RightOf "left"
    Option "Xinerama" "on"
EndSection
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
EOF
e2e_start_xorg "$E2E_TMP/xorg.conf"
extensions=$(xdpyinfo -queryExtensions)
heads=$(xdpyinfo -ext XINERAMA | grep -c 'head #')
[ "$heads" = 2 ] || e2e_fail "Xinerama shows $heads screens"
echo "$extensions" | grep -q 'RANDR' && e2e_fail "the server has RandR, so Xinerama is not the only source"

# The window at the top left, away from the join; the live value the mean of a 31 x 31 square.
printf '[Form]\r\nLeft=0\r\nTop=0\r\n[Precision]\r\nAverage=31\r\n' >"$XDG_CONFIG_HOME/Chromapick.ini"
xsetroot -solid '#FF8000'
e2e_start_program "$bin_dir" 30

# The magnifier (img_zoom at 109, 23 in the client area, below the 2-pixel border and the 25-pixel caption)
# shows 42 x 42 screen pixels in 125 x 125, about 3 view pixels a screen pixel, the pointer's at 63..65.
zoom_x=$((2 + 109))
zoom_y=$((27 + 23))
# Waits until the magnifier shows `colour` at screen pixel (dx, dy) from the pointer's; $1 names the case.
expect_view() {
    x=$((zoom_x + 64 + 3 * $3))
    y=$((zoom_y + 64 + 3 * $4))
    e2e_wait_for 10 e2e_pixels_are "$main_window" "$2" "$x" "$y" \
        || e2e_fail "$1: the magnifier shows $(e2e_window_pixel "$main_window" "$x" "$y"), expected $2"
}
clipboard_is() {
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}

# xdotool takes a move from one Xinerama screen to another as one within the screen the pointer is on, so
# the moves go from the larger screen to the smaller one.
# Left of the join, 10 pixels left of the hole's top left corner and 10 below it: the averaged square reaches
# 6 columns of 26 rows into the part on no monitor, which counts for nothing (else a sixth of it is black).
xdotool mousemove 630 250
expect_view "right of the join" 0,0,0 12 0
xdotool key alt+c
# The capture shows in the second swatch (45, 39 in the client area, 20 x 20); "复制" (258, 173) copies
# its text.
e2e_wait_for 10 e2e_pixels_are "$main_window" 255,128,0 $((2 + 45 + 10)) $((27 + 39 + 10)) \
    || e2e_fail "the capture beside the hole shows $(e2e_window_pixel "$main_window" $((2 + 45 + 10)) $((27 + 39 + 10)))"
xdotool mousemove $((2 + 258)) $((27 + 173)) click 1
e2e_wait_for 10 clipboard_is 255,128,0 \
    || e2e_fail "the mean beside the hole is '$(xclip -o -selection clipboard 2>&1)', expected 255,128,0"

# Right of the join, near the smaller screen's bottom: the rows below it are on no monitor.
xdotool mousemove 700 230
expect_view "on the smaller screen" 255,128,0 0 0
expect_view "below the smaller screen" 0,0,0 0 12

# Reads a second while the pointer moves on each screen: at most one a frame.
slow=$(e2e_reads_per_second "$read_rate" 700 100)
fast=$(e2e_reads_per_second "$read_rate" 300 400)
echo "reads a second: on the 30 Hz Xinerama screen $slow, on the 60 Hz one $fast"
e2e_in_range "$slow" 15 30.5 || e2e_fail "on the 30 Hz screen the program read $slow times a second"
e2e_in_range "$fast" 40 60.5 || e2e_fail "on the 60 Hz screen the program read $fast times a second"
e2e_running "$program" || e2e_fail "the program ended"
echo "PASS"
