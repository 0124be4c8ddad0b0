#!/bin/sh
# The program's start on a private Xvfb (1920 x 1080 x 24, -noreset, a fresh server and an empty
# configuration each start), medians of RUNS starts (default 7):
#   - exec to a viewable main window;
#   - memory 5 s after exec, from /proc/PID/smaps_rollup: Rss, Pss (shared pages divided among the processes
#     that map them), Anonymous (heap, thread arenas, relocated data), and the file-backed part of Rss;
#   - CPU of the program (all its threads) and of the X server over IDLE_SECONDS (default 10) with the
#     pointer still.
# COMPARE_ENV="NAME=value ..." and/or COMPARE_PROGRAM=path (another build of chromapick, e.g. main's) start a
# second program in each run, in turn first and second, and print both side by side with the ratio of the
# medians. BREAKDOWN=N (default 0) also prints the N mappings with the most Rss of each program's last start.
# Usage: tests/bench/measure-startup.sh [BUILD_DIR]
# BUILD_DIR (default build/release, what scripts/run.sh starts) is configured here as an optimised build
# without tests when it has no cache yet; the sanitizer builds say nothing of what users run.
# shellcheck disable=SC2046 # "set -- $(...)" splits figures into the positional parameters on purpose
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build/release}
runs=${RUNS:-7}
idle_seconds=${IDLE_SECONDS:-10}
breakdown=${BREAKDOWN:-0}
# shellcheck source-path=SCRIPTDIR/../e2e
. "$source_dir/tests/e2e/xvfb-lib.sh"
e2e_loopback_only "$source_dir" "$0" "$@"

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHROMAPICK_BUILD_TESTS=OFF >/dev/null
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build_dir/CMakeCache.txt")
[ "$build_type" = Release ] || echo "warning: $build_dir is a '$build_type' build, not Release" >&2
cmake --build "$build_dir" --target chromapick Linkprobe >/dev/null

e2e_setup
e2e_need Xvfb xdotool awk
title="Chromapick1.4.6.133"

now() {
    date +%s.%N
}

median() {
    tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

# Nanoseconds on a CPU of every thread of process $1 (schedstat's first field; a thread that ended
# no longer counts, which for an idle program is none).
cpu_ns() {
    cat "/proc/$1/task/"*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

# "Rss Pss Anonymous file-backed-Rss" in KiB of process $1.
memory_kib() {
    awk '/^Rss:/ { r = $2 } /^Pss:/ { p = $2 } /^Anonymous:/ { a = $2 }
        END { print r, p, a, r - a }' "/proc/$1/smaps_rollup"
}

# The $breakdown mappings of process $1 with the most Rss, "Rss Pss name" in KiB, anonymous ones as one line.
mappings() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "") ? "[anonymous]" : $6 }
        /^Rss:/ { rss[name] += $2 } /^Pss:/ { pss[name] += $2 }
        END { for (n in rss) printf "%8d %8d  %s\n", rss[n], pss[n], n }' "/proc/$1/smaps" | sort -rn | head -n "$breakdown"
}

# Starts variant $1 (a or b) once on the running server; appends its figures to the lists of that variant:
# "map_ms rss pss anon file idle_program% idle_server%".
measure_start() {
    variant=$1
    if [ "$variant" = a ]; then
        program_path="$build_dir/bin/chromapick" program_env=""
    else
        program_path=$compared_program program_env=${COMPARE_ENV:-}
    fi
    rm -f "$XDG_CONFIG_HOME/Chromapick.ini"
    xdotool mousemove 1000 700
    started=$(now)
    # shellcheck disable=SC2086 # one word per variable
    e2e_spawn "$E2E_TMP/program.log" env $program_env "$program_path"
    program=$E2E_PID
    # Polls without pausing: each look costs a process start, a few milliseconds at most.
    until xdotool search --all --onlyvisible --pid "$program" --name "^$title\$" >/dev/null 2>&1; do
        e2e_running "$program" || e2e_fail "$program_path ended at start: $(cat "$E2E_TMP/program.log")"
    done
    map_ms=$(echo "$started $(now)" | awk '{ printf "%.1f", 1000 * ($2 - $1) }')
    sleep "$(echo "$started" | awk -v now="$(now)" '{ d = $1 + 5 - now; print (d > 0 ? d : 0) }')"
    memory=$(memory_kib "$program")
    [ "$breakdown" -gt 0 ] && mappings "$program" >"$E2E_TMP/mappings.$variant"
    t0=$(now) p0=$(cpu_ns "$program") s0=$(cpu_ns "$XVFB_PID")
    sleep "$idle_seconds"
    t1=$(now) p1=$(cpu_ns "$program") s1=$(cpu_ns "$XVFB_PID")
    idle=$(echo "$t0 $p0 $s0 $t1 $p1 $s1" | awk '{ t = $4 - $1; printf "%.3f %.3f", ($5 - $2) / 1e7 / t, ($6 - $3) / 1e7 / t }')
    kill "$program"
    e2e_wait_exit "$program" 10 || e2e_fail "$program_path did not end on SIGTERM"
    eval "figures_$variant=\"\$figures_$variant $map_ms $memory $idle\""
}

figures_a="" figures_b=""
compared_program=${COMPARE_PROGRAM:-$build_dir/bin/chromapick}
compared_name=""
[ -n "${COMPARE_PROGRAM:-}${COMPARE_ENV:-}" ] && compared_name="$compared_program ${COMPARE_ENV:-}"
run=1
while [ "$run" -le "$runs" ]; do
    e2e_start_xvfb 1920x1080x24
    if [ -z "$compared_name" ]; then
        measure_start a
    elif [ $((run % 2)) -eq 1 ]; then
        measure_start a
        measure_start b
    else
        measure_start b
        measure_start a
    fi
    kill "$XVFB_PID"
    wait "$XVFB_PID" || true
    XVFB_PID=""
    run=$((run + 1))
done

# The median of field $2 (1-based, of seven) of list $1.
field() {
    echo "$1" | tr ' ' '\n' | grep . | awk -v f="$2" '(NR - 1) % 7 == f - 1' | median
}
mib() {
    awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'
}
row() { # label, field, unit ("MiB" from KiB, or as is)
    a=$(field "$figures_a" "$2")
    if [ "$3" = MiB ]; then shown_a="$(mib "$a") MiB"; else shown_a="$a $3"; fi
    if [ -z "$compared_name" ]; then
        printf '%-34s %14s\n' "$1" "$shown_a"
        return
    fi
    b=$(field "$figures_b" "$2")
    if [ "$3" = MiB ]; then shown_b="$(mib "$b") MiB"; else shown_b="$b $3"; fi
    printf '%-34s %14s %14s %8s\n' "$1" "$shown_a" "$shown_b" "$(awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }')"
}

echo "Chromapick start on Xvfb 1920x1080x24, medians of $runs starts"
echo "  this: $build_dir/bin/chromapick"
if [ -n "$compared_name" ]; then
    echo "  compared: $compared_name (started in turn first and second in each run)"
    printf '%-34s %14s %14s %8s\n' "" "this" "compared" "ratio"
fi
row "exec to viewable window" 1 ms
row "Rss 5 s after exec" 2 MiB
row "Pss 5 s after exec" 3 MiB
row "  anonymous" 4 MiB
row "  file-backed Rss" 5 MiB
row "CPU, pointer still, program" 6 %
row "CPU, pointer still, X server" 7 %
echo "  runs (ms, Rss KiB): this:$(echo "$figures_a" | awk '{ for (i = 1; i <= NF; i += 7) printf " %s/%s", $i, $(i + 1) }')"
[ -n "$compared_name" ] &&
    echo "                      compared:$(echo "$figures_b" | awk '{ for (i = 1; i <= NF; i += 7) printf " %s/%s", $i, $(i + 1) }')"
if [ "$breakdown" -gt 0 ]; then
    echo "largest mappings of the last start of this (Rss KiB, Pss KiB):"
    cat "$E2E_TMP/mappings.a"
    if [ -n "$compared_name" ]; then
        echo "largest mappings of the last start of the compared program:"
        cat "$E2E_TMP/mappings.b"
    fi
fi
