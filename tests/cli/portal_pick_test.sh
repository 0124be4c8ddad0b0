#!/bin/sh
# chromapick-cli pick in a Wayland session, against a stub desktop portal on a private session bus.
set -u
cli=$1
here=$(dirname "$0")
failures=0
work=$(mktemp -d)
bus_pid=""
stub_pid=""

cleanup() {
    [ -n "$stub_pid" ] && kill "$stub_pid" 2>/dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

. "$here/../support/private-bus.sh"
private_bus_start "$work"
bus_status=$?
bus_pid=$private_bus_pid
[ "$bus_status" -eq 0 ] || exit 1
export WAYLAND_DISPLAY=wayland-stub
unset DISPLAY

start_stub() {
    rm -f "$work/ready"
    /usr/bin/python3 "$here/stub_portal.py" "$work/ready" "$@" &
    stub_pid=$!
    for _ in $(seq 200); do [ -s "$work/ready" ] && return 0; sleep 0.05; done
    echo "FAIL: the stub portal did not start ($*)" >&2
    failures=$((failures + 1))
}

stop_stub() {
    kill "$stub_pid" 2>/dev/null
    wait "$stub_pid" 2>/dev/null
    stub_pid=""
}

# check NAME STATUS OUTPUT STUB-ARGS... -- CLI-ARGS...
check() {
    name=$1 want_status=$2 want_out=$3
    shift 3
    stub_args=""
    while [ "$1" != -- ]; do stub_args="$stub_args $1"; shift; done
    shift
    # shellcheck disable=SC2086
    [ -n "$stub_args" ] && start_stub $stub_args
    out=$(timeout 20 "$cli" pick "$@" 2>&1)
    status=$?
    [ -n "$stub_pid" ] && stop_stub
    if [ "$status" != "$want_status" ] || [ "$out" != "$want_out" ]; then
        echo "FAIL $name: status $status (want $want_status), output:" >&2
        printf '%s\n' "$out" >&2
        failures=$((failures + 1))
    fi
}

check "picked" 0 "#FF8001" color 1.0 0.5019607843137255 0.0039215686 -- --to html
check "just below a step" 0 "254,0,128" color 0.99607843137 0 0.50196078 --
check "answer before the reply" 0 "0xFF0000" early 0 0 1 -- --to hex
check "answers forged by another client" 0 "#FF8001" forged 1.0 0.5019607843137255 0.0039215686 -- --to html
check "cancelled" 1 "" cancel --
check "ended by the desktop" 3 "chromapick-cli: the desktop ended the pick without a colour" refuse --
check "portal gone" 3 "chromapick-cli: the desktop portal ended before the pick was answered" vanish --
check "no colour picker" 3 "chromapick-cli: the desktop portal has no colour picker (Screenshot.PickColor)" bare --
check "no portal" 3 "chromapick-cli: no desktop portal on the session bus (org.freedesktop.portal.Desktop)" --

[ "$failures" -eq 0 ] || exit 1
