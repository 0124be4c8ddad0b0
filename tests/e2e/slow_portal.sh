#!/bin/sh
# The real program in a Wayland session (XDG_SESSION_TYPE=wayland, its windows on a private Xvfb as XWayland
# clients) whose desktop portal is slow: the stub portal on a private session bus is asked whether it offers
# global shortcuts and answers only when the script tells it to. The main window shows and its menu opens
# while the question waits, Alt+C is an X11 grab meanwhile, and stderr says once that the portal has not
# answered; the late answer still takes effect: the portal opens a session with Alt+C as its preferred trigger
# and the X11 grab is let go.
# Usage: slow_portal.sh BIN_DIR GRAB_KEY (the folder holding chromapick and libLinkprobe.so; the grab_key helper)
set -eu
bin_dir=$(cd "${1:?usage: slow_portal.sh BIN_DIR GRAB_KEY}" && pwd)
grab_key=${2:?usage: slow_portal.sh BIN_DIR GRAB_KEY}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xwininfo dbus-daemon dbus-send
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import dbus, gi' 2>/dev/null \
    || e2e_fail "the stub portal needs Debian's python3-dbus and python3-gi"
e2e_start_xvfb 1920x1080x24

# shellcheck source-path=SCRIPTDIR
. "$here/../support/private-bus.sh"
private_bus_start "$E2E_TMP" || exit 1
E2E_PIDS="$E2E_PIDS $private_bus_pid"
e2e_spawn "$E2E_TMP/stub.log" /usr/bin/python3 "$here/../platform/stub_shortcuts_portal.py" "$E2E_TMP/ready" held
e2e_wait_for 10 test -s "$E2E_TMP/ready" || e2e_fail "the stub portal did not start: $(cat "$E2E_TMP/stub.log")"

alt=8
client_x=2
client_y=27
unanswered="has not said whether it offers global shortcuts"

# Prints the stub's answer to StubControl.$1 (a number or a string).
stub() {
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
        "org.chromapick.StubControl.$1" | awk 'NR > 1 { sub(/^ *(uint32|string) /, ""); gsub(/"/, ""); print }'
}

grab_is() {
    [ "$(e2e_grab_answer "$1" "$2")" = "$3" ]
}

# Prints how many viewable windows of the program are named exactly $1.
windows_named() {
    count=0
    for id in $(xdotool search --onlyvisible --pid "$program" --name '.'); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && count=$((count + 1))
    done
    echo "$count"
}

more_windows_named() {
    [ "$(windows_named "$1")" -gt "$2" ]
}

no_window_named() {
    [ "$(windows_named "$1")" -eq 0 ]
}

export XDG_SESSION_TYPE=wayland
e2e_start_program "$bin_dir" 60

# --- The window is up while the question waits: the stub has been asked and has not answered.
[ "$(stub OfferAsked)" = 1 ] || e2e_fail "the program asked the portal $(stub OfferAsked) times, expected once"
[ -z "$(stub Created)" ] || e2e_fail "a session was asked for before the portal said it offers one"
# Usable: the menu opens (a popup window bearing the application's name) and its 热键设置 opens the dialog,
# which its 取消 button closes.
popups=$(windows_named Chromapick)
xdotool mousemove $((win_x + client_x + 16)) $((win_y + client_y + 11)) click 1
e2e_wait_for 10 more_windows_named Chromapick "$popups" || e2e_fail "the menu does not open while the portal has not answered"
xdotool key Right Down Down Return
e2e_wait_for 10 more_windows_named "热键设置" 0 || e2e_fail "the menu opened no hotkey dialog while the portal has not answered"
dialog=$(xdotool search --all --onlyvisible --pid "$program" --name '^热键设置$' | head -n 1)
# shellcheck disable=SC2046 # left top width height
set -- $(e2e_window_geometry "$dialog")
xdotool mousemove $(($1 + client_x + 84 + 27)) $(($2 + client_y + 80 + 10)) click 1
e2e_wait_for 10 no_window_named "热键设置" || e2e_fail "the hotkey dialog stays after 取消"
grab_is c $alt held || e2e_fail "Alt+C is not an X11 grab while the portal has not answered"

# --- Said once on stderr after a while, and the program goes on.
e2e_wait_for 30 grep -q "$unanswered" "$E2E_TMP/program.log" \
    || { cat "$E2E_TMP/program.log" >&2; e2e_fail "stderr does not say the portal has not answered"; }
e2e_running "$program" || e2e_fail "the program ended"

# --- The late answer: the capture shortcut goes to the portal, the X11 grab is let go.
stub AnswerOffer >/dev/null
e2e_wait_for 20 sh -c "[ \"\$(dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
    /org/freedesktop/portal/desktop org.chromapick.StubControl.Created | tail -n 1)\" = '   string \"chromapick ALT+C capture\"' ]" \
    || e2e_fail "after the late answer the portal has the session \"$(stub Created)\", expected chromapick ALT+C capture"
e2e_wait_for 10 grab_is c $alt free || e2e_fail "the X11 grab of Alt+C stays after the portal took the shortcut"
[ "$(grep -c "$unanswered" "$E2E_TMP/program.log")" = 1 ] || e2e_fail "stderr says more than once that the portal has not answered"

# --- The close button ends it at once.
# shellcheck disable=SC2046 # left top width height
set -- $(e2e_window_geometry "$main_window")
xdotool mousemove $(($1 + $3 - 2 - 3 - 10)) $(($2 + 2 + 12)) click 1
e2e_wait_exit "$program" 30 || e2e_fail "the program still runs after its close button was clicked"
[ "$E2E_STATUS" -eq 0 ] || { cat "$E2E_TMP/program.log" >&2; e2e_fail "the program exited with status $E2E_STATUS"; }

echo "PASS: the window shows at once while the portal is slow, and its late answer is taken"
