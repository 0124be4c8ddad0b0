#!/bin/sh
# chromapick-cli pick on a private Xvfb: clicks on a painted root print the pixel's colour, Escape and a right
# click cancel, --average over a one-pixel checkerboard, --copy served to xclip until another client takes
# the clipboard (in the foreground and in the background), the arrows, Enter and Space, a held grab and a
# held keyboard, no display, and bad options.
# Usage: cli_pick.sh BIN_DIR GRAB_KEYBOARD (the folder holding chromapick-cli, the grab_keyboard helper)
set -eu
bin_dir=$(cd "${1:?usage: cli_pick.sh BIN_DIR GRAB_KEYBOARD}" && pwd)
grab_keyboard=${2:?usage: cli_pick.sh BIN_DIR GRAB_KEYBOARD}
cli="$bin_dir/chromapick-cli"
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xsetroot xclip ps setsid timeout
e2e_start_xvfb 640x480x24

# Until the pick has grabbed the pointer a click lands on the bare root and changes nothing, so the
# action is repeated until the command ends.
act_until_exit() {
    pid=$1
    shift
    deadline=$(($(date +%s) + 20))
    while e2e_running "$pid"; do
        [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "pick did not end after: $*"
        xdotool "$@"
        sleep 0.1
    done
    e2e_wait_exit "$pid" 5 || e2e_fail "pick did not end"
}

# Runs one pick at (x, y) ended by the xdotool words after "--"; sets STATUS, OUT and ERR.
pick_at() {
    x=$1 y=$2
    shift 2
    options=""
    while [ "$1" != -- ]; do
        options="$options $1"
        shift
    done
    shift
    xdotool mousemove "$x" "$y"
    # shellcheck disable=SC2086
    "$cli" pick $options >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
    pid=$!
    E2E_PIDS="$E2E_PIDS $pid"
    act_until_exit "$pid" "$@"
    STATUS=$E2E_STATUS
    OUT=$(cat "$E2E_TMP/out")
    ERR=$(cat "$E2E_TMP/err")
}

expect_pick() {
    name=$1 status=$2 out=$3
    [ "$STATUS" = "$status" ] && [ "$OUT" = "$out" ] \
        || e2e_fail "$name: status $STATUS (want $status), output '$OUT' (want '$out'), errors: $ERR"
}

clipboard() {
    xclip -o -selection clipboard "$@"
}

clipboard_is() {
    [ "$(clipboard)" = "$1" ]
}

# --- Clicks on an orange root, in the default and other notations; Escape and a right click cancel.
xsetroot -solid '#FF8000'
pick_at 100 100 -- click 1
expect_pick "left click" 0 "255,128,0"
pick_at 200 50 --to html -- click 1
expect_pick "--to html" 0 "#FF8000"
pick_at 200 50 --to=Delphi -- click 1
expect_pick "--to=Delphi" 0 "\$000080FF"
pick_at 10 10 --to all -- click 1
expect_pick "--to all" 0 "$(printf '255,128,0\t#FF8000\t20,240,120\t0x0080FF\t$000080FF\t30,100%%100%%')"
pick_at 100 100 -- key Escape
expect_pick "Escape" 1 ""
[ -z "$ERR" ] || e2e_fail "Escape reported: $ERR"
pick_at 100 100 --copy -- click 3
expect_pick "right click" 1 ""
# The cancelled --copy left the clipboard alone.
clipboard >/dev/null 2>&1 && e2e_fail "a cancelled pick owns the clipboard"

# --- A checkerboard of single pixels, orange where x + y is even and blue elsewhere.
printf '#define c_width 2\n#define c_height 2\nstatic unsigned char c_bits[] = {\n   0x01, 0x02};\n' >"$E2E_TMP/checker.xbm"
xsetroot -bitmap "$E2E_TMP/checker.xbm" -fg '#FF8000' -bg '#0000FF'
pick_at 101 100 -- click 1
expect_pick "one blue pixel" 0 "0,0,255"
pick_at 100 100 --average 1 -- click 1
expect_pick "--average 1" 0 "255,128,0"
# Five orange and four blue pixels: 5 * 255 / 9 = 141.7, 5 * 128 / 9 = 71.1, 4 * 255 / 9 = 113.3.
pick_at 100 100 --average 3 -- click 1
expect_pick "--average 3 on orange" 0 "142,71,113"
pick_at 101 100 --average=3 --to html -- click 1
expect_pick "--average 3 on blue" 0 "#71398E"
# At the corner only the four pixels on the screen count: halves of 127.5 round up.
pick_at 0 0 --average 3 -- click 1
expect_pick "--average 3 at the corner" 0 "128,64,128"
pick_at 300 200 --average 255 -- click 1
# 32513 orange and 32512 blue pixels: 127.502, 64.0, 127.498.
expect_pick "--average 255" 0 "128,64,127"

# --- The keys, on the same checkerboard: once the pick holds the keyboard, each arrow moves the pointer (as
# XQueryPointer reads it) by one pixel, Shift+arrow by ten; Enter and Space pick where the pointer is.
keyboard_held() {
    status=0
    "$grab_keyboard" || status=$?
    [ "$status" = 1 ]
}
pointer_at() {
    [ "$(xdotool getmouselocation | cut -d' ' -f1,2)" = "x:$1 y:$2" ]
}
# Starts a pick at (x, y) and waits until it holds the keyboard.
start_key_pick() {
    xdotool mousemove "$1" "$2"
    "$cli" pick "$3" >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
    pid=$!
    E2E_PIDS="$E2E_PIDS $pid"
    e2e_wait_for 10 keyboard_held || e2e_fail "the pick does not take the keyboard: $(cat "$E2E_TMP/err")"
}
# Presses the key and expects the pointer at (x, y).
nudge() {
    xdotool key "$1"
    e2e_wait_for 5 pointer_at "$2" "$3" \
        || e2e_fail "after $1 the pointer is at $(xdotool getmouselocation), want $2,$3"
}
end_key_pick() {
    xdotool key "$1"
    e2e_wait_exit "$pid" 10 || e2e_fail "$1 did not end the pick"
    STATUS=$E2E_STATUS
    OUT=$(cat "$E2E_TMP/out")
    ERR=$(cat "$E2E_TMP/err")
}
start_key_pick 100 100 --to=rgb
nudge Right 101 100
nudge shift+Down 101 110
nudge Left 100 110
nudge Up 100 109
nudge shift+Right 110 109
nudge shift+Left 100 109
end_key_pick Return
expect_pick "Enter after the arrows" 0 "0,0,255"
"$grab_keyboard" || e2e_fail "the keyboard is still held after the pick ended"
start_key_pick 300 200 --average=3
nudge Right 301 200
nudge Left 300 200
end_key_pick space
expect_pick "Space with --average 3" 0 "142,71,113"
# At the screen's edge the server holds the pointer.
start_key_pick 0 0 --to=rgb
nudge Left 0 0
nudge shift+Up 0 0
end_key_pick Escape
expect_pick "Escape after the arrows" 1 ""

# --- --copy --foreground: served while the command runs, in each text form, until another client takes over.
xsetroot -solid '#336699'
xdotool mousemove 50 60
"$cli" pick --copy --foreground --to hex >"$E2E_TMP/copy.out" 2>"$E2E_TMP/copy.err" &
picker=$!
E2E_PIDS="$E2E_PIDS $picker"
deadline=$(($(date +%s) + 20))
until [ -s "$E2E_TMP/copy.out" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "--copy printed nothing: $(cat "$E2E_TMP/copy.err")"
    xdotool click 1
    sleep 0.1
done
e2e_wait_for 10 clipboard_is 0x996633 \
    || e2e_fail "clipboard holds '$(clipboard 2>&1)', want 0x996633; pick said: $(cat "$E2E_TMP/copy.err")"
for target in UTF8_STRING STRING TEXT; do
    [ "$(clipboard -t "$target")" = 0x996633 ] || e2e_fail "clipboard as $target: '$(clipboard -t "$target" 2>&1)'"
done
targets=$(clipboard -t TARGETS | tr '\n' ' ')
for target in TARGETS UTF8_STRING STRING; do
    case " $targets" in *" $target "*) ;; *) e2e_fail "TARGETS lacks $target: $targets" ;; esac
done
e2e_running "$picker" || e2e_fail "--copy --foreground ended while it owned the clipboard"
printf 'other' | xclip -i -selection clipboard -quiet >/dev/null 2>&1 &
E2E_PIDS="$E2E_PIDS $!"
e2e_wait_exit "$picker" 10 || e2e_fail "--copy --foreground still runs after another client took the clipboard"
[ "$E2E_STATUS" = 0 ] || e2e_fail "--copy --foreground ended with status $E2E_STATUS: $(cat "$E2E_TMP/copy.err")"
[ "$(cat "$E2E_TMP/copy.out")" = 0x996633 ] || e2e_fail "--copy --foreground printed '$(cat "$E2E_TMP/copy.out")'"
e2e_wait_for 10 clipboard_is other || e2e_fail "the other client's text did not stay"

# --- --copy in the background: a command substitution returns at once and the text stays on the clipboard
# until another client takes it; the background process, in the session of its caller, then ends.
xdotool mousemove 300 300
setsid sh -c 'color=$("$0" pick --copy --to delphi 2>"$1.err"); echo "$?:$color" >"$1.part" && mv "$1.part" "$1"' \
    "$cli" "$E2E_TMP/substituted" &
session=$!
E2E_PIDS="$E2E_PIDS $session"
[ "$(ps -o sid= -p "$session" | tr -d ' ')" = "$session" ] || e2e_fail "setsid did not start a session of its own"
deadline=$(($(date +%s) + 20))
until [ -e "$E2E_TMP/substituted" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "the command substitution of --copy did not return"
    xdotool click 1
    sleep 0.1
done
[ "$(cat "$E2E_TMP/substituted")" = "0:\$00996633" ] \
    || e2e_fail "--copy gave '$(cat "$E2E_TMP/substituted")': $(cat "$E2E_TMP/substituted.err")"
clipboard_is "\$00996633" || e2e_fail "background --copy: clipboard holds '$(clipboard 2>&1)'"
session_processes() {
    ps -o pid= -s "$session" | tr -d ' '
}
server=$(session_processes)
[ -n "$server" ] || e2e_fail "no background process serves the clipboard"
E2E_PIDS="$E2E_PIDS $server"
printf 'again' | xclip -i -selection clipboard -quiet >/dev/null 2>&1 &
E2E_PIDS="$E2E_PIDS $!"
e2e_wait_for 10 sh -c '[ -z "$(ps -o pid= -s "$1")" ]' sh "$session" \
    || e2e_fail "the background process $server still runs after another client took the clipboard"

# --- A grab held by another pick: the second one gives up after its second of retries. Should the second
# start first after all, it holds the grab until its time is up, the holder gives up, and both start again.
start_holder() {
    "$cli" pick >/dev/null 2>&1 &
    holder=$!
    E2E_PIDS="$E2E_PIDS $holder"
}
start_holder
deadline=$(($(date +%s) + 30))
until
    # Give the holder the time to connect and grab; the loop converges either way.
    sleep 0.5
    status=0
    timeout 5 "$cli" pick >/dev/null 2>"$E2E_TMP/err2" || status=$?
    [ "$status" = 3 ]
do
    [ "$status" = 124 ] || e2e_fail "a pick during another's grab ended with status $status: $(cat "$E2E_TMP/err2")"
    [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "the first pick never held the grab"
    e2e_running "$holder" || start_holder
done
grep -q "another client holds the pointer" "$E2E_TMP/err2" || e2e_fail "held grab: $(cat "$E2E_TMP/err2")"
act_until_exit "$holder" key Escape
[ "$E2E_STATUS" = 1 ] || e2e_fail "the holding pick ended with $E2E_STATUS"

# --- Another client holds the keyboard alone: the pick gives up after its second, and says why.
"$grab_keyboard" --hold >"$E2E_TMP/holder.out" &
keyboard_holder=$!
E2E_PIDS="$E2E_PIDS $keyboard_holder"
e2e_wait_for 10 grep -q held "$E2E_TMP/holder.out" || e2e_fail "grab_keyboard did not take the keyboard"
status=0
timeout 10 "$cli" pick >/dev/null 2>"$E2E_TMP/err2" || status=$?
[ "$status" = 3 ] && grep -q "another client holds the keyboard" "$E2E_TMP/err2" \
    || e2e_fail "held keyboard: status $status, $(cat "$E2E_TMP/err2")"
kill "$keyboard_holder"
e2e_wait_exit "$keyboard_holder" 10 || e2e_fail "grab_keyboard did not end"

# --- No display, and bad options (refused before any display is opened).
status=0
err=$(env -u DISPLAY "$cli" pick 2>&1 >/dev/null) || status=$?
[ "$status" = 3 ] && [ "$err" = "chromapick-cli: cannot open the X11 display (DISPLAY is not set)" ] \
    || e2e_fail "no display: status $status, '$err'"

average_error="chromapick-cli: option '--average' needs an odd number from 1 to 255"
while IFS='|' read -r words expected; do
    status=0
    # shellcheck disable=SC2086
    err=$(env -u DISPLAY "$cli" pick $words 2>&1 >/dev/null) || status=$?
    first=$(printf '%s\n' "$err" | head -n 1)
    [ "$status" = 2 ] && [ "$first" = "${expected:-$average_error}" ] \
        || e2e_fail "pick $words: status $status, '$first'"
done <<EOF
--average 2|
--average 0|
--average 256|
--average 99999999999999999999|
--average -3|
--average +3|
--average 3x|
--average=|
--average|
--to cmy|chromapick-cli: unknown notation 'cmy'
--to|chromapick-cli: option '--to' needs a notation
--foreground|chromapick-cli: option '--foreground' goes with '--copy'
--fast|chromapick-cli: unknown option '--fast'
here|chromapick-cli: pick takes no operands ('here')
EOF
out=$(env -u DISPLAY "$cli" pick --help) || e2e_fail "pick --help failed"
case "$out" in "Usage: chromapick-cli pick"*) ;; *) e2e_fail "pick --help: $out" ;; esac

echo "cli_pick: all checks passed"
