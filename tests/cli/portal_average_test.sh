#!/bin/sh
# chromapick-cli pick --average under Wayland: the square around where the desktop's picker left the pointer, read
# from the screen cast of a stub portal over a real PipeWire daemon (the test stream of known pixels), and the
# restore token kept in the settings file and sent the next time.
#   portal_average_test.sh CLI PRODUCER
set -u
cli=$1
producer=$2
here=$(dirname "$0")/../platform
. "$here/pipewire_session.sh"
export WAYLAND_DISPLAY=wayland-stub XDG_CONFIG_HOME="$work/config"
unset DISPLAY
mkdir -p "$XDG_CONFIG_HOME"
failures=0

# The producer cannot tell when the command's stream is linked: it sends its frame, the pointer at X, Y, until
# the command ends.
pick_with_pointer_at() {
    x=$1 y=$2
    shift 2
    (while :; do echo "frame $x $y" >>"$work/script"; sleep 0.2; done) &
    feeder=$!
    out=$(timeout 30 "$cli" pick "$@" 2>&1)
    status=$?
    kill "$feeder"
    wait "$feeder" 2>/dev/null
}

# The pixel at (x, y) is (4x, 4y, 128): the mean of the 3 x 3 around (10, 20) is (40, 80, 128).
pick_with_pointer_at 10 20 --average 3
if [ "$status" != 0 ] || [ "$out" != "40,80,128" ]; then
    echo "FAIL average: status $status, output: $out" >&2
    failures=$((failures + 1))
fi
grep -qx "ScreenCastToken=token-1" "$XDG_CONFIG_HOME/Chromapick.ini" \
    || { echo "FAIL: the token was not kept: $(cat "$XDG_CONFIG_HOME/Chromapick.ini")" >&2; failures=$((failures + 1)); }

# At the corner only the pixels on the screen count; the token of the first run opens the second.
pick_with_pointer_at 0 0 --average 5 --to html
if [ "$status" != 0 ] || [ "$out" != "#040480" ]; then
    echo "FAIL corner: status $status, output: $out" >&2
    failures=$((failures + 1))
fi
grep -q "restore_token=token-1" "$work/stub.log" \
    || { echo "FAIL: the kept token was not sent: $(cat "$work/stub.log")" >&2; failures=$((failures + 1)); }
grep -qx "ScreenCastToken=token-2" "$XDG_CONFIG_HOME/Chromapick.ini" \
    || { echo "FAIL: the second token was not kept" >&2; failures=$((failures + 1)); }

# PipeWire gone: the command says so and ends.
kill "$pipewire_pid"
wait "$pipewire_pid" 2>/dev/null
out=$(timeout 30 "$cli" pick --average 3 2>&1)
status=$?
case "$out" in
    chromapick-cli:*) ;;
    *) status=unexpected ;;
esac
if [ "$status" != 3 ]; then
    echo "FAIL without PipeWire: status $status, output: $out" >&2
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { cat "$work/producer.log" >&2; exit 1; }
