#!/bin/sh
# How the real program starts in odd surroundings: a platform variable that names another display server
# (it runs on X11 all the same, or ends with a clear message when there is no X display), and a special
# file in the probe library's place (it ends as without the library instead of hanging).
# Usage: start_environment.sh BIN_DIR (the folder holding chromapick and libLinkprobe.so)
set -eu
bin_dir=$(cd "${1:?usage: start_environment.sh BIN_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool
e2e_start_xvfb 1280x800x24
# Sanitizer builds start and end several times slower.
start_seconds=30

show_log() {
    echo "--- program output:" >&2
    cat "$1" >&2 || true
}

# --- With an X display, any platform variable: the window shows on X11.
for platform in wayland offscreen minimal; do
    e2e_spawn "$E2E_TMP/$platform.log" env QT_QPA_PLATFORM=$platform "$bin_dir/chromapick"
    program=$E2E_PID
    e2e_find_window "$program" "Chromapick.*" "$start_seconds" >/dev/null || {
        show_log "$E2E_TMP/$platform.log"
        e2e_fail "with QT_QPA_PLATFORM=$platform the program shows no window on the X display"
    }
    kill "$program"
    e2e_wait_exit "$program" "$start_seconds" || e2e_fail "the program did not end on SIGTERM"
done

# --- Without an X display: status 1 and a message that names X11, for any platform variable.
for platform in "" wayland offscreen; do
    e2e_spawn "$E2E_TMP/no-display.log" env -u DISPLAY QT_QPA_PLATFORM=$platform "$bin_dir/chromapick"
    program=$E2E_PID
    e2e_wait_exit "$program" "$start_seconds" || e2e_fail "without a display (QT_QPA_PLATFORM='$platform') the program runs on"
    [ "$E2E_STATUS" -eq 1 ] || {
        show_log "$E2E_TMP/no-display.log"
        e2e_fail "without a display (QT_QPA_PLATFORM='$platform') the status is $E2E_STATUS"
    }
    grep -q "needs X11" "$E2E_TMP/no-display.log" || {
        show_log "$E2E_TMP/no-display.log"
        e2e_fail "without a display the program does not say that it needs X11"
    }
done

# --- A FIFO as libLinkprobe.so: the program ends by itself, as without the library, and writes nothing.
mkdir "$E2E_TMP/fifo-probe" "$E2E_TMP/fifo-probe-config"
cp "$bin_dir/chromapick" "$E2E_TMP/fifo-probe/"
mkfifo "$E2E_TMP/fifo-probe/libLinkprobe.so"
e2e_spawn "$E2E_TMP/fifo-probe.log" env XDG_CONFIG_HOME="$E2E_TMP/fifo-probe-config" "$E2E_TMP/fifo-probe/chromapick"
program=$E2E_PID
e2e_expect_quiet_end "$program" "$start_seconds" "$E2E_TMP/fifo-probe-config" "with a FIFO as the probe library" \
    "$E2E_TMP/fifo-probe.log"
grep -qF "chromapick: cannot start: $E2E_TMP/fifo-probe/libLinkprobe.so: not a regular file" "$E2E_TMP/fifo-probe.log" || {
    show_log "$E2E_TMP/fifo-probe.log"
    e2e_fail "with a FIFO as the probe library the program does not say why it ends"
}

echo "PASS: start in odd surroundings"
