#!/bin/sh
# The GlobalShortcuts portal hotkey against a stub portal on a private session bus: a portal without the
# interface, then the full one (presses, changes, a refused and a closed session), then one that leaves.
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

# No service folders: nothing installed on the machine (a real portal) is started on this bus.
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile --print-address=3 3>"$work/address" 2>"$work/bus.log" &
bus_pid=$!
for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.05; done
if [ ! -s "$work/address" ]; then
    echo "FAIL: the private session bus did not start" >&2
    exit 1
fi
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/address")
export DBUS_SESSION_BUS_ADDRESS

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

run bare 'PortalHotkeyMissing.*'
run full 'PortalHotkeyOffer.*:PortalHotkeyTest.*-PortalHotkeyTest.ThePortalLeavingTakesTheHotkeyAway'
run full 'PortalHotkeyTest.ThePortalLeavingTakesTheHotkeyAway'
[ "$failures" -eq 0 ] || exit 1
