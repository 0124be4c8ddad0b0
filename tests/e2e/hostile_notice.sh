#!/bin/sh
# The online notice against a hostile web server, end to end: the program, built against a maker's host on
# the loopback and beside a probe library that answers "online", gets a page whose markup names /dev/zero
# and a descriptor, then a page of deeply nested markup, then a header line that never ends, then a plain
# page. Through every load the window keeps following the pointer, each next request still comes ten seconds
# later, and at the end SIGTERM still writes the settings.
# Usage: hostile_notice.sh PROGRAM NOTICE_SERVER ADDRESS PORT
set -eu
program_file=${1:?usage: hostile_notice.sh PROGRAM NOTICE_SERVER ADDRESS PORT}
server_file=${2:?}
address=${3:?}
port=${4:?}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xsetroot xwininfo import od
e2e_start_xvfb 1920x1080x24
start_seconds=30
settings="$XDG_CONFIG_HOME/Chromapick.ini"
# The live swatch img1, in window pixels: below the border and the caption bar.
img1_x=32
img1_y=76

show_logs() {
    for log in program server; do
        echo "--- $log output:" >&2
        cat "$E2E_TMP/$log.log" >&2 || true
    done
}
fail() {
    show_logs
    e2e_fail "$@"
}
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

e2e_spawn "$E2E_TMP/server.log" "$server_file" "$address" "$port" --hostile
e2e_wait_for 10 grep -q listening "$E2E_TMP/server.log" || fail "the notice server does not listen on $address:$port"
xsetroot -solid '#000000'
e2e_spawn "$E2E_TMP/program.log" "$program_file"
program=$E2E_PID
main_window=$(e2e_find_window "$program" "Chromapick.*" "$start_seconds") || fail "the program shows no window"

requests() {
    grep -c " /zvsoft/softurl/ChromapickAds.asp?id=133\$" "$E2E_TMP/server.log" || true
}
has_requests() {
    [ "$(requests)" -ge "$1" ]
}
# The swatch shows the colour under the pointer moved to a place of the root painted in it.
follows_pointer() {
    xsetroot -solid "$1"
    xdotool mousemove "$3" 900
    e2e_wait_for 5 e2e_pixels_are "$main_window" "$2" $img1_x $img1_y
}

round=0
for answer in "local files" "deep markup" "endless header" "plain page"; do
    round=$((round + 1))
    e2e_wait_for $((start_seconds + 15)) has_requests $round || fail "no request number $round (for the $answer)"
    # Right after the request, while its answer is read and rendered, and a few seconds on.
    for colour in '#FF8000 255,128,0 1500' '#336699 51,102,153 1600' '#20C040 32,192,64 1700'; do
        # shellcheck disable=SC2086 # three words
        follows_pointer $colour || fail "with the $answer the window stopped following the pointer:" \
            "the swatch shows $(e2e_window_pixel "$main_window" $img1_x $img1_y)"
        sleep 1
    done
    e2e_running "$program" || fail "the program ended with the $answer"
done

kill -TERM "$program"
e2e_wait_exit "$program" "$start_seconds" || fail "the program did not end on SIGTERM"
[ "$E2E_STATUS" -eq 0 ] || fail "the program exited with status $E2E_STATUS"
left=$(e2e_ini_value "$settings" Form Left) || fail "SIGTERM wrote no settings"
[ "$left" = 255 ] || fail "the settings say Left=$left"
echo "PASS: hostile notice server end to end"
