#!/bin/sh
# The real program on a private Xvfb of two monitors side by side, the left one at scale 2 and the right one
# at scale 1 (QT_SCREEN_SCALE_FACTORS=2;1): the window moved across the join, by a window manager's move
# (a ConfigureWindow from another client) and by an XTest drag on its caption, follows the monitor it is on.
# Its size, fonts and layout become those of that monitor: its picture is the very picture of the window
# opened there, and it stays where it was moved to. And back. The palette window docks beside it on device pixels.
# Usage: scaled_move.sh BIN_DIR
set -eu
bin_dir=$(cd "${1:?usage: scaled_move.sh BIN_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xrandr xsetroot xwininfo import convert cmp
e2e_start_xvfb 3840x1080x24
xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null
xrandr --setmonitor right 1920/508x1080/286+1920+0 none >/dev/null
xsetroot -solid '#336699'
settings="$XDG_CONFIG_HOME/Chromapick.ini"
start_seconds=30
# Where the pointer rests while the window is looked at: on the bare root, far from every window, so the
# live view shows the same colour and coordinates each time.
rest_x=3500
rest_y=1000

show_log() {
    echo "--- program output:" >&2
    cat "$E2E_TMP/program.log" >&2 || true
}

# Starts the program at device position ($1, $2); sets program, main_window.
start_at() {
    printf '[Form]\r\nLeft=%s\r\nTop=%s\r\n' "$1" "$2" >"$settings"
    xdotool mousemove "$rest_x" "$rest_y"
    e2e_spawn "$E2E_TMP/program.log" env QT_SCREEN_SCALE_FACTORS="2;1" "$bin_dir/chromapick"
    program=$E2E_PID
    main_window=$(e2e_find_window "$program" "Chromapick1.4.6.133" "$start_seconds") || {
        show_log
        e2e_fail "the program shows no window"
    }
}

stop_program() {
    kill "$program"
    e2e_wait_exit "$program" 20 || e2e_fail "the program did not end"
}

size_of() {
    # shellcheck disable=SC2046 # left top width height
    set -- $(e2e_window_geometry "$main_window")
    echo "$3x$4"
}

at_of() {
    # shellcheck disable=SC2046 # left top width height
    set -- $(e2e_window_geometry "$main_window")
    echo "$1,$2"
}

# Saves the window's picture to $1 once two looks a little apart agree (the live view has settled).
snapshot() {
    deadline=$(($(date +%s) + 10))
    import -silent -window "$main_window" "$1.a.png"
    while :; do
        sleep 0.3
        import -silent -window "$main_window" "$1.b.png"
        cmp -s "$1.a.png" "$1.b.png" && break
        mv "$1.b.png" "$1.a.png"
        [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "the window's picture does not settle"
    done
    mv "$1.a.png" "$1"
    rm -f "$1.b.png"
}

same_picture() {
    convert "$1" -depth 8 rgb:"$E2E_TMP/one.rgb"
    convert "$2" -depth 8 rgb:"$E2E_TMP/two.rgb"
    cmp -s "$E2E_TMP/one.rgb" "$E2E_TMP/two.rgb"
}

# --- The pictures of the window opened on each monitor.
start_at 2300 303
e2e_wait_for 10 sh -c "[ \"\$(xwininfo -id $main_window | awk '/^ *Width:/ { print \$NF }')\" = 386 ]" \
    || e2e_fail "on the right monitor the window is $(size_of) wide, not 386"
snapshot "$E2E_TMP/right.png"
stop_program
start_at 601 303
e2e_wait_for 10 sh -c "[ \"\$(xwininfo -id $main_window | awk '/^ *Width:/ { print \$NF }')\" = 772 ]" \
    || e2e_fail "on the left monitor the window is $(size_of) wide, not 772"
snapshot "$E2E_TMP/left.png"
echo "opened: left $(size_of) at $(at_of)"

# Fails unless the window, now at $1, shows the picture $2 of the window opened on that monitor.
expect_picture() {
    where=$1
    shift
    xdotool mousemove "$rest_x" "$rest_y"
    snapshot "$E2E_TMP/now.png"
    same_picture "$E2E_TMP/now.png" "$1" || {
        cp "$E2E_TMP/now.png" "$E2E_TMP/$(basename "$1" .png)-differs.png"
        e2e_fail "$where: the window ($(size_of) at $(at_of)) differs from the one opened there"
    }
}

# Waits until the window is $1 device pixels wide; $2 says after what.
expect_width() {
    e2e_wait_for 10 sh -c "[ \"\$(xwininfo -id $main_window | awk '/^ *Width:/ { print \$NF }')\" = $1 ]" \
        || e2e_fail "$2: the window is $(size_of) at $(at_of), not $1 wide"
}

# Presses on the caption at designed point (100, 12) of a window at scale $1, moves in 30 XTest steps by
# ($2, $3) device pixels and releases.
drag_caption() {
    # shellcheck disable=SC2046 # left top width height
    set -- "$@" $(e2e_window_geometry "$main_window")
    from_x=$(($4 + 100 * $1))
    from_y=$(($5 + 12 * $1))
    xdotool mousemove "$from_x" "$from_y" mousedown 1
    step=1
    while [ "$step" -le 30 ]; do
        xdotool mousemove $((from_x + $2 * step / 30)) $((from_y + $3 * step / 30))
        step=$((step + 1))
    done
    sleep 0.2
    xdotool mouseup 1
}

# --- A window manager's move onto the right monitor, and back.
# It stays at the very device pixel it was moved to, an odd one at scale 2 too.
xdotool windowmove "$main_window" 2300 303
expect_width 386 "moved onto the right monitor"
expect_picture "moved onto the right monitor" "$E2E_TMP/right.png"
[ "$(at_of)" = 2300,303 ] || e2e_fail "moved to 2300,303 on the right monitor, the window stands at $(at_of)"
xdotool windowmove "$main_window" 601 303
expect_width 772 "moved back onto the left monitor"
expect_picture "moved back onto the left monitor" "$E2E_TMP/left.png"
[ "$(at_of)" = 601,303 ] || e2e_fail "moved back to 601,303, the window stands at $(at_of)"

# --- Dragged by the caption across the join, and back.
drag_caption 2 1700 100
expect_width 386 "dragged onto the right monitor"
[ "$(at_of | cut -d, -f1)" -ge 1920 ] || e2e_fail "dragged to the right, the window stands at $(at_of)"
expect_picture "dragged onto the right monitor" "$E2E_TMP/right.png"
drag_caption 1 -1700 -100
expect_width 772 "dragged back onto the left monitor"
expect_picture "dragged back onto the left monitor" "$E2E_TMP/left.png"

# --- The palette window docks beside the main window on device pixels: at scale 2 at an odd pixel too, its
# top on the main window's top, its edge on the main window's edge, and low on the monitor the bottoms meet.
xdotool windowmove "$main_window" 601 303
expect_width 772 "moved to 601,303 before the palette window"
[ "$(at_of)" = 601,303 ] || e2e_fail "moved to 601,303, the window stands at $(at_of)"
# "色盘" (Button3 at designed 330,161 of the client area, which starts at 2,27 of the window).
xdotool mousemove $((601 + 2 * (2 + 350))) $((303 + 2 * (27 + 173))) click 1
palette=""
find_palette() {
    for window in $(xdotool search --onlyvisible --pid "$program" --name '' 2>/dev/null); do
        if [ "$(xdotool getwindowname "$window")" = "标准色盘" ]; then
            palette=$window
            return 0
        fi
    done
    return 1
}
e2e_wait_for 10 find_palette || e2e_fail "the button 色盘 shows no palette window"
palette_at() {
    [ "$(e2e_window_geometry "$palette")" = "$1" ]
}
expect_palette_at() {
    e2e_wait_for 10 palette_at "$1" || e2e_fail "$2: palette window at $(e2e_window_geometry "$palette"), expected $1"
}
expect_palette_at "1373 303 796 710" "beside the main window at 601,303 on the scale-2 monitor"
xdotool windowmove "$main_window" 1101 501
expect_palette_at "305 283 796 710" "beside the main window at 1101,501 on the scale-2 monitor"
stop_program
echo "PASS"
