#!/bin/sh
# Capture latency of the running program on a private Xvfb (1920 x 1080 x 24), seen from another client:
#   - from an Alt+C press (XTest) to the new top row of the captured list on screen, over COUNT presses;
#   - in the drag method, from a pointer movement (XTest motion) during a swatch drag to the swatch showing
#     the new pixel, over COUNT movements.
# Usage: tests/bench/measure-capture.sh [BUILD_DIR] (default build/bench, configured as in measure-program.sh)
# shellcheck disable=SC2046 # "set -- $(...)" splits the geometry on purpose
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build/bench}
count=${COUNT:-100}
# shellcheck source-path=SCRIPTDIR/../e2e
. "$source_dir/tests/e2e/xvfb-lib.sh"
e2e_loopback_only "$source_dir" "$0" "$@"

e2e_configure_bench_build "$source_dir" "$build_dir"
cmake --build "$build_dir" --target chromapick Linkprobe capture_latency >/dev/null
bin_dir="$build_dir/bin"

e2e_setup
e2e_need Xvfb xdotool xwininfo
e2e_start_xvfb 1920x1080x24

# Starts the program with the settings file given as lines; sets program, win_x and win_y.
start_program() {
    printf '%s\r\n' "$@" >"$XDG_CONFIG_HOME/Chromapick.ini"
    e2e_spawn "$E2E_TMP/program.log" "$bin_dir/chromapick"
    program=$E2E_PID
    window=$(e2e_find_window "$program" "Chromapick1.4.6.133" 30) || e2e_fail "the program shows no window"
    set -- $(e2e_window_geometry "$window")
    win_x=$1
    win_y=$2
    sleep 1
}

stop_program() {
    kill "$program"
    e2e_wait_exit "$program" 30 || e2e_fail "the program does not end"
}

# Window pixels: the client area starts at (2, 27); the top row of ListBox at (240, 22); img4 at (20, 64).
xdotool mousemove 1600 900
start_program '[Options]' 'Method=1'
"$bin_dir/capture_latency" hotkey $((win_x + 2 + 240 + 110)) $((win_y + 27 + 22 + 10)) "$count"
stop_program

start_program '[Options]' 'Method=0'
swatch_x=$((win_x + 2 + 20 + 10))
swatch_y=$((win_y + 27 + 64 + 10))
"$bin_dir/capture_latency" drag "$swatch_x" "$swatch_y" "$swatch_x" "$swatch_y" "$count"
stop_program
