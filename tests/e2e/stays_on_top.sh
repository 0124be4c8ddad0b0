#!/bin/sh
# "总在最前" under a window manager: checked, another window raised over the main window stays behind it;
# unchecked, that window covers it; checked again, the main window is back on top.
# Usage: stays_on_top.sh BIN_DIR (the folder holding chromapick and libLinkprobe.so)
set -eu
bin_dir=$(cd "${1:?usage: stays_on_top.sh BIN_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb jwm xdotool xmessage xprop xwininfo import od
e2e_start_xvfb 1920x1080x24
start_seconds=30

e2e_spawn "$E2E_TMP/wm.log" jwm -f "$here/jwmrc"
e2e_wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK || e2e_fail "the window manager did not start: $(cat "$E2E_TMP/wm.log")"

e2e_spawn "$E2E_TMP/program.log" "$bin_dir/chromapick"
program=$E2E_PID
main_window=$(e2e_find_window "$program" "Chromapick1.4.6.133" "$start_seconds") || {
    cat "$E2E_TMP/program.log" >&2
    e2e_fail "no viewable main window"
}
# shellcheck disable=SC2046 # left top width height
set -- $(e2e_window_geometry "$main_window")
left=$1 top=$2 width=$3
# A point of the captured colour list (white), well inside the window and the covering window.
probe_x=$((left + 300)) probe_y=$((top + 100))

# A bright green window over the whole main window.
e2e_spawn "$E2E_TMP/cover.log" xmessage -geometry "600x400+$((left - 100))+$((top - 60))" -bg '#00FF00' cover
e2e_wait_for 10 xdotool search --onlyvisible --name '^xmessage$' || e2e_fail "the covering window did not appear"
cover=$(xdotool search --onlyvisible --name '^xmessage$' | head -n 1)

covered() {
    [ "$(e2e_window_pixel root "$probe_x" "$probe_y")" = 0,255,0 ]
}
not_covered() {
    ! covered
}
raise_cover() {
    xdotool windowactivate --sync "$cover" >/dev/null 2>&1 || xdotool windowraise "$cover"
}

visible_windows() {
    xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l
}
menu_opened() {
    [ "$(visible_windows)" -gt "$1" ]
}
menu_closed() {
    [ "$(visible_windows)" -le "$1" ]
}

# Opens "设置", the menu bar's second menu, and picks its second item "总在最前" by keyboard (the open
# menu has the keyboard).
toggle_stays_on_top() {
    before=$(visible_windows)
    # The window manager takes the first click on an inactive window for itself.
    xdotool windowactivate --sync "$main_window" >/dev/null 2>&1 || true
    xdotool mousemove $((left + 2 + 55)) $((top + 27 + 10)) click 1
    e2e_wait_for 10 menu_opened "$before" || e2e_fail "the menu 设置 did not open"
    xdotool key Down Down Return
    e2e_wait_for 10 menu_closed "$before" || e2e_fail "the menu 设置 did not close"
}

raise_cover
sleep 0.5
not_covered || e2e_fail "with 总在最前 checked the other window covers the main window"

toggle_stays_on_top
raise_cover
e2e_wait_for 10 covered || e2e_fail "with 总在最前 unchecked the other window still does not cover the main window"

toggle_stays_on_top
e2e_wait_for 10 not_covered || e2e_fail "checking 总在最前 again did not put the main window back on top"
raise_cover
sleep 0.5
not_covered || e2e_fail "with 总在最前 checked again the other window covers the main window"

# The caption bar's close button.
xdotool windowactivate --sync "$main_window" >/dev/null 2>&1 || true
xdotool mousemove $((left + width - 15)) $((top + 14)) click 1
e2e_wait_exit "$program" "$start_seconds" || e2e_fail "the program did not end at its close button"
[ "$E2E_STATUS" -eq 0 ] || {
    cat "$E2E_TMP/program.log" >&2
    e2e_fail "the program exited with status $E2E_STATUS"
}
echo "PASS: stays on top under a window manager"
