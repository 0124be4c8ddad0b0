#!/bin/sh
# The GlobalShortcuts portal hotkey against a stub portal on a private session bus: a portal without the
# interface, then the full one (presses, changes, a refused and a closed session), then one that leaves, then
# one slow to say that it offers global shortcuts.
set -u
test_binary=$1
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

# run MODE GTEST-FILTER: the test binary's cases of the filter against a fresh stub in MODE.
run() {
    rm -f "$work/ready"
    /usr/bin/python3 "$here/stub_shortcuts_portal.py" "$work/ready" "$1" &
    stub_pid=$!
    started=""
    for _ in $(seq 200); do [ -s "$work/ready" ] && started=1 && break; sleep 0.05; done
    if [ -z "$started" ]; then
        echo "FAIL: the stub portal did not start ($1)" >&2
        failures=$((failures + 1))
    elif ! "$test_binary" --gtest_filter="$2"; then
        failures=$((failures + 1))
    fi
    kill "$stub_pid" 2>/dev/null
    wait "$stub_pid" 2>/dev/null
    stub_pid=""
}

run bare 'WaylandHotkeyTest.APortalWithoutTheInterfaceLeavesTheGrabOnX11:WaylandHotkeyWithoutBus.*'
run full 'PortalHotkeyTest.*:PortalHotkeyTwoShortcuts.*-PortalHotkeyTest.ThePortalLeavingTakesTheHotkeyAway'
run full 'PortalHotkeyTest.ThePortalLeavingTakesTheHotkeyAway'
run held 'WaylandHotkeyTest.TheGrabIsX11sUntilThePortalAnswersAndThePortalsAfter'
run held 'WaylandHotkeyTest.AGrabAnotherX11ClientHoldsIsInForceOnceThePortalHasIt'
[ "$failures" -eq 0 ] || exit 1
