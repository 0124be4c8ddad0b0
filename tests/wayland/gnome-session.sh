# A headless GNOME Shell session of the test's own, for the Wayland tests: gnome-shell with a virtual monitor
# and XWayland, a private session bus and system bus, PipeWire and WirePlumber, the real xdg-desktop-portal
# with only the GNOME backends, and mutter's RemoteDesktop API to move the pointer, click and type.
# Sourced after tests/e2e/xvfb-lib.sh and e2e_setup (the session lives in $E2E_TMP); POSIX sh.
#   gnome_start              starts it all, ended at exit; exports WAYLAND_DISPLAY, DISPLAY, XAUTHORITY,
#                            DBUS_SESSION_BUS_ADDRESS
#   gnome_stop               ends it and every other process the script started (gnome_start may follow)
#   gnome_input WORDS...     one input command of mutter_input.py (move X Y, click, key CODE), once it is taken
#   gnome_answer_screencast_dialog  chooses the monitor in the desktop's screen-sharing dialog and shares it
#   gnome_refuse_screencast_dialog  cancels that dialog
#   gnome_screen_pixel X Y   the colour of a pixel of the screen as "R,G,B", through the portal's screenshot
#   gnome_screen_shows COLOUR X Y...  whether one screenshot shows each colour at its point
#   gnome_step TEXT...       says on standard error what comes next
# Every process is ended by its PID at exit: those started here, and those the session started for itself
# (D-Bus activated services, XWayland), found by the runtime folder named in their environment.

GNOME_WIDTH=1280
GNOME_HEIGHT=800
# The helpers beside this file; a script elsewhere names the folder in GNOME_SESSION_DIR.
GNOME_HERE=${GNOME_SESSION_DIR:-$(cd "$(dirname "$0")" && pwd)}
GNOME_INPUT_SEQ=0

gnome_fail() {
    for log in gnome-shell xdp xdpg pipewire wireplumber input; do
        [ -s "$E2E_TMP/$log.log" ] || continue
        echo "--- last lines of $log.log:" >&2
        tail -n 15 "$E2E_TMP/$log.log" >&2
    done
    e2e_fail "$@"
}

gnome_bus_has() {
    gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner "$1" \
        2>/dev/null | grep -q true
}

# Succeeds once XWayland answers a client. Mutter may write its authority file after it names the display, so the
# file is looked for on each try.
gnome_xwayland_answers() {
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n 1)
    export XAUTHORITY
    [ -n "$XAUTHORITY" ] && timeout 5 xdpyinfo
}

# Processes of this session that were not started here: their environment names this run's runtime folder.
gnome_session_processes() {
    for entry in /proc/[0-9]*; do
        pid=${entry#/proc/}
        [ "$pid" = "$$" ] && continue
        grep -qzx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "$entry/environ" 2>/dev/null && echo "$pid"
    done
    return 0
}

gnome_cleanup() {
    status=$?
    if [ -n "${GNOME_WATCHDOG_PID:-}" ]; then
        kill "$GNOME_WATCHDOG_PID" 2>/dev/null || true
        wait "$GNOME_WATCHDOG_PID" 2>/dev/null || true
    fi
    gnome_stop
    e2e_cleanup
    exit "$status"
}

gnome_stop() {
    set +e
    # Closing the command pipe ends the input client and its RemoteDesktop session.
    exec 7>&-
    session=$(gnome_session_processes)
    for pid in $E2E_PIDS $session; do
        kill "$pid" 2>/dev/null || true
    done
    # What has not ended 5 s after SIGTERM is killed (WirePlumber now and then stays when PipeWire goes first);
    # only then are the children waited for, so that none can hold the script.
    left="$E2E_PIDS $session"
    deadline=$(($(date +%s) + 5))
    while [ -n "$left" ] && [ "$(date +%s)" -lt "$deadline" ]; do
        running=""
        for pid in $left; do
            e2e_running "$pid" && running="$running $pid"
        done
        left=$running
        [ -n "$left" ] && sleep 0.1
    done
    for pid in $left; do
        echo "gnome_stop: $(cat "/proc/$pid/comm" 2>/dev/null) ($pid) did not end on SIGTERM" >&2
        kill -9 "$pid" 2>/dev/null || true
    done
    for pid in $E2E_PIDS; do
        wait "$pid" 2>/dev/null || true
    done
    E2E_PIDS=""
    # The document portal mounts a FUSE file system in the runtime folder.
    if [ -n "${XDG_RUNTIME_DIR:-}" ] && grep -q " $XDG_RUNTIME_DIR/doc " /proc/mounts 2>/dev/null; then
        fusermount3 -u -z "$XDG_RUNTIME_DIR/doc" 2>/dev/null || umount -l "$XDG_RUNTIME_DIR/doc" 2>/dev/null || true
    fi
    # mutter leaves the lock files and sockets of its two X displays (the public one and the next, for its own
    # services) behind when it is ended; they are removed when they still name this run's gnome-shell.
    if [ -n "${GNOME_X_NUMBER:-}" ]; then
        for number in "$GNOME_X_NUMBER" "$((GNOME_X_NUMBER + 1))"; do
            lock="/tmp/.X$number-lock"
            [ -f "$lock" ] && [ "$(tr -d ' \n' <"$lock")" = "$GNOME_SHELL_PID" ] && ! e2e_running "$GNOME_SHELL_PID" \
                && rm -f "$lock" "/tmp/.X11-unix/X$number"
        done
    fi
    GNOME_X_NUMBER=""
    set -e
}

# After GNOME_DEADLINE seconds (default 240, within the tests' 300; 0: never) the script is ended, and its
# session with it: the commands it waits for are ended first, since a client of a desktop that stopped
# answering would hold it. The watchdog sleeps a second at a time, so that ending it leaves nothing behind.
gnome_watchdog() {
    [ "${GNOME_DEADLINE:-240}" -gt 0 ] || return 0
    sh -c '
        i=0
        while [ "$i" -lt "$2" ]; do
            sleep 1
            i=$((i + 1))
        done
        echo "FAIL: out of time ($2 s), at the step above" >&2
        for entry in /proc/[0-9]*; do
            pid=${entry#/proc/}
            [ "$pid" = $$ ] && continue
            [ "$(sed "s/^.*) //" "$entry/stat" 2>/dev/null | cut -d" " -f2)" = "$1" ] && kill "$pid" 2>/dev/null
        done
        kill -TERM "$1"' gnome-watchdog "$$" "${GNOME_DEADLINE:-240}" &
    GNOME_WATCHDOG_PID=$!
}

gnome_start() {
    gnome_step "starting the GNOME session"
    trap gnome_cleanup EXIT
    [ -n "${GNOME_WATCHDOG_PID:-}" ] || gnome_watchdog
    # A fresh runtime folder: an earlier session's sockets would pass for this one's.
    rm -rf "$XDG_RUNTIME_DIR"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    rm -rf "$E2E_TMP/portals" "$E2E_TMP/input" "$E2E_TMP/input.ack"
    GNOME_INPUT_SEQ=0
    export XDG_DATA_HOME="$E2E_TMP/data" XDG_CACHE_HOME="$E2E_TMP/cache" XDG_STATE_HOME="$E2E_TMP/state"
    mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$E2E_TMP/portals"
    export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome
    unset DISPLAY XAUTHORITY
    # xdg-desktop-portal takes a backend for each interface from any portal file it finds, so it is shown the
    # GNOME ones alone: the desktop's (Screenshot, ScreenCast, RemoteDesktop) and the shell's (Access, needed
    # for Screenshot to be offered at all).
    for portal in gnome gnome-shell; do
        ln -s "/usr/share/xdg-desktop-portal/portals/$portal.portal" "$E2E_TMP/portals/"
    done
    export XDG_DESKTOP_PORTAL_DIR="$E2E_TMP/portals"

    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
    e2e_spawn "$E2E_TMP/bus.log" dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS"
    # gnome-shell needs some system bus (it asks logind for the session); a bus of its own is enough.
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/system_bus"
    e2e_spawn "$E2E_TMP/system-bus.log" dbus-daemon --session --nofork --nopidfile --address="$DBUS_SYSTEM_BUS_ADDRESS"
    e2e_wait_for 10 test -S "$XDG_RUNTIME_DIR/bus" || gnome_fail "the session bus did not start"
    e2e_wait_for 10 test -S "$XDG_RUNTIME_DIR/system_bus" || gnome_fail "the system bus did not start"

    e2e_spawn "$E2E_TMP/pipewire.log" pipewire
    GNOME_PIPEWIRE_PID=$E2E_PID
    e2e_wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0" || gnome_fail "PipeWire did not start"
    e2e_spawn "$E2E_TMP/wireplumber.log" wireplumber

    gnome_step "gnome-shell"
    export WAYLAND_DISPLAY=wayland-test
    e2e_spawn "$E2E_TMP/gnome-shell.log" gnome-shell --headless --wayland --wayland-display "$WAYLAND_DISPLAY" \
        --virtual-monitor "${GNOME_WIDTH}x$GNOME_HEIGHT"
    GNOME_SHELL_PID=$E2E_PID
    e2e_wait_for 60 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || gnome_fail "gnome-shell did not start"
    e2e_wait_for 30 gnome_bus_has org.gnome.Mutter.RemoteDesktop || gnome_fail "gnome-shell offers no RemoteDesktop"
    e2e_wait_for 30 grep -q 'Using public X11 display' "$E2E_TMP/gnome-shell.log" || gnome_fail "XWayland did not start"
    gnome_step "XWayland"
    GNOME_X_NUMBER=$(sed -n 's/.*Using public X11 display :\([0-9]*\).*/\1/p' "$E2E_TMP/gnome-shell.log" | tail -n 1)
    export DISPLAY=":$GNOME_X_NUMBER"
    e2e_wait_for 60 gnome_xwayland_answers || gnome_fail "XWayland on $DISPLAY takes no clients"

    gnome_step "the desktop portal"
    # Services the bus starts on demand see the session's display and folders.
    dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XAUTHORITY XDG_CURRENT_DESKTOP XDG_SESSION_TYPE \
        XDG_SESSION_DESKTOP XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME HOME \
        XDG_DESKTOP_PORTAL_DIR DBUS_SYSTEM_BUS_ADDRESS
    e2e_spawn "$E2E_TMP/xdpg.log" /usr/libexec/xdg-desktop-portal-gnome
    e2e_wait_for 20 gnome_bus_has org.freedesktop.impl.portal.desktop.gnome || gnome_fail "the GNOME portal did not start"
    e2e_spawn "$E2E_TMP/xdp.log" /usr/libexec/xdg-desktop-portal
    e2e_wait_for 20 gnome_bus_has org.freedesktop.portal.Desktop || gnome_fail "xdg-desktop-portal did not start"
    # A screenshot without a dialog, for a program that is no sandboxed application (id ""), as a user who
    # allowed it once.
    gdbus call --session -d org.freedesktop.impl.portal.PermissionStore -o /org/freedesktop/impl/portal/PermissionStore \
        -m org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true screenshot '' "['yes']" >/dev/null \
        || gnome_fail "the permission store refused the screenshot permission"

    gnome_step "the input client"
    mkfifo "$E2E_TMP/input"
    : >"$E2E_TMP/input.ack"
    e2e_spawn "$E2E_TMP/input.log" sh -c 'exec /usr/bin/python3 "$1" "$2" <"$3"' sh "$GNOME_HERE/mutter_input.py" \
        "$E2E_TMP/input.ack" "$E2E_TMP/input"
    exec 7>"$E2E_TMP/input"
    e2e_wait_for 20 grep -qx ready "$E2E_TMP/input.ack" || gnome_fail "the input client did not start"
    # gnome-shell opens the overview at start; Escape leaves it.
    gnome_input key 1
    e2e_wait_for 20 gnome_overview_closed || gnome_fail "the overview does not close"
    gnome_step "the GNOME session runs: $WAYLAND_DISPLAY, XWayland on $DISPLAY"
}

# The dialog's layout on the 1280 x 800 monitor: the body's light grey once it is up, the monitor's row, and
# the Share button, which turns blue once the row is chosen.
gnome_answer_screencast_dialog() {
    e2e_wait_for 30 gnome_screen_shows 250,250,250 600 520 || gnome_fail "no screen-sharing dialog"
    gnome_input move 500 441
    gnome_input click
    e2e_wait_for 10 gnome_screen_shows 53,132,228 822 280 || gnome_fail "the dialog's Share button stays off"
    gnome_input move 852 288
    gnome_input click
}

gnome_refuse_screencast_dialog() {
    e2e_wait_for 30 gnome_screen_shows 250,250,250 600 520 || gnome_fail "no screen-sharing dialog"
    gnome_input move 430 288
    gnome_input click
    e2e_wait_for 10 gnome_dialog_gone || gnome_fail "the dialog stays after Cancel"
}

gnome_dialog_gone() {
    shot=$(gnome_screenshot) || return 1
    pixel=$(gnome_file_pixel "$shot" 600 520)
    rm -f "$shot"
    [ "$pixel" != 250,250,250 ]
}

gnome_overview_closed() {
    gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell -m org.freedesktop.DBus.Properties.Get \
        org.gnome.Shell OverviewActive 2>/dev/null | grep -q false
}

gnome_input() {
    gnome_input_send "$@"
    gnome_input_wait 20
}

# Sends one input command without waiting for it: gnome_input_wait SECONDS waits for the last one sent.
gnome_input_send() {
    GNOME_INPUT_SEQ=$((GNOME_INPUT_SEQ + 1))
    GNOME_INPUT_LAST="$*"
    echo "$GNOME_INPUT_SEQ $*" >&7 || gnome_fail "the input client has ended"
}

gnome_input_wait() {
    e2e_wait_for "$1" grep -qx "$GNOME_INPUT_SEQ" "$E2E_TMP/input.ack" || gnome_fail "input not taken: $GNOME_INPUT_LAST"
}

gnome_screenshot() {
    timeout -k 2 30 /usr/bin/python3 "$GNOME_HERE/portal_screenshot.py"
}

# A line on standard error saying what the script does now, so that a run that stops shows where.
gnome_step() {
    echo "[$(date +%T)] $*" >&2
}

gnome_screen_pixel() {
    shot=$(gnome_screenshot) || return 1
    gnome_file_pixel "$shot" "$1" "$2"
    rm -f "$shot"
}

gnome_file_pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 rgb:- | od -An -tu1 | awk '{ print $1 "," $2 "," $3 }'
}

# Succeeds when one screenshot shows each "R,G,B" colour at the point after it: gnome_screen_shows COLOUR X Y...
gnome_screen_shows() {
    shot=$(gnome_screenshot) || return 1
    while [ $# -ge 3 ]; do
        [ "$(gnome_file_pixel "$shot" "$2" "$3")" = "$1" ] || break
        shift 3
    done
    rm -f "$shot"
    [ $# -eq 0 ]
}
