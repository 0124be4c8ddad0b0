#!/bin/sh
# chromapick-cli pick on a real headless GNOME Shell: through the desktop portal's colour picker, clicked by
# injected input, over a native Wayland window and an XWayland window of known colours; Escape cancels.
# Usage: gnome_pick.sh CLI SOLID_WINDOW (the chromapick-cli and solid_window binaries)
set -eu
cli=${1:?usage: gnome_pick.sh CLI SOLID_WINDOW}
solid_window=${2:?usage: gnome_pick.sh CLI SOLID_WINDOW}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/../e2e/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need gnome-shell Xwayland pipewire wireplumber /usr/libexec/xdg-desktop-portal \
    /usr/libexec/xdg-desktop-portal-gnome dbus-daemon gdbus xdpyinfo convert
# shellcheck source-path=SCRIPTDIR
. "$here/gnome-session.sh"
gnome_start

# Components that 8 bits reach only by rounding (127 = 0.498 of full scale), on both sides of the middle.
native='#2A7FD4' native_rgb=42,127,212
xwindow='#D4552B' xwindow_rgb=212,85,43
e2e_spawn "$E2E_TMP/native.log" env QT_QPA_PLATFORM=wayland "$solid_window" "$native" --maximized
e2e_spawn "$E2E_TMP/xwindow.log" env QT_QPA_PLATFORM=xcb "$solid_window" "$xwindow" --at 760,360,400,300
native_at="300 500"
xwindow_at="960 510"
# shellcheck disable=SC2086 # the points are two words each
e2e_wait_for 30 gnome_screen_shows "$native_rgb" $native_at "$xwindow_rgb" $xwindow_at || {
    echo "native at $native_at: $(gnome_screen_pixel $native_at), X at $xwindow_at: $(gnome_screen_pixel $xwindow_at)" >&2
    gnome_fail "the two windows do not show"
}

# Runs one pick at (x, y) with the pointer put there, repeating the input word after it until the command
# ends (until the desktop's picker is up the input goes to the window beneath); sets STATUS, OUT and ERR.
pick_at() {
    x=$1 y=$2
    shift 2
    gnome_input move "$x" "$y"
    "$cli" pick --to html >"$E2E_TMP/out" 2>"$E2E_TMP/err" &
    pid=$!
    E2E_PIDS="$E2E_PIDS $pid"
    deadline=$(($(date +%s) + 30))
    while e2e_running "$pid"; do
        [ "$(date +%s)" -lt "$deadline" ] || gnome_fail "pick did not end after: $*"
        sleep 0.5
        gnome_input "$@"
    done
    e2e_wait_exit "$pid" 5 || gnome_fail "pick did not end"
    STATUS=$E2E_STATUS
    OUT=$(cat "$E2E_TMP/out")
    ERR=$(cat "$E2E_TMP/err")
}

expect_pick() {
    name=$1 status=$2 out=$3
    [ "$STATUS" = "$status" ] && [ "$OUT" = "$out" ] \
        || gnome_fail "$name: status $STATUS (want $status), output '$OUT' (want '$out'), errors: $ERR"
}

gnome_step "picks"
# shellcheck disable=SC2086
pick_at $native_at click
expect_pick "native Wayland window" 0 "$native"
# shellcheck disable=SC2086
pick_at $xwindow_at click
expect_pick "XWayland window" 0 "$xwindow"
# Escape (evdev key 1) ends the desktop's picker without a colour.
# shellcheck disable=SC2086
pick_at $native_at key 1
expect_pick "Escape" 1 ""
echo "PASS: pick through the GNOME portal"
