#!/bin/sh
# Two builds of the program side by side under the same XTest moves, for a change to the live view that has to
# measure better before it lands. Each round starts a fresh private Xvfb (SCREEN, default 1920x1080) for each
# build in turn, the builds alternating which goes first, and moves the pointer over the bare root (an orange and
# blue checkerboard) at each of RATES (default "200 1000") moves a second for 10 s. Prints the medians of RUNS
# rounds (default 5) of:
#   - CPU of the program (all its threads) and of the X server, % of one core, and the two together;
#   - wake-ups a second: context switches of the program's threads and of the server (voluntary and not);
#   - samples a second (counted by the program through CHROMAPICK_SAMPLE_COUNTER), and wake-ups per sample.
# The mover's own CPU is not counted.
# Usage: tests/bench/measure-side-by-side.sh BIN_DIR_A BIN_DIR_B
# Each BIN_DIR holds chromapick with its libraries (a build's bin/); the mover comes from BIN_DIR_A (it is built
# with the benchmarks: cmake -DCHROMAPICK_BUILD_BENCHMARKS=ON, target xtest_mover).
# shellcheck disable=SC2046 # "set -- $(...)" splits figures into the positional parameters on purpose
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -eq 2 ] || {
    echo "usage: $0 BIN_DIR_A BIN_DIR_B" >&2
    exit 2
}
# shellcheck source-path=SCRIPTDIR/../e2e
. "$source_dir/tests/e2e/xvfb-lib.sh"
e2e_loopback_only "$source_dir" "$0" "$@"
bin_a=$(cd "$1" && pwd)
bin_b=$(cd "$2" && pwd)
runs=${RUNS:-5}
rates=${RATES:-200 1000}
screen=${SCREEN:-1920x1080}
title="Chromapick1.4.6.133"
for bin in "$bin_a" "$bin_b"; do
    [ -x "$bin/chromapick" ] || e2e_fail "no chromapick in $bin"
done
[ -x "$bin_a/xtest_mover" ] || e2e_fail "no xtest_mover in $bin_a"

e2e_setup
e2e_need Xvfb xdotool xsetroot awk od

median() {
    tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Nanoseconds on a CPU and context switches of every thread of process $1: "nanoseconds switches".
usage() {
    cpu=0
    switches=0
    for task in /proc/"$1"/task/*; do
        set -- $(awk '{ print $1 }' "$task/schedstat" 2>/dev/null || echo 0) \
            $(awk '/^(non)?voluntary_ctxt_switches:/ { s += $2 } END { print s + 0 }' "$task/status" 2>/dev/null || echo 0)
        cpu=$((cpu + $1))
        switches=$((switches + $2))
    done
    echo "$cpu $switches"
}

# "seconds program-ns program-switches server-ns server-switches samples"
snapshot() {
    samples=0
    [ -s "$counter" ] && samples=$(od -An -tu8 -w24 "$counter" | awk '{ print $1 }')
    echo "$(date +%s.%N) $(usage "$1") $(usage "$XVFB_PID") $samples"
}

printf '#define checker_width 2\n#define checker_height 2\nstatic unsigned char checker_bits[] = {\n   0x01, 0x02};\n' \
    >"$E2E_TMP/checker.xbm"

# Measures the build in $1 at every rate on a fresh server, recording under "$2.RATE" a line
# "program% server% program-wakeups/s server-wakeups/s samples/s".
measure_build() {
    e2e_start_xvfb "${screen}x24"
    xsetroot -bitmap "$E2E_TMP/checker.xbm" -fg '#FF8000' -bg '#336699'
    rm -f "$XDG_CONFIG_HOME/Chromapick.ini"
    xdotool mousemove 1000 700
    counter="$E2E_TMP/counts.$2"
    rm -f "$counter"
    e2e_spawn "$E2E_TMP/program.log" env CHROMAPICK_SAMPLE_COUNTER="$counter" "$1/chromapick"
    program=$E2E_PID
    e2e_wait_for 20 xdotool search --all --onlyvisible --pid "$program" --name "^$title\$" \
        || e2e_fail "$1/chromapick did not show: $(cat "$E2E_TMP/program.log")"
    sleep 2
    for rate in $rates; do
        e2e_spawn "$E2E_TMP/mover.log" "$bin_a/xtest_mover" "$rate" $((rate * 11))
        mover=$E2E_PID
        sleep 0.5
        before=$(snapshot "$program")
        sleep 10
        after=$(snapshot "$program")
        e2e_wait_exit "$mover" 30 || e2e_fail "xtest_mover did not finish its moves"
        [ "$E2E_STATUS" -eq 0 ] || e2e_fail "xtest_mover failed: $(cat "$E2E_TMP/mover.log")"
        echo "$before $after" | awk '{ t = $7 - $1
            printf "%.3f %.3f %.1f %.1f %.1f\n", 100 * ($8 - $2) / 1e9 / t, 100 * ($10 - $4) / 1e9 / t,
                ($9 - $3) / t, ($11 - $5) / t, ($12 - $6) / t }' >>"$E2E_TMP/figures.$2.$rate"
        sleep 1
    done
    kill "$program"
    e2e_wait_exit "$program" 10 || e2e_fail "$1/chromapick did not end on SIGTERM"
    kill "$XVFB_PID"
    wait "$XVFB_PID" || true
    XVFB_PID=""
}

run=1
while [ "$run" -le "$runs" ]; do
    if [ $((run % 2)) -eq 1 ]; then
        measure_build "$bin_a" a
        measure_build "$bin_b" b
    else
        measure_build "$bin_b" b
        measure_build "$bin_a" a
    fi
    run=$((run + 1))
done

# The median of field $2 of the figures of build $1 at rate $3.
figure() {
    awk -v f="$2" '{ print $f }' "$E2E_TMP/figures.$1.$3" | median
}
echo "On Xvfb ${screen}x24, XTest moves over the bare root, medians of $runs interleaved rounds of 10 s:"
echo "  A: $bin_a"
echo "  B: $bin_b"
printf '  %-5s %5s  %-24s %-10s %-22s %-10s %s\n' build moves "program + server = % CPU" "B / A" \
    "wake-ups/s prog, server" "samples/s" "program wake-ups a sample"
for rate in $rates; do
    total_a=$(echo "$(figure a 1 "$rate") $(figure a 2 "$rate")" | awk '{ print $1 + $2 }')
    for build in a b; do
        set -- $(figure "$build" 1 "$rate") $(figure "$build" 2 "$rate") $(figure "$build" 3 "$rate") \
            $(figure "$build" 4 "$rate") $(figure "$build" 5 "$rate")
        total=$(echo "$1 $2" | awk '{ print $1 + $2 }')
        ratio=-
        [ "$build" = b ] && ratio=$(echo "$total $total_a" | awk '{ printf "%.2f", ($2 > 0) ? $1 / $2 : 0 }')
        printf '  %-5s %5s  %-24s %-10s %-22s %-10s %s\n' "$(echo "$build" | tr ab AB)" "$rate" \
            "$(printf '%.2f + %.2f = %.2f' "$1" "$2" "$total")" "$ratio" "$3, $4" "$5" \
            "$(echo "$3 $5" | awk '{ printf "%.2f", ($2 > 0) ? $1 / $2 : 0 }')"
    done
done
