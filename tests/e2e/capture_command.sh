#!/bin/sh
# `chromapick --capture` with the real program on a private Xvfb: no program running, a capture over another
# client's window read back from the list's row and "复制", a second start of the program, another user
# (denied by the folder, and by the program itself when the folder is opened to them), a request line that is
# not one, a stopped program, and the socket a killed program left behind.
# Usage: capture_command.sh BIN_DIR (the folder holding chromapick and libLinkprobe.so)
set -eu
bin_dir=$(cd "${1:?usage: capture_command.sh BIN_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xsetroot xwininfo import od xclip display setpriv /usr/bin/python3
e2e_start_xvfb 1920x1080x24

client_x=2
client_y=27
row_x=$((client_x + 240 + 110))
row_y() { echo $((client_y + 22 + 20 * $1 + 10)); }
socket="$XDG_RUNTIME_DIR/chromapick/capture-$DISPLAY"

expect_row() {
    y=$(row_y "$1")
    e2e_wait_for 10 e2e_pixels_are "$main_window" "$2" "$row_x" "$y" \
        || e2e_fail "$3: row $1 shows $(e2e_window_pixel "$main_window" "$row_x" "$y"), expected $2"
}

# The number of rows the list shows: a row without a capture is white.
rows_shown() {
    n=0
    while [ "$n" -lt 6 ] && [ "$(e2e_window_pixel "$main_window" "$row_x" "$(row_y "$n")")" != 255,255,255 ]; do
        n=$((n + 1))
    done
    echo "$n"
}

# capture WANT_STATUS WANT_STDERR [RUN-AS...]: runs `chromapick --capture`, as another user when asked.
capture() {
    want_status=$1 want_err=$2
    shift 2
    status=0
    "$@" "$bin_dir/chromapick" --capture 2>"$E2E_TMP/capture.err" || status=$?
    [ "$status" = "$want_status" ] || e2e_fail "chromapick --capture $*: status $status (want $want_status): $(cat "$E2E_TMP/capture.err")"
    [ -z "$want_err" ] || grep -q "$want_err" "$E2E_TMP/capture.err" \
        || e2e_fail "chromapick --capture $*: said '$(cat "$E2E_TMP/capture.err")', expected '$want_err'"
}

# send_line LINE [RUN-AS...]: sends one request line to the socket itself and prints the answer.
send_line() {
    line=$1
    shift
    "$@" /usr/bin/python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.settimeout(10)
s.connect(sys.argv[1])
# A program that refuses the peer may close before the line is sent.
try:
    s.sendall(sys.argv[2].encode() + b"\n")
    answer = s.recv(64).decode().strip()
except (BrokenPipeError, ConnectionResetError):
    answer = ""
print(answer or "(closed)")' "$socket" "$line"
}

nobody="setpriv --reuid=nobody --regid=nogroup --clear-groups"
orange=255,128,0
blue=0,0,255

# --- Nothing runs yet.
capture 1 "no Chromapick of yours runs on this display"

e2e_orange_root_and_blue_window
xdotool mousemove 1350 250
e2e_start_program "$bin_dir" 30
first=$program
first_window=$main_window
xdotool windowfocus --sync "$viewer_window"

# --- A capture over the blue window, done when the command returns: the row and 复制 show the pixel.
capture 0 ""
expect_row 0 $blue "the capture over the blue window"
xdotool mousemove $((win_x + client_x + 258)) $((win_y + client_y + 173)) click 1
e2e_wait_for 10 sh -c '[ "$(xclip -o -selection clipboard 2>/dev/null)" = 0,0,255 ]' \
    || e2e_fail "after 复制 the clipboard holds '$(xclip -o -selection clipboard 2>&1)'"
[ "$(stat -c %a "$socket")" = 600 ] || e2e_fail "the socket has mode $(stat -c %a "$socket")"

# --- A second start opens its own window, as it always did; the first program keeps answering.
xdotool mousemove 1600 900
e2e_spawn "$E2E_TMP/second.log" "$bin_dir/chromapick"
second=$E2E_PID
other_window() {
    xdotool search --onlyvisible --name '^Chromapick1.4.6.133$' | grep -v -x "$first_window" | head -n 1 | grep .
}
e2e_wait_for 30 other_window || e2e_fail "the second start shows no window"
second_window=$(other_window)
# Both open where the settings say; the second is moved off the first to read the first one's pixels.
xdotool windowmove --sync "$second_window" 900 600
grep -q "another Chromapick on this display answers" "$E2E_TMP/second.log" \
    || e2e_fail "the second start does not say who answers: $(cat "$E2E_TMP/second.log")"
capture 0 ""
main_window=$first_window
expect_row 0 $orange "the capture asked of the first program"
expect_row 1 $blue "the first capture moved down"
kill "$second"
e2e_wait_exit "$second" 10 || e2e_fail "the second program did not end"
[ -S "$socket" ] || e2e_fail "the second program took the first one's socket away"

# --- Another user: the folder keeps them out; opened to them, the program closes their request unanswered.
capture 1 "" $nobody
chmod o+x "$E2E_TMP" "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/chromapick"
chmod o+rw "$socket"
answer=$(send_line capture $nobody) || e2e_fail "another user's request could not be sent"
chmod o-x "$E2E_TMP" "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/chromapick"
chmod o-rw "$socket"
[ "$answer" = "(closed)" ] || e2e_fail "another user's request was answered '$answer'"
[ "$(send_line hello)" = unknown ] || e2e_fail "a line that is no request was not answered 'unknown'"
sleep 0.5
[ "$(rows_shown)" = 2 ] || e2e_fail "another user's or an unknown request captured ($(rows_shown) rows)"

# --- A stopped program: the request gives up after ten seconds, and is not captured once the program goes on.
kill -STOP "$first"
capture 2 "did not answer in time"
kill -CONT "$first"
sleep 1
[ "$(rows_shown)" = 2 ] || e2e_fail "a request given up on was captured later ($(rows_shown) rows)"
capture 0 ""
[ "$(rows_shown)" = 3 ] || e2e_fail "the program no longer captures after it was stopped"

# --- A killed program leaves its socket: nothing answers it, and the next start takes it over.
kill -KILL "$first"
e2e_wait_exit "$first" 10 || e2e_fail "the killed program still runs"
[ -S "$socket" ] || e2e_fail "the killed program's socket is gone, so this case shows nothing"
capture 1 "no Chromapick of yours runs on this display"
xdotool mousemove 1350 250
e2e_start_program "$bin_dir" 30
if grep -q -e "--capture" "$E2E_TMP/program.log"; then
    e2e_fail "the program did not take over the stale socket: $(cat "$E2E_TMP/program.log")"
fi
capture 0 ""
expect_row 0 $blue "the capture after the stale socket"

# --- Once the program has ended, its socket is gone and nothing answers.
kill "$program"
e2e_wait_exit "$program" 10 || e2e_fail "the program did not end"
[ ! -e "$socket" ] || e2e_fail "the program left its socket behind"
capture 1 "no Chromapick of yours runs on this display"
echo "capture_command: all cases passed"
