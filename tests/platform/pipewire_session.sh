# Shared by the Wayland screen tests (sourced): a private session bus, PipeWire and WirePlumber in a runtime folder
# of their own, the test stream of $producer (known pixels, cursor metadata) and the stub screen cast portal
# offering it. Sets $work (removed at the end), $pipewire_pid and the environment; stops all it started on exit.
# Needs $producer and $here (the folder of stub_screencast_portal.py).
work=$(mktemp -d)
pids=""

cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null; done
    for pid in $pids; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

started() {
    pids="$pids $1"
}

wait_for_file() {
    for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.05; done
    echo "FAIL: $2 did not start" >&2
    exit 1
}

. "$here/../support/private-bus.sh"
private_bus_start "$work"
bus_status=$?
started "$private_bus_pid"
[ "$bus_status" -eq 0 ] || exit 1

# PipeWire and its session manager, which links our streams to the producer's, in a runtime folder of our own.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" PIPEWIRE_RUNTIME_DIR="$work/run"
unset PIPEWIRE_REMOTE
pipewire >"$work/pipewire.log" 2>&1 &
pipewire_pid=$!
started $pipewire_pid
for _ in $(seq 200); do [ -S "$work/run/pipewire-0" ] && break; sleep 0.05; done
[ -S "$work/run/pipewire-0" ] || { echo "FAIL: PipeWire did not start" >&2; cat "$work/pipewire.log" >&2; exit 1; }
wireplumber >"$work/wireplumber.log" 2>&1 &
started $!

: >"$work/script"
"$producer" "$work/node" "$work/script" 2>"$work/producer.log" &
started $!
wait_for_file "$work/node" "the test stream"

: >"$work/stub.log"
STUB_NODE=$(cat "$work/node") PIPEWIRE_SOCKET="$work/run/pipewire-0" \
    /usr/bin/python3 "$here/stub_screencast_portal.py" "$work/ready" "$work/stub.log" grant &
started $!
wait_for_file "$work/ready" "the stub portal"

