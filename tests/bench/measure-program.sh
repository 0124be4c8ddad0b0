#!/bin/sh
# Figures of the running program on a private Xvfb (1920 x 1080 x 24, -noreset), medians of RUNS runs
# (default 5), each on a fresh server and an empty configuration:
#   - exec to a viewable main window, and resident memory (VmRSS) 5 s after exec;
#   - CPU of the program and of the X server over 10 s with the pointer still, then over 10 s with the
#     pointer warped 200 times a second over the bare root (xdotool's own CPU is not counted);
#   - CPU time of one due tick through the main window with the X11 sampler (program_tick_bench), and what
#     it is made of: the window's own work on prepared pixels (ui_sampler_bench) and the client side of its
#     two X11 reads, the pointer query and the 42 x 42 block (x11_sampler_bench).
# The root shows an orange and blue checkerboard, so that each pixel the pointer moves gives a new colour.
# Usage: tests/bench/measure-program.sh [BUILD_DIR]
# BUILD_DIR (default build/bench) is configured here when it has no cache yet, as a Release build with the
# benchmarks: cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHROMAPICK_BUILD_BENCHMARKS=ON
# shellcheck disable=SC2046 # "set -- $(...)" splits figures into the positional parameters on purpose
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build/bench}
runs=${RUNS:-5}
# shellcheck source-path=SCRIPTDIR/../e2e
. "$source_dir/tests/e2e/xvfb-lib.sh"

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHROMAPICK_BUILD_BENCHMARKS=ON >/dev/null
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build_dir/CMakeCache.txt")
[ "$build_type" = Release ] || echo "warning: $build_dir is a '$build_type' build, not Release" >&2
cmake --build "$build_dir" --target chromapick Linkprobe program_tick_bench ui_sampler_bench x11_sampler_bench >/dev/null
bin_dir="$build_dir/bin"

e2e_setup
e2e_need Xvfb xdotool xsetroot awk
title="Chromapick1.4.6.133"
clock_ticks=$(getconf CLK_TCK)
moves=2200 # 11 s at 200 a second: covers the 10 s window after half a second of warm-up

now() {
    date +%s.%N
}

median() {
    tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Percent of one core that the program and the server used between two snapshots "time program server".
cpu_percent() {
    echo "$1 $2" | awk -v hz="$clock_ticks" '{ t = $4 - $1; printf "%.2f %.2f\n", 100 * ($5 - $2) / hz / t, 100 * ($6 - $3) / hz / t }'
}

snapshot() {
    echo "$(now) $(e2e_cpu_ticks "$1") $(e2e_cpu_ticks "$XVFB_PID")"
}

# One xdotool process warping the pointer `moves` times, one pixel at a time over the bare root, 5 ms apart.
pointer_path() {
    awk -v n="$moves" 'BEGIN { for (i = 0; i < n; i++) printf "mousemove %d %d sleep 0.005 ", 1000 + i % 700, 700 + (i / 700) % 200 }'
}

printf '#define checker_width 2\n#define checker_height 2\nstatic unsigned char checker_bits[] = {\n   0x01, 0x02};\n' \
    >"$E2E_TMP/checker.xbm"
start_server() {
    e2e_start_xvfb 1920x1080x24
    xsetroot -bitmap "$E2E_TMP/checker.xbm" -fg '#FF8000' -bg '#336699'
}

stop_xvfb() {
    kill "$XVFB_PID"
    wait "$XVFB_PID" || true
    XVFB_PID=""
}

map_ms="" rss_kib="" idle_program="" idle_server="" moving_program="" moving_server="" move_rate="" per_move_us=""
run=1
while [ "$run" -le "$runs" ]; do
    start_server
    rm -f "$XDG_CONFIG_HOME/Chromapick.ini"
    xdotool mousemove 1500 800

    started=$(now)
    e2e_spawn "$E2E_TMP/program.log" "$bin_dir/chromapick"
    program=$E2E_PID
    # Polls without pausing: each look costs a process start, a few milliseconds at most.
    until xdotool search --onlyvisible --pid "$program" --name "^$title\$" >/dev/null 2>&1; do
        e2e_running "$program" || e2e_fail "the program ended at start: $(cat "$E2E_TMP/program.log")"
    done
    mapped=$(now)
    map_ms="$map_ms $(echo "$started $mapped" | awk '{ printf "%.1f", 1000 * ($2 - $1) }')"

    sleep "$(echo "$started" | awk -v now="$(now)" '{ d = $1 + 5 - now; print (d > 0 ? d : 0) }')"
    rss_kib="$rss_kib $(awk '/^VmRSS:/ { print $2 }' "/proc/$program/status")"

    before=$(snapshot "$program")
    sleep 10
    set -- $(cpu_percent "$before" "$(snapshot "$program")")
    idle_program="$idle_program $1"
    idle_server="$idle_server $2"

    # shellcheck disable=SC2046 # one word per xdotool argument
    e2e_spawn "$E2E_TMP/xdotool.log" xdotool $(pointer_path)
    mover=$E2E_PID
    moving_since=$(now)
    sleep 0.5
    before=$(snapshot "$program")
    sleep 10
    after=$(snapshot "$program")
    set -- $(cpu_percent "$before" "$after")
    moving_program="$moving_program $1"
    moving_server="$moving_server $2"
    e2e_wait_exit "$mover" 30 || e2e_fail "xdotool did not finish its moves"
    rate=$(echo "$moving_since $(now)" | awk -v n="$moves" '{ printf "%.0f", n / ($2 - $1) }')
    move_rate="$move_rate $rate"
    # Program CPU per pointer move: the whole program's work for one move (tick, painting, events).
    per_move_us="$per_move_us $(echo "$before $after" | awk -v hz="$clock_ticks" -v r="$rate" \
        '{ printf "%.1f", 1e6 * ($5 - $2) / hz / (r * ($4 - $1)) }')"

    kill "$program"
    e2e_wait_exit "$program" 10 || e2e_fail "the program did not end on SIGTERM"
    stop_xvfb
    run=$((run + 1))
done

# Google Benchmark medians, CPU time in microseconds, of the rows named in "$@".
bench_cpu_us() {
    csv=$1
    shift
    for row in "$@"; do
        awk -F, -v name="\"${row}_median\"" '$1 == name {
            f = ($5 == "ns") ? 1e-3 : ($5 == "us") ? 1 : ($5 == "ms") ? 1e3 : 1e6
            printf "%.1f\n", $4 * f }' "$csv"
    done
}
# Medians need repetitions; at least three.
repetitions=$((runs < 3 ? 3 : runs))
bench_options="--benchmark_repetitions=$repetitions --benchmark_report_aggregates_only=true --benchmark_format=csv"
start_server
# shellcheck disable=SC2086
"$bin_dir/program_tick_bench" $bench_options >"$E2E_TMP/tick.csv" 2>"$E2E_TMP/tick.log"
# shellcheck disable=SC2086
QT_QPA_PLATFORM=xcb "$bin_dir/ui_sampler_bench" $bench_options >"$E2E_TMP/ui.csv" 2>"$E2E_TMP/ui.log"
stop_xvfb
# shellcheck disable=SC2086
"$bin_dir/x11_sampler_bench" $bench_options >"$E2E_TMP/x11.csv" 2>"$E2E_TMP/x11.log"
set -- $(bench_cpu_us "$E2E_TMP/tick.csv" dueTick/zoom3_RGB dueTick/zoom3_HSV) \
    $(bench_cpu_us "$E2E_TMP/ui.csv" dueTick/zoom3_RGB dueTickPainted) \
    $(bench_cpu_us "$E2E_TMP/x11.csv" BM_PointerPosition BM_Grab/42)
[ $# -eq 6 ] || e2e_fail "benchmark rows missing: $(cat "$E2E_TMP/tick.csv" "$E2E_TMP/ui.csv" "$E2E_TMP/x11.csv")"
tick=$1 tick_hsv=$2 tick_window=$3 tick_painted=$4 pointer_query=$5 grab_block=$6

verdict() {
    echo "$1 $2" | awk '{ print (($1 <= $2) ? "met" : "MISSED") }'
}
m_map=$(echo "$map_ms" | median)
m_rss=$(echo "$rss_kib" | median | awk '{ printf "%.1f", $1 / 1024 }')
m_idle_program=$(echo "$idle_program" | median)
m_idle_server=$(echo "$idle_server" | median)
idle_sum=$(echo "$m_idle_program $m_idle_server" | awk '{ print $1 + $2 }')

echo "Chromapick on Xvfb 1920x1080x24, medians of $runs runs ($build_dir)"
echo "exec to viewable window:     $m_map ms (target <= 200 ms: $(verdict "$m_map" 200); runs:$map_ms)"
echo "VmRSS 5 s after exec:        $m_rss MiB (target <= 50 MiB: $(verdict "$m_rss" 50))"
echo "CPU, pointer still, 10 s:    program $m_idle_program %, X server $m_idle_server %," \
    "together $idle_sum % of one core (target <= 0.5 %: $(verdict "$idle_sum" 0.5))"
echo "CPU, pointer moving, 10 s:   program $(echo "$moving_program" | median) %," \
    "X server $(echo "$moving_server" | median) % at $(echo "$move_rate" | median) moves/s;" \
    "program CPU per move $(echo "$per_move_us" | median) us"
echo "one due tick, CPU:           $tick us with x3 and RGB, $tick_hsv us with HSV (target <= 60 us: $(verdict "$tick" 60))"
echo "  of which: the window's own work $tick_window us (prepared pixels), and the client side of" \
    "the pointer query $pointer_query us and of the 42x42 block read $grab_block us"
echo "  painting the tick's changes and flushing them to the server adds" \
    "$(echo "$tick_painted $tick_window" | awk '{ printf "%.1f", $1 - $2 }') us (ui_sampler_bench dueTickPainted on xcb)"
