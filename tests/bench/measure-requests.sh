#!/bin/sh
# What the running program asks of the X server while the pointer moves, scale beside scale: on a private
# Xvfb (SCREEN, default 3840x2160x24) with an orange and blue checkerboard root, the program at each
# QT_SCALE_FACTOR of SCALES (default "1 2") with a fresh configuration, the pointer moved RATE (default 200)
# times a second by XTest over the bare root; request_census counts each request of the program over 10 s.
# Prints, per request, the requests and kilobytes a second at each scale, the most frequent first.
# Usage: tests/bench/measure-requests.sh [BUILD_DIR]
# BUILD_DIR (default build/bench) is configured here when it has no cache yet, as for measure-program.sh.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:-$source_dir/build/bench}
scales=${SCALES:-1 2}
rate=${RATE:-200}
screen=${SCREEN:-3840x2160x24}
# shellcheck source-path=SCRIPTDIR/../e2e
. "$source_dir/tests/e2e/xvfb-lib.sh"
e2e_loopback_only "$source_dir" "$0" "$@"

e2e_configure_bench_build "$source_dir" "$build_dir"
cmake --build "$build_dir" --target chromapick Linkprobe xtest_mover request_census -- -j3 >/dev/null
bin_dir="$build_dir/bin"

e2e_setup
e2e_need Xvfb xdotool xsetroot awk
e2e_start_xvfb "$screen"
printf '#define checker_width 2\n#define checker_height 2\nstatic unsigned char checker_bits[] = {\n   0x01, 0x02};\n' \
    >"$E2E_TMP/checker.xbm"
xsetroot -bitmap "$E2E_TMP/checker.xbm" -fg '#FF8000' -bg '#336699'

for scale in $scales; do
    rm -f "$XDG_CONFIG_HOME/Chromapick.ini"
    xdotool mousemove 1000 700
    e2e_spawn "$E2E_TMP/program.log" env QT_SCALE_FACTOR="$scale" "$bin_dir/chromapick"
    program=$E2E_PID
    window=$(e2e_find_window "$program" "Chromapick1.4.6.133" 20) || e2e_fail "the program did not show"
    sleep 2
    e2e_spawn "$E2E_TMP/mover.log" "$bin_dir/xtest_mover" "$rate" $((rate * 11))
    mover=$E2E_PID
    sleep 0.5
    "$bin_dir/request_census" "$window" 10 >"$E2E_TMP/census.$scale" || e2e_fail "the census failed"
    e2e_wait_exit "$mover" 30 || e2e_fail "xtest_mover did not finish its moves"
    kill "$program"
    e2e_wait_exit "$program" 20 || e2e_fail "the program did not end"
done

printf '%-28s' "requests/s (kB/s) at scale"
for scale in $scales; do printf ' %18s' "$scale"; done
echo
# shellcheck disable=SC2086 # one file per scale
awk -v scales="$scales" '
    FNR == 1 { column++ }
    { count[$1, column] = $2; bytes[$1, column] = $3; if (!($1 in seen)) { seen[$1] = 1; order[++names] = $1 } }
    END {
        columns = split(scales, unused, " ")
        for (n = 1; n <= names; n++) {
            printf "%-28s", order[n]
            for (c = 1; c <= columns; c++)
                printf " %9.1f (%6.1f)", count[order[n], c], bytes[order[n], c] / 1000
            printf "\n"
        }
    }' $(for scale in $scales; do echo "$E2E_TMP/census.$scale"; done)
