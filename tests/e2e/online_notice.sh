#!/bin/sh
# The online notice end to end: the program, built against a maker's host on the loopback and beside a probe
# library that answers "online", asks for the notice page about ten seconds after start (one real period;
# the later ones are checked in the Qt Test, whose clock the test turns); the page names a newer build, so
# the new-version popup slides up; a click on it opens the product page, and a click on the status bar's
# notice panel opens the notice link, both through a stand-in for the desktop's opener first on PATH.
# Usage: online_notice.sh PROGRAM NOTICE_SERVER ADDRESS PORT
set -eu
program_file=${1:?usage: online_notice.sh PROGRAM NOTICE_SERVER ADDRESS PORT}
server_file=${2:?}
address=${3:?}
port=${4:?}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xwininfo
e2e_start_xvfb 1920x1080x24
start_seconds=30
host="$address:$port"
product_page="http://$host/zvsoft/softurl/Chromapick.htm"
notice_link="http://$host/notice-link"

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
now_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# The desktop's opener, as Qt finds it: records what it is asked to open.
mkdir "$E2E_TMP/bin"
cat >"$E2E_TMP/bin/xdg-open" <<EOS
#!/bin/sh
printf '%s\n' "\$*" >>"$E2E_TMP/opened"
EOS
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"
# Straight to the loopback, whatever proxy the machine is set up with.
unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY no_proxy NO_PROXY

printf '%s\n' "Hello@$notice_link" "" "999" "发现新版本 1.4.6.999" >"$E2E_TMP/notice.txt"
e2e_spawn "$E2E_TMP/server.log" "$server_file" "$address" "$port" "$E2E_TMP/notice.txt"
e2e_wait_for 10 grep -q listening "$E2E_TMP/server.log" || fail "the notice server does not listen on $host"

started=$(now_ms)
e2e_spawn "$E2E_TMP/program.log" "$program_file"
program=$E2E_PID
main_window=$(e2e_find_window "$program" "Chromapick.*" "$start_seconds") || fail "the program shows no window"
shown=$(now_ms)

# Prints the time of request number $1 (1-based) to the notice page, when it has come.
request_time() {
    grep " /zvsoft/softurl/ChromapickAds.asp?id=133\$" "$E2E_TMP/server.log" | sed -n "$1p" | cut -d' ' -f1 | grep .
}
e2e_wait_for $((start_seconds + 15)) request_time 1 || fail "no request for the notice page"
first=$(request_time 1)
# The timer starts during the set-up, before the window shows.
[ $((first - started)) -ge 9500 ] || fail "the first request came $((first - started)) ms after start, before ten seconds"
# The upper bounds leave room for a machine loaded by the other tests; the timer's interval itself is checked
# exactly in the Qt Test.
[ $((first - shown)) -le 25000 ] || fail "the first request came $((first - shown)) ms after the window showed"

# --- The popup "版本提醒" slides up in the bottom-right corner (no task bar here) and stays there.
popup_window() {
    for window in $(xdotool search --onlyvisible --pid "$program" --name '' 2>/dev/null); do
        [ "$(xdotool getwindowname "$window")" = "版本提醒" ] && echo "$window" && return 0
    done
    return 1
}
e2e_wait_for 10 popup_window || fail "no new-version popup"
popup=$(popup_window)
popup_shown() {
    [ "$(e2e_window_geometry "$popup")" = "1662 913 258 165" ]
}
e2e_wait_for 5 popup_shown || fail "the popup stands at $(e2e_window_geometry "$popup"), expected 1662 913 258 165"

# --- A click on it opens the product page and closes it at once.
xdotool mousemove $((1662 + 129)) $((913 + 90)) click 1
e2e_wait_for 10 grep -qx "$product_page" "$E2E_TMP/opened" || fail "the popup click opened $(cat "$E2E_TMP/opened" 2>/dev/null)"
e2e_wait_for 5 sh -c "! xwininfo -id $popup | grep -q IsViewable" || fail "the popup stays after the click"

# --- The notice panel's link opens.
# The status bar's third panel starts 244 pixels into the bar, 19 pixels high at the bottom of the window.
xdotool mousemove $((255 + 2 + 300)) $((280 + 246 - 2 - 9)) click 1
e2e_wait_for 10 grep -qx "$notice_link" "$E2E_TMP/opened" || fail "the notice panel opened $(cat "$E2E_TMP/opened")"

kill "$program"
e2e_wait_exit "$program" "$start_seconds" || fail "the program did not end"
echo "PASS: online notice end to end"
