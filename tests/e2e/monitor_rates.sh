#!/bin/sh
# The live view's frame cap is the refresh rate of the monitor under the pointer, on a real X server with two
# monitors of different rates: Xorg with the dummy driver (no GPU), its outputs DUMMY0 at 60 Hz and DUMMY1 at
# 30 Hz side by side, set up with xrandr. While XTest moves the pointer on one monitor, another client counts
# the program's screen reads through XRecord (the program reads once a frame while the pointer moves); the
# pointer goes from the 60 Hz monitor to the 30 Hz one and back, then the 30 Hz one is switched to 60 Hz.
# Xorg needs root (CI runs as root); as another user outside CI the script is skipped.
# Usage: monitor_rates.sh BIN_DIR SCREEN_READ_RATE (the folder holding chromapick and libLinkprobe.so, and
# tests/e2e/screen_read_rate)
set -eu
bin_dir=$(cd "${1:?usage: monitor_rates.sh BIN_DIR SCREEN_READ_RATE}" && pwd)
read_rate=${2:?usage: monitor_rates.sh BIN_DIR SCREEN_READ_RATE}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xorg xrandr xdotool awk
# The dummy driver's outputs take any mode xrandr adds; the virtual size bounds the root they may span.
cat >"$E2E_TMP/xorg.conf" <<'EOF'
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 1600 600
    EndSubSection
EndSection
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
EOF

e2e_start_xorg "$E2E_TMP/xorg.conf"

# 24 MHz over 800 x 500: 60 Hz; 12 MHz: 30 Hz.
xrandr --newmode fast60 24 640 664 720 800 480 483 487 500
xrandr --newmode slow30 12 640 664 720 800 480 483 487 500
xrandr --addmode DUMMY0 fast60
xrandr --addmode DUMMY1 slow30
xrandr --addmode DUMMY1 fast60
xrandr --output DUMMY0 --mode fast60 --pos 0x0 --output DUMMY1 --mode slow30 --pos 640x0
monitors=$(xrandr --listmonitors)
echo "$monitors" | grep -q '^Monitors: 2$' || e2e_fail "xrandr did not set up two monitors: $monitors"

e2e_start_program "$bin_dir" 30

# Below the program's window, on each monitor.
fast_first=$(e2e_reads_per_second "$read_rate" 300 440)
slow=$(e2e_reads_per_second "$read_rate" 940 440)
fast_again=$(e2e_reads_per_second "$read_rate" 300 440)
# The 30 Hz monitor switched to 60 Hz while the program runs: RandR tells it, and the cap follows.
xrandr --output DUMMY1 --mode fast60
switched=$(e2e_reads_per_second "$read_rate" 940 440)
echo "reads a second: 60 Hz monitor $fast_first, 30 Hz monitor $slow, 60 Hz again $fast_again," \
    "the 30 Hz monitor switched to 60 Hz $switched"

# At most one read a frame: just above the monitor's rate (screen_read_rate's figure leaves room for reads that
# the server handled late at either end of its count, not for two reads beyond one a frame); on the 60 Hz monitor
# clearly more than the 30 Hz cap.
e2e_in_range "$slow" 15 30.5 || e2e_fail "on the 30 Hz monitor the program read $slow times a second"
e2e_in_range "$fast_first" 40 60.5 || e2e_fail "on the 60 Hz monitor the program read $fast_first times a second"
e2e_in_range "$fast_again" 40 60.5 \
    || e2e_fail "back on the 60 Hz monitor the program read $fast_again times a second"
e2e_in_range "$switched" 40 60.5 \
    || e2e_fail "on the monitor switched to 60 Hz the program read $switched times a second"
e2e_running "$program" || e2e_fail "the program ended"
echo "PASS"
