#!/bin/sh
# The real program on a private Xvfb of two monitors side by side, its root a pattern whose every pixel's
# colour names its place, at the scales a desktop offers (QT_SCALE_FACTOR, Xft.dpi, a scale per monitor):
# Alt+C over hundreds of places, the two monitors' edges and corners among them, puts the pixel of each
# place into the list; the value box read back through "复制" and the colour files saved through
# "另存为" hold exactly the pattern's colours. The stored window position stays in device pixels.
# With "drag", the same for the swatch drag (XTest press on swatch 1, motion, release), after
# chromapick-cli pick clicked on the same kind of places under every scale setting at once.
# Usage: scaled_capture.sh BIN_DIR POSITION_PATTERN [hotkey|drag]
set -eu
usage="usage: scaled_capture.sh BIN_DIR POSITION_PATTERN [hotkey|drag]"
bin_dir=$(cd "${1:?$usage}" && pwd)
pattern=${2:?$usage}
mode=${3:-hotkey}
case $mode in hotkey | drag) ;; *) echo "$usage" >&2 && exit 2 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xrandr xrdb xwininfo xclip awk cmp
e2e_start_xvfb 3840x1080x24
xrandr --setmonitor left 1920/508x1080/286+0+0 screen >/dev/null
xrandr --setmonitor right 1920/508x1080/286+1920+0 none >/dev/null
"$pattern" paint || e2e_fail "the position pattern could not be painted"
settings="$XDG_CONFIG_HOME/Chromapick.ini"
start_seconds=30
batch=100 # the list holds 100 entries

show_log() {
    echo "--- program output:" >&2
    cat "$E2E_TMP/program.log" >&2 || true
}

# The device pixel of designed window point ($1, $2) at the window's scale.
at_scale() {
    awk -v s="$scale" -v x="$1" -v y="$2" -v left="$win_x" -v top="$win_y" \
        'BEGIN { printf "%d %d\n", left + int(x * s + 0.5), top + int(y * s + 0.5) }'
}

click_designed() {
    # shellcheck disable=SC2046 # x y
    xdotool mousemove $(at_scale "$1" "$2") click 1
}

focus_is_named() {
    [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ]
}

# "另存为" from the "文件" menu into file $1.
save_list() {
    click_designed 18 38
    sleep 0.3
    xdotool key Down Down Return
    e2e_find_window "$program" "另存为" 10 >/dev/null || e2e_fail "$label: no save dialog"
    e2e_wait_for 10 focus_is_named "另存为" || e2e_fail "$label: the save dialog does not take the keyboard focus"
    xdotool type --delay 2 "$1"
    xdotool key Return
    e2e_wait_for 10 test -f "$1" || e2e_fail "$label: no $1 after the save"
}

clipboard_is() {
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}

# Positions for one run: the corners and edges of both monitors and the pixels beside the join, then places
# spread over the whole desktop; none under the program's window (x0 y0 x1 y1, device pixels).
positions() {
    awk -v seed="$1" -v count="$2" -v x0="$3" -v y0="$4" -v x1="$5" -v y1="$6" '
        function emit(x, y) {
            if (x >= x0 - 1 && x <= x1 && y >= y0 - 1 && y <= y1) return
            if (n < count) { print x, y; n++ }
        }
        BEGIN {
            split("0 1 1918 1919 1920 1921 3838 3839", xs, " ")
            split("0 1 539 1078 1079", ys, " ")
            for (i in xs) for (j in ys) emit(xs[i], ys[j])
            state = seed
            while (n < count) {
                state = (state * 1103515245 + 12345) % 2147483648
                x = int(state / 65536) % 3840
                state = (state * 1103515245 + 12345) % 2147483648
                emit(x, int(state / 65536) % 1080)
            }
        }'
}

# The colour file of the newest `batch` captures of positions file $1: TColor lines, newest first.
expected_file() {
    tail -n "$batch" "$1" | awk '{ v = $1 * 2048 + $2; r = int(v / 65536); g = int(v / 256) % 256; b = v % 256
        printf "%d\r\n", r + 256 * g + 65536 * b }' | awk '{ line[NR] = $0 } END { for (i = NR; i > 0; i--) print line[i] }'
}

rgb_text() {
    awk -v x="$1" -v y="$2" 'BEGIN { v = x * 2048 + y; printf "%d,%d,%d", int(v / 65536), int(v / 256) % 256, v % 256 }'
}

# One program run: label, the environment's scale settings (as "NAME=value" words), the Xft.dpi resource
# or "-", the number of captures (a multiple of the list's size) and the seed of the places.
run() {
    label=$1
    environment=$2
    dpi=$3
    captures=$4
    seed=$5
    if [ "$dpi" = - ]; then
        xrdb -remove
    else
        echo "Xft.dpi: $dpi" | xrdb -merge
    fi
    if [ "$mode" = drag ]; then
        printf '[Form]\r\nLeft=601\r\nTop=303\r\n[Options]\r\nMethod=0\r\n' >"$settings"
    else
        printf '[Form]\r\nLeft=601\r\nTop=303\r\n' >"$settings"
    fi
    # shellcheck disable=SC2086 # the scale settings are words
    e2e_spawn "$E2E_TMP/program.log" env $environment "$bin_dir/chromapick"
    program=$E2E_PID
    main_window=$(e2e_find_window "$program" "Chromapick1.4.6.133" "$start_seconds") || {
        show_log
        e2e_fail "$label: the program shows no window"
    }
    # shellcheck disable=SC2046 # left top width height
    set -- $(e2e_window_geometry "$main_window")
    win_x=$1
    win_y=$2
    [ "$win_x $win_y" = "601 303" ] || e2e_fail "$label: the window stands at $win_x,$win_y, stored 601,303"
    scale=$(awk -v w="$3" 'BEGIN { print w / 386 }')
    # shellcheck disable=SC2046 # probe x y: the newest row of the list, right of its text
    set -- $win_x $win_y $((win_x + $3)) $((win_y + $4)) $(at_scale 352 59)
    probe_x=$5
    probe_y=$6
    positions "$seed" "$captures" "$1" "$2" "$3" "$4" >"$E2E_TMP/positions"

    done_count=0
    while [ "$done_count" -lt "$captures" ]; do
        done_count=$((done_count + batch))
        head -n "$done_count" "$E2E_TMP/positions" | tail -n "$batch" >"$E2E_TMP/batch"
        if [ "$mode" = drag ]; then
            # shellcheck disable=SC2046 # x y: the middle of swatch 1
            set -- $(at_scale 32 76)
            set -- drag "$1" "$2"
        else
            set -- capture
        fi
        "$pattern" "$@" "$probe_x" "$probe_y" <"$E2E_TMP/batch" >"$E2E_TMP/missed" \
            || e2e_fail "$label: captures that never showed the pattern's colour: $(head -n 5 "$E2E_TMP/missed")"
        # shellcheck disable=SC2046 # x y
        last=$(rgb_text $(tail -n 1 "$E2E_TMP/batch"))
        click_designed 260 200
        e2e_wait_for 10 clipboard_is "$last" \
            || e2e_fail "$label: after 复制 the clipboard holds '$(xclip -o -selection clipboard 2>&1)', expected '$last'"
        file="$E2E_TMP/captured-$done_count.zvc"
        save_list "$file"
        expected_file "$E2E_TMP/batch" >"$E2E_TMP/expected.zvc"
        cmp -s "$file" "$E2E_TMP/expected.zvc" \
            || e2e_fail "$label: the saved colours differ from the pattern: $(diff "$file" "$E2E_TMP/expected.zvc" | head -n 6)"
        rm -f "$file"
    done

    kill "$program"
    e2e_wait_exit "$program" 20 || e2e_fail "$label: the program did not end"
    [ "$(e2e_ini_value "$settings" Form Left) $(e2e_ini_value "$settings" Form Top)" = "601 303" ] \
        || e2e_fail "$label: the window's position was stored as $(e2e_ini_value "$settings" Form Left),$(e2e_ini_value "$settings" Form Top)"
}

# chromapick-cli pick at the same kind of places: it reads device pixels whatever the scale settings say.
pick_places() {
    count=0
    while read -r x y; do
        xdotool mousemove "$x" "$y"
        QT_SCALE_FACTOR=2 QT_SCREEN_SCALE_FACTORS="2;1" "$bin_dir/chromapick-cli" pick >"$E2E_TMP/picked" \
            2>"$E2E_TMP/pick.err" &
        picker=$!
        E2E_PIDS="$E2E_PIDS $picker"
        # Until the pick has grabbed the pointer a click lands on the bare root and changes nothing.
        deadline=$(($(date +%s) + 20))
        while e2e_running "$picker"; do
            [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "pick at $x,$y did not end: $(cat "$E2E_TMP/pick.err")"
            xdotool click 1
            sleep 0.05
        done
        e2e_wait_exit "$picker" 5 || e2e_fail "pick at $x,$y did not end"
        expected=$(rgb_text "$x" "$y")
        if [ "$E2E_STATUS" != 0 ] || [ "$(cat "$E2E_TMP/picked")" != "$expected" ]; then
            e2e_fail "pick at $x,$y: status $E2E_STATUS, '$(cat "$E2E_TMP/picked")', expected '$expected': $(cat "$E2E_TMP/pick.err")"
        fi
        count=$((count + 1))
    done
    [ "$count" -gt 0 ] || e2e_fail "no places were picked"
}

if [ "$mode" = drag ]; then
    echo "Xft.dpi: 144" | xrdb -merge
    positions 8 60 -1 -1 -1 -1 >"$E2E_TMP/pick-positions"
    pick_places <"$E2E_TMP/pick-positions"
    run "drag, unscaled" "QT_SCALE_FACTOR=1" - 100 11
    run "drag, QT_SCALE_FACTOR=1.5" "QT_SCALE_FACTOR=1.5" - 100 12
    run "drag, QT_SCALE_FACTOR=2" "QT_SCALE_FACTOR=2" - 100 13
    run "drag, 2 on the left monitor, 1 on the right" "QT_SCREEN_SCALE_FACTORS=2;1" - 100 14
else
    run "unscaled" "QT_SCALE_FACTOR=1" - 200 1
    run "QT_SCALE_FACTOR=1.25" "QT_SCALE_FACTOR=1.25" - 200 2
    run "QT_SCALE_FACTOR=1.5" "QT_SCALE_FACTOR=1.5" - 300 3
    run "QT_SCALE_FACTOR=1.75" "QT_SCALE_FACTOR=1.75" - 200 4
    run "QT_SCALE_FACTOR=2" "QT_SCALE_FACTOR=2" - 200 5
    run "Xft.dpi 144" "QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough" 144 200 6
    run "2 on the left monitor, 1 on the right" "QT_SCREEN_SCALE_FACTORS=2;1" - 200 7
fi
echo "PASS"
