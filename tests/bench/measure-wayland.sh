#!/bin/sh
# The live view's cost on a headless GNOME Shell session beside the same program on Xvfb, in one run: medians
# of RUNS runs (default 3), each on a fresh session and server and an empty configuration, of the CPU that
# the program and the display side use over 10 s with the pointer still, then over 10 s with the pointer
# moved 200 times a second (on GNOME through mutter's RemoteDesktop interface, on Xvfb by XTest motion), and
# the same moves with no program (the floor). On GNOME the display side is gnome-shell, its XWayland and
# PipeWire; on Xvfb the X server. The movers' own CPU is not counted. A screen-sharing dialog the program
# opens at its first start on GNOME is answered, and the live view shown working, before the measurement.
# Each run starts from a configuration that places the window only.
# Usage: tests/bench/measure-wayland.sh [BUILD_DIR]
# BUILD_DIR (default build/bench) is configured here when it has no cache yet, as a Release build with the
# benchmarks (see tests/bench/measure-program.sh). Needs scripts/install-deps.sh wayland.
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
cmake --build "$build_dir" --target chromapick Linkprobe xtest_mover solid_window >/dev/null
bin_dir="$build_dir/bin"

e2e_setup
e2e_need Xvfb gnome-shell Xwayland pipewire wireplumber /usr/libexec/xdg-desktop-portal gdbus xdpyinfo convert
# The session library finds its helpers beside the Wayland tests.
GNOME_SESSION_DIR="$source_dir/tests/wayland"
# A measurement takes as long as its runs do.
GNOME_DEADLINE=0
# shellcheck source-path=SCRIPTDIR/../wayland
. "$GNOME_SESSION_DIR/gnome-session.sh"
title="Chromapick1.4.6.133"
move_rate=200
moves=2200 # 11 s at 200 a second: covers the 10 s window after half a second of warm-up

now() {
    date +%s.%N
}

median() {
    tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Summed CPU nanoseconds of the processes named; a "-" counts 0.
cpu_of() {
    total=0
    for pid in "$@"; do
        [ "$pid" = - ] && continue
        total=$((total + $(e2e_cpu_nanoseconds "$pid")))
    done
    echo "$total"
}

# "time program-ns display-ns" for the program $1 and the display processes after it.
snapshot() {
    program=$1
    shift
    echo "$(now) $(cpu_of "$program") $(cpu_of "$@")"
}

# Percent of one core of the program and of the display side between two snapshots.
cpu_percent() {
    echo "$1 $2" | awk '{ t = $4 - $1; printf "%.2f %.2f\n", 100 * ($5 - $2) / 1e9 / t, 100 * ($6 - $3) / 1e9 / t }'
}

# Waits for the program's main window on the current X display; fails with its log when none appears.
program_window() {
    e2e_wait_for 30 xdotool search --all --onlyvisible --pid "$1" --name "^$title\$" \
        || e2e_fail "the program shows no window: $(cat "$E2E_TMP/program.log")"
}

# Measures 10 s of pointer still for process $1 ("-": none) and prints "program% display%".
measure_still() {
    program=$1
    shift
    before=$(snapshot "$program" "$@")
    sleep 10
    cpu_percent "$before" "$(snapshot "$program" "$@")"
}

# GNOME: moves through mutter for 11 s, measures 10 s of it; prints "program% display% moves/s".
measure_moving_gnome() {
    program=$1
    shift
    gnome_input_send sweep "$move_rate" "$moves" 100 100
    sleep 0.5
    before=$(snapshot "$program" "$@")
    sleep 10
    after=$(snapshot "$program" "$@")
    gnome_input_wait 30
    rate=$(awk '/^moves/ { m = $2; s = $4 } END { printf "%.1f", m / s }' "$E2E_TMP/input.log")
    echo "$(cpu_percent "$before" "$after") $rate"
}

# Xvfb: the same with XTest motion.
measure_moving_xvfb() {
    program=$1
    shift
    e2e_spawn "$E2E_TMP/mover.log" "$bin_dir/xtest_mover" "$move_rate" "$moves"
    mover=$E2E_PID
    sleep 0.5
    before=$(snapshot "$program" "$@")
    sleep 10
    after=$(snapshot "$program" "$@")
    e2e_wait_exit "$mover" 30 || e2e_fail "xtest_mover did not finish its moves"
    rate=$(awk '/^moves/ { printf "%.1f", $2 / $4 }' "$E2E_TMP/mover.log")
    echo "$(cpu_percent "$before" "$after") $rate"
}

# The program's window bottom left, clear of the screen-sharing dialog and of the pointer's path
# (x 100..800, y 100..110).
place_program() {
    printf '[Form]\r\nLeft=10\r\nTop=540\r\n' >"$XDG_CONFIG_HOME/Chromapick.ini"
}

stop_client() {
    kill "$1"
    e2e_wait_exit "$1" 10 || e2e_fail "$2 did not end on SIGTERM"
}

# A session's display processes: gnome-shell, its XWayland and PipeWire.
gnome_display_pids() {
    xwayland=$(for entry in /proc/[0-9]*; do
        [ "$(cat "$entry/comm" 2>/dev/null)" = Xwayland ] && grep -qzx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "$entry/environ" 2>/dev/null \
            && echo "${entry#/proc/}"
    done || true)
    echo "$GNOME_SHELL_PID $GNOME_PIPEWIRE_PID $xwayland"
}

gnome_still="" gnome_moving="" gnome_floor="" xvfb_still="" xvfb_moving="" xvfb_floor=""
run=1
while [ "$run" -le "$runs" ]; do
    (
        gnome_start
        # The figures stay in the temporary folder until the end of the script.
        trap gnome_stop EXIT
        e2e_spawn "$E2E_TMP/native.log" env QT_QPA_PLATFORM=wayland "$bin_dir/solid_window" '#2A7FD4' --maximized
        e2e_wait_for 30 gnome_screen_shows 42,127,212 300 500 || gnome_fail "the window does not show"
        display=$(gnome_display_pids)
        # shellcheck disable=SC2086 # one word per process
        set -- $(measure_moving_gnome - $display)
        floor=$2
        gnome_input move 1000 700
        place_program
        e2e_spawn "$E2E_TMP/program.log" "$bin_dir/chromapick"
        program=$E2E_PID
        program_window "$program"
        # The first start asks the user once; the figures count once the live swatch shows the screen.
        gnome_answer_screencast_dialog
        set -- $(e2e_window_geometry "$(xdotool search --all --onlyvisible --pid "$program" --name "^$title\$" | head -n 1)")
        e2e_wait_for 15 gnome_screen_shows 42,127,212 $(($1 + 32)) $(($2 + 76)) \
            || gnome_fail "the live view does not show the screen: $(cat "$E2E_TMP/program.log")"
        sleep 2
        # shellcheck disable=SC2086
        still=$(measure_still "$program" $display)
        # shellcheck disable=SC2086
        moving=$(measure_moving_gnome "$program" $display)
        stop_client "$program" "the program"
        echo "$still" >"$E2E_TMP/gnome-still"
        echo "$moving" >"$E2E_TMP/gnome-moving"
        echo "$floor" >"$E2E_TMP/gnome-floor"
    )
    gnome_still="$gnome_still $(cat "$E2E_TMP/gnome-still" | tr ' ' ,)"
    gnome_moving="$gnome_moving $(cat "$E2E_TMP/gnome-moving" | tr ' ' ,)"
    gnome_floor="$gnome_floor $(cat "$E2E_TMP/gnome-floor")"

    (
        unset WAYLAND_DISPLAY XDG_SESSION_TYPE
        e2e_start_xvfb 1280x800x24
        xsetroot -solid '#2A7FD4'
        # shellcheck disable=SC2046
        set -- $(measure_moving_xvfb - "$XVFB_PID")
        floor=$2
        xdotool mousemove 1000 700
        place_program
        e2e_spawn "$E2E_TMP/program.log" "$bin_dir/chromapick"
        program=$E2E_PID
        program_window "$program"
        sleep 2
        still=$(measure_still "$program" "$XVFB_PID")
        moving=$(measure_moving_xvfb "$program" "$XVFB_PID")
        stop_client "$program" "the program"
        echo "$still" >"$E2E_TMP/xvfb-still"
        echo "$moving" >"$E2E_TMP/xvfb-moving"
        echo "$floor" >"$E2E_TMP/xvfb-floor"
        kill "$XVFB_PID"
        wait "$XVFB_PID" || true
    )
    xvfb_still="$xvfb_still $(cat "$E2E_TMP/xvfb-still" | tr ' ' ,)"
    xvfb_moving="$xvfb_moving $(cat "$E2E_TMP/xvfb-moving" | tr ' ' ,)"
    xvfb_floor="$xvfb_floor $(cat "$E2E_TMP/xvfb-floor")"
    run=$((run + 1))
done

# The median of field $2 (1-based, comma-separated) of the list $1.
field() {
    echo "$1" | tr ' ' '\n' | grep . | cut -d, -f"$2" | median
}

echo "Chromapick's live view, headless GNOME Shell 1280x800 beside Xvfb 1280x800x24, medians of $runs runs ($build_dir)"
echo "                         GNOME (program / gnome-shell+XWayland+PipeWire)   Xvfb (program / X server)"
printf 'pointer still, 10 s:     %6s %% / %6s %%                                %6s %% / %6s %%\n' \
    "$(field "$gnome_still" 1)" "$(field "$gnome_still" 2)" "$(field "$xvfb_still" 1)" "$(field "$xvfb_still" 2)"
printf 'pointer moving, 10 s:    %6s %% / %6s %%                                %6s %% / %6s %%\n' \
    "$(field "$gnome_moving" 1)" "$(field "$gnome_moving" 2)" "$(field "$xvfb_moving" 1)" "$(field "$xvfb_moving" 2)"
printf 'same moves, no program:           %6s %%                                         %6s %%\n' \
    "$(echo "$gnome_floor" | median)" "$(echo "$xvfb_floor" | median)"
echo "moves a second: GNOME $(field "$gnome_moving" 3), Xvfb $(field "$xvfb_moving" 3)"
echo "ratio GNOME / Xvfb, program and display together, pointer moving:" \
    "$(echo "$(field "$gnome_moving" 1) $(field "$gnome_moving" 2) $(field "$xvfb_moving" 1) $(field "$xvfb_moving" 2)" |
        awk '{ d = $3 + $4; if (d > 0) printf "%.2f\n", ($1 + $2) / d; else print "n/a" }')"
