#!/bin/sh
# The program whose online module is missing: online by its probe and with a notice server on the maker's host,
# it says once, on its first notice load, that the notice is off and why, then runs on as offline: no request
# ever reaches the server and the window stays up.
# Usage: notice_module_missing.sh PROGRAM_DIR NOTICE_SERVER ADDRESS PORT
set -eu
program_dir=${1:?usage: notice_module_missing.sh PROGRAM_DIR NOTICE_SERVER ADDRESS PORT}
server_file=${2:?}
address=${3:?}
port=${4:?}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool
e2e_start_xvfb 1920x1080x24
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

fail() {
    for log in program server; do
        echo "--- $log output:" >&2
        cat "$E2E_TMP/$log.log" >&2 || true
    done
    e2e_fail "$@"
}

# The program and its probe that answers "online", without the module beside them.
mkdir "$E2E_TMP/program"
cp "$program_dir/chromapick" "$program_dir/libLinkprobe.so" "$E2E_TMP/program/"
[ -f "$program_dir/libchromapick-online.so" ] || fail "$program_dir has no online module to leave out"

printf '%s\n' "Hello@http://$address:$port/link" "" "999" "new" >"$E2E_TMP/notice.txt"
e2e_spawn "$E2E_TMP/server.log" "$server_file" "$address" "$port" "$E2E_TMP/notice.txt"
e2e_wait_for 10 grep -q listening "$E2E_TMP/server.log" || fail "the notice server does not listen on $address:$port"

e2e_spawn "$E2E_TMP/program.log" "$E2E_TMP/program/chromapick"
program=$E2E_PID
e2e_find_window "$program" "Chromapick.*" 30 >/dev/null || fail "the program shows no window"
message="chromapick: the online notice is off, its module cannot be used: $E2E_TMP/program/libchromapick-online.so: no such file"
e2e_wait_for 40 grep -qxF "$message" "$E2E_TMP/program.log" || fail "no message that the notice is off"
# One more period of the notice's timer: no load, no second message, the program still up.
sleep 11
e2e_running "$program" || fail "the program ended"
! grep -q "ChromapickAds" "$E2E_TMP/server.log" || fail "the notice page was asked for"
[ "$(grep -c "online notice" "$E2E_TMP/program.log")" -eq 1 ] || fail "the message came more than once"

kill "$program"
e2e_wait_exit "$program" 30 || fail "the program did not end"
echo "PASS: without its online module the program runs as offline"
