#!/bin/sh
# Figures of the running program on a private Xvfb (1920 x 1080 x 24, -noreset), medians of RUNS runs
# (default 3), each on a fresh server and an empty configuration:
#   - exec to a viewable main window, and resident memory (VmRSS) 5 s after exec;
#   - CPU of the program and of the X server over 10 s with the pointer still, then over 10 s with the
#     pointer moved 200 and 1000 times a second by XTest motion over the bare root (as a real mouse moves it:
#     raw, XInput 2 and core motion; a warp raises less), with moves, samples, block reads and change
#     notifications a second (counted by the program itself through CHROMAPICK_SAMPLE_COUNTER) and the
#     program's CPU per move; the mover's own CPU is not counted;
#   - in the same run and with the same moves, the X server alone (no client: the floor), the limit client
#     (tests/bench/limit_client.cpp: a pointer query and a one-pixel read a frame) and gpick's live picker
#     (`gpick --pick`) when gpick is installed (scripts/install-deps.sh bench), with the differences and ratios;
#   - the same moves again on a 3840 x 2160 server, the program at scale 1 and at QT_SCALE_FACTOR=2;
#   - CPU time of one due tick through the main window with the X11 sampler (program_tick_bench), and what
#     it is made of: the window's own work on prepared pixels (ui_sampler_bench) and the client side of its
#     two X11 reads, the pointer query and the 42 x 42 block (x11_sampler_bench).
# The root shows an orange and blue checkerboard, so that each pixel the pointer moves gives a new colour.
# The rounds interleave every client, so that each figure is a median over the same conditions.
# Usage: tests/bench/measure-program.sh [BUILD_DIR]
# BUILD_DIR (default build/bench) is configured here when it has no cache yet, as a Release build with the
# benchmarks: cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHROMAPICK_BUILD_BENCHMARKS=ON
# The program's environment passes through. COMPARE_ENV="NAME=value ..." and/or COMPARE_PROGRAM=path (another
# build of chromapick, e.g. an older one) measure, in each run and under the same moves, a second program
# side by side: this one with that environment, or that build.
# shellcheck disable=SC2046 # "set -- $(...)" splits figures into the positional parameters on purpose
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build/bench}
runs=${RUNS:-3}
# shellcheck source-path=SCRIPTDIR/../e2e
. "$source_dir/tests/e2e/xvfb-lib.sh"
e2e_loopback_only "$source_dir" "$0" "$@"

e2e_configure_bench_build "$source_dir" "$build_dir"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build_dir/CMakeCache.txt")
[ "$build_type" = Release ] || echo "warning: $build_dir is a '$build_type' build, not Release" >&2
cmake --build "$build_dir" --target chromapick Linkprobe program_tick_bench ui_sampler_bench x11_sampler_bench \
    xtest_mover limit_client >/dev/null
bin_dir="$build_dir/bin"

e2e_setup
e2e_need Xvfb xdotool xsetroot awk od
title="Chromapick1.4.6.133"
# CPU times are read in nanoseconds (e2e_cpu_nanoseconds).
cpu_units_per_second=1000000000
move_rates="200 1000"
large_screen=3840x2160
gpick=""
command -v gpick >/dev/null 2>&1 && gpick=gpick

now() {
    date +%s.%N
}

median() {
    tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Percent of one core that the program and the server used between two snapshots "time program server".
cpu_percent() {
    echo "$1 $2" | awk -v hz="$cpu_units_per_second" '{ t = $4 - $1; printf "%.2f %.2f\n", 100 * ($5 - $2) / hz / t, 100 * ($6 - $3) / hz / t }'
}

# "time program-ticks server-ticks"; a program of "-" (none) counts 0.
snapshot() {
    program_ticks=0
    [ "$1" = - ] || program_ticks=$(e2e_cpu_nanoseconds "$1")
    echo "$(now) $program_ticks $(e2e_cpu_nanoseconds "$XVFB_PID")"
}

# The program's counts (samples, block reads, notifications), or zeros without the file.
counts() {
    if [ -s "$counter" ]; then od -An -tu8 -w24 "$counter" | awk '{ print $1, $2, $3 }'; else echo 0 0 0; fi
}

# Moves the pointer by XTest $2 times a second for 11 s (the 10 s window after half a second of warm-up)
# and measures 10 s of it; prints "program% server% moves/s us/move samples/s reads/s notifications/s" for
# process $1 ("-": none).
measure_moving() {
    e2e_spawn "$E2E_TMP/mover.log" "$bin_dir/xtest_mover" "$2" $(($2 * 11))
    mover=$E2E_PID
    sleep 0.5
    before=$(snapshot "$1")
    counts_before=$(counts)
    sleep 10
    after=$(snapshot "$1")
    counts_after=$(counts)
    e2e_wait_exit "$mover" 30 || e2e_fail "xtest_mover did not finish its moves"
    [ "$E2E_STATUS" -eq 0 ] || e2e_fail "xtest_mover failed: $(cat "$E2E_TMP/mover.log")"
    rate=$(awk '/^moves/ { printf "%.1f", $2 / $4 }' "$E2E_TMP/mover.log")
    set -- $(cpu_percent "$before" "$after")
    echo "$1 $2 $rate $before $after $counts_before $counts_after" | awk -v hz="$cpu_units_per_second" '{
        t = $7 - $4
        printf "%s %s %s %.1f %.1f %.1f %.1f\n", $1, $2, $3, 1e6 * ($8 - $5) / hz / ($3 * t),
            ($13 - $10) / t, ($14 - $11) / t, ($15 - $12) / t }'
}

printf '#define checker_width 2\n#define checker_height 2\nstatic unsigned char checker_bits[] = {\n   0x01, 0x02};\n' \
    >"$E2E_TMP/checker.xbm"
start_server() {
    e2e_start_xvfb "${1:-1920x1080}x24"
    xsetroot -bitmap "$E2E_TMP/checker.xbm" -fg '#FF8000' -bg '#336699'
}

stop_xvfb() {
    kill "$XVFB_PID"
    wait "$XVFB_PID" || true
    XVFB_PID=""
}

stop_client() {
    kill "$1"
    e2e_wait_exit "$1" 10 || e2e_fail "$2 did not end on SIGTERM"
}

# Each list holds one figure a run; "moving_*" lists hold measure_moving's seven fields a run, one word each.
map_ms="" rss_kib="" idle_program="" idle_server=""
compared_moving="" compared_idle=""
compared_program=${COMPARE_PROGRAM:-$bin_dir/chromapick}
compared_name=""
[ -n "${COMPARE_PROGRAM:-}${COMPARE_ENV:-}" ] && compared_name="$compared_program ${COMPARE_ENV:-}"
field() {
    echo "$1" | tr ' ' '\n' | grep . | awk -v f="$2" '(NR - 1) % 7 == f - 1' | median
}
# The moving figures of each client, screen and rate: one line a round in $E2E_TMP/moving.KEY.
record() {
    echo "$2" >>"$E2E_TMP/moving.$1"
}
figure() {
    if [ -s "$E2E_TMP/moving.$1" ]; then field "$(cat "$E2E_TMP/moving.$1")" "$2"; else echo -; fi
}
# Measures process $2 ("-": none) at every rate, recorded under "$1.RATE".
record_rates() {
    for rate in $move_rates; do
        record "$1.$rate" "$(measure_moving "$2" "$rate")"
    done
}
# The limit client, gpick and the floor at every rate on the running server, recorded under "NAME.$1.RATE".
record_others() {
    e2e_spawn "$E2E_TMP/limit.log" "$bin_dir/limit_client"
    limit=$E2E_PID
    sleep 1
    e2e_running "$limit" || e2e_fail "the limit client ended: $(cat "$E2E_TMP/limit.log")"
    record_rates "limit.$1" "$limit"
    stop_client "$limit" "the limit client"
    counter="$E2E_TMP/none"
    record_rates "floor.$1" -
    if [ -n "$gpick" ]; then
        xdotool mousemove 1000 700
        e2e_spawn "$E2E_TMP/gpick.log" env HOME="$E2E_TMP/gpick-home" gpick --pick
        picker=$E2E_PID
        e2e_wait_for 20 xdotool search --all --onlyvisible --pid "$picker" --name '^Gpick$' \
            || e2e_fail "gpick's picker did not show: $(cat "$E2E_TMP/gpick.log")"
        sleep 2
        record_rates "gpick.$1" "$picker"
        stop_client "$picker" "gpick"
    fi
}
# Starts the program with the environment "$@" (NAME=value ...), a fresh configuration and its counter
# under $counter, and waits for its window; its PID in $program.
start_program() {
    rm -f "$XDG_CONFIG_HOME/Chromapick.ini"
    xdotool mousemove 1000 700
    e2e_spawn "$E2E_TMP/program.log" env "$@" CHROMAPICK_SAMPLE_COUNTER="$counter" "$bin_dir/chromapick"
    program=$E2E_PID
    e2e_wait_for 20 xdotool search --all --onlyvisible --pid "$program" --name "^$title\$" \
        || e2e_fail "the program did not show: $(cat "$E2E_TMP/program.log")"
    sleep 2
}
run=1
while [ "$run" -le "$runs" ]; do
    start_server
    rm -f "$XDG_CONFIG_HOME/Chromapick.ini"
    xdotool mousemove 1000 700
    counter="$E2E_TMP/counts.$run"

    started=$(now)
    e2e_spawn "$E2E_TMP/program.log" env CHROMAPICK_SAMPLE_COUNTER="$counter" "$bin_dir/chromapick"
    program=$E2E_PID
    # Polls without pausing: each look costs a process start, a few milliseconds at most.
    until xdotool search --all --onlyvisible --pid "$program" --name "^$title\$" >/dev/null 2>&1; do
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

    record_rates "program.1080" "$program"
    stop_client "$program" "the program"

    if [ -n "$compared_name" ]; then
        counter="$E2E_TMP/compared-counts.$run"
        rm -f "$XDG_CONFIG_HOME/Chromapick.ini"
        # shellcheck disable=SC2086 # one word per variable
        e2e_spawn "$E2E_TMP/compared.log" env ${COMPARE_ENV:-} CHROMAPICK_SAMPLE_COUNTER="$counter" "$compared_program"
        compared=$E2E_PID
        e2e_wait_for 20 xdotool search --all --onlyvisible --pid "$compared" --name "^$title\$" \
            || e2e_fail "$compared_name did not show: $(cat "$E2E_TMP/compared.log")"
        sleep 2
        before=$(snapshot "$compared")
        sleep 10
        set -- $(cpu_percent "$before" "$(snapshot "$compared")")
        compared_idle="$compared_idle $1"
        compared_moving="$compared_moving $(measure_moving "$compared" 200)"
        stop_client "$compared" "$compared_name"
    fi

    record_others 1080
    stop_xvfb

    # The same on a large screen, at scale 1 and 2: the cost of a move must not grow with either.
    start_server "$large_screen"
    counter="$E2E_TMP/large-counts.$run"
    start_program QT_SCALE_FACTOR=1
    record_rates "program.large" "$program"
    stop_client "$program" "the program"
    counter="$E2E_TMP/scaled-counts.$run"
    start_program QT_SCALE_FACTOR=2
    record_rates "scaled.large" "$program"
    stop_client "$program" "the program at scale 2"
    record_others large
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
echo "CPU with the pointer moved by XTest, 10 s, % of one core (program + X server = together), medians of $runs rounds:"
printf '  %-9s %5s  %-28s %-24s %-24s %-22s %-16s %s\n' screen moves "chromapick (us/move)" "at scale 2" \
    "limit client" "gpick" "X server alone" "ours - limit, ours / gpick"
together() {
    p=$(figure "$1" 1)
    [ "$p" = - ] && { echo -; return; }
    echo "$p $(figure "$1" 2)" | awk '{ printf "%.2f", $1 + $2 }'
}
cell() {
    [ "$(figure "$1" 1)" = - ] && { echo -; return; }
    echo "$(figure "$1" 1)+$(figure "$1" 2)=$(together "$1")"
}
for screen in 1080 large; do
    for rate in $move_rates; do
        scaled=-
        [ "$screen" = large ] && scaled=$(cell "scaled.$screen.$rate")
        versus=$(echo "$(together "program.$screen.$rate") $(together "limit.$screen.$rate") $(together "gpick.$screen.$rate")" \
            | awk '{ printf "%+.2f points, ", $1 - $2; if ($3 == "-") print "-"; else printf "%.2f\n", $1 / $3 }')
        printf '  %-9s %5s  %-28s %-24s %-24s %-22s %-16s %s\n' \
            "$([ "$screen" = large ] && echo "$large_screen" || echo 1920x1080)" "$rate" \
            "$(cell "program.$screen.$rate") ($(figure "program.$screen.$rate" 4))" "$scaled" \
            "$(cell "limit.$screen.$rate")" "$(cell "gpick.$screen.$rate")" "$(figure "floor.$screen.$rate" 2)" "$versus"
    done
done
echo "  targets at 200 moves/s: within 1.5 points of the limit client, at most a third of gpick's"
echo "  the program at 1920x1080, 200 moves/s: $(figure program.1080.200 3) moves/s, $(figure program.1080.200 5) samples/s," \
    "$(figure program.1080.200 6) block reads/s, $(figure program.1080.200 7) notifications/s;" \
    "at 1000: $(figure program.1080.1000 5) samples/s, $(figure program.1080.1000 6) block reads/s"
if [ -n "$compared_name" ]; then
    c_sum=$(echo "$(field "$compared_moving" 1) $(field "$compared_moving" 2)" | awk '{ print $1 + $2 }')
    echo "  compared: $compared_name"
    echo "    pointer still: program $(echo "$compared_idle" | median) %; same moves: program" \
        "$(field "$compared_moving" 1) %, X server $(field "$compared_moving" 2) %, together $c_sum %;" \
        "program CPU per move $(field "$compared_moving" 4) us; $(field "$compared_moving" 5) samples/s," \
        "$(field "$compared_moving" 6) block reads/s, $(field "$compared_moving" 7) notifications/s"
fi
[ -n "$gpick" ] || echo "  gpick is not installed (scripts/install-deps.sh bench installs it): no comparison"
echo "one due tick, CPU:           $tick us with x3 and RGB, $tick_hsv us with HSV (target <= 60 us: $(verdict "$tick" 60))"
echo "  of which: the window's own work $tick_window us (prepared pixels), and the client side of" \
    "the pointer query $pointer_query us and of the 42x42 block read $grab_block us"
echo "  painting the tick's changes and flushing them to the server adds" \
    "$(echo "$tick_painted $tick_window" | awk '{ printf "%.1f", $1 - $2 }') us (ui_sampler_bench dueTickPainted on xcb)"
