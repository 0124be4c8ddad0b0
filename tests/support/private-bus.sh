# Sourced by the tests that talk to a stub desktop portal: private_bus_start FOLDER starts a private session bus
# with its socket in FOLDER, sets private_bus_pid (for the caller to end) and exports DBUS_SESSION_BUS_ADDRESS;
# it says why and returns 1 when the bus does not start within ten seconds.
private_bus_start() {
    # No service folders: nothing installed on the machine (a real portal) is started on this bus.
    cat >"$1/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$1/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$1/bus.conf" --nofork --nopidfile --print-address=3 3>"$1/address" 2>"$1/bus.log" &
    private_bus_pid=$!
    for _ in $(seq 200); do [ -s "$1/address" ] && break; sleep 0.05; done
    if [ ! -s "$1/address" ]; then
        echo "FAIL: the private session bus did not start" >&2
        return 1
    fi
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$1/address")
    export DBUS_SESSION_BUS_ADDRESS
}
