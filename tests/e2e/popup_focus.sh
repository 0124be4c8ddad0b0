#!/bin/sh
# The new-version popup on a real X server with a window manager and a bottom task bar: it stands in the
# work area's corner and showing or clicking it leaves the keyboard focus on the window that had it.
# Usage: popup_focus.sh TEST_BINARY (tst_msnversion)
set -eu
test_binary=${1:?usage: popup_focus.sh TEST_BINARY}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb jwm xdotool xprop
e2e_start_xvfb 1280x1024x24

e2e_spawn "$E2E_TMP/wm.log" jwm -f "$here/popup_jwmrc"
e2e_wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK || e2e_fail "the window manager did not start: $(cat "$E2E_TMP/wm.log")"
# The tray must shrink the work area, or the corner case under test is the one without a task bar.
e2e_wait_for 10 sh -c 'xprop -root _NET_WORKAREA | grep -q "= 0, 0, 1280, 994"' ||
    e2e_fail "unexpected work area: $(xprop -root _NET_WORKAREA)"

QT_QPA_PLATFORM=xcb "$test_binary" doesNotTakeFocus
