#!/bin/sh
# The real program on a private Xvfb: the live sampler follows the pointer and the screen, the window opens
# where and as large as it should, the caption's close button saves the settings and ends the program, and
# without the probe library the program ends by itself without touching the settings or mapping a window, and
# says why.
# Usage: main_window.sh BIN_DIR (the folder holding chromapick and libLinkprobe.so)
set -eu
bin_dir=$(cd "${1:?usage: main_window.sh BIN_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xsetroot xwininfo import od cksum xev stdbuf
e2e_start_xvfb 1920x1080x24

title="Chromapick1.4.6.133"
settings="$XDG_CONFIG_HOME/Chromapick.ini"
# Sanitizer builds start and end several times slower.
start_seconds=30

# Places in the window, in window pixels: the client area starts below the 2-pixel border and the
# 25-pixel caption bar.
client_x=2
client_y=27
img1_x=$((client_x + 20 + 10))
img1_y=$((client_y + 39 + 10))
# The magnifier shows 42 x 42 screen pixels in 125 x 125; the pointer's own pixel covers view pixels 63..65,
# just past the crosshair at 62. View pixel (2, 2) shows the square's top-left pixel.
zoom_x=$((client_x + 109))
zoom_y=$((client_y + 23))
centre_x=$((zoom_x + 64))
centre_y=$((zoom_y + 64))
corner_x=$((zoom_x + 2))
corner_y=$((zoom_y + 2))
lab_rgb_area="$((client_x + 13)) $((client_y + 144)) 90 12"

show_log() {
    echo "--- program output:" >&2
    cat "$1" >&2 || true
}

# --- Start with an empty configuration, the pointer far from where the window opens.
xsetroot -solid '#000000'
xdotool mousemove 1500 800
e2e_spawn "$E2E_TMP/program.log" "$bin_dir/chromapick"
program=$E2E_PID
# Found by its name's start, so that a wrong version in the title shows as such below.
main_window=$(e2e_find_window "$program" "Chromapick.*" "$start_seconds") || {
    show_log "$E2E_TMP/program.log"
    e2e_fail "the program shows no window"
}

# --- Where and how large the window opens.
geometry=$(e2e_window_geometry "$main_window")
[ "$geometry" = "255 280 386 246" ] || e2e_fail "window geometry (left top width height) is $geometry, expected 255 280 386 246"
name=$(xdotool getwindowname "$main_window")
[ "$name" = "$title" ] || e2e_fail "window title is '$name'"

# --- The live swatch img1 and the magnifier's centre follow the pixel under the pointer.
wait_for_colour() {
    e2e_wait_for 10 e2e_pixels_are "$main_window" "$1" $img1_x $img1_y $centre_x $centre_y || e2e_fail \
        "$2: swatch shows $(e2e_window_pixel "$main_window" $img1_x $img1_y)," \
        "magnifier centre $(e2e_window_pixel "$main_window" $centre_x $centre_y), expected $1"
}

# shellcheck disable=SC2086 # the area is four numbers
label_before=$(e2e_window_area_sum "$main_window" $lab_rgb_area)
xsetroot -solid '#FF8000'
xdotool mousemove 1600 900
wait_for_colour 255,128,0 "orange root under the moved pointer"
# shellcheck disable=SC2086
label_orange=$(e2e_window_area_sum "$main_window" $lab_rgb_area)
[ "$label_orange" != "$label_before" ] || e2e_fail "lab_rgb did not change for the orange pixel"

# Drawing alone, with the pointer still, reaches the window too.
xsetroot -solid '#336699'
wait_for_colour 51,102,153 "root repainted blue under the still pointer"
# shellcheck disable=SC2086
label_blue=$(e2e_window_area_sum "$main_window" $lab_rgb_area)
[ "$label_blue" != "$label_orange" ] || e2e_fail "lab_rgb did not change from orange to blue"

# So does drawing beside the still pointer that leaves its own pixel as it was: a window 10 pixels to its
# right shows in the magnifier (view column 100 shows square column 33) and goes again when it closes.
beside_x=$((zoom_x + 100))
e2e_spawn "$E2E_TMP/beside.log" display -geometry +1610+890 -size 6x20 'xc:#00FF00'
beside=$E2E_PID
e2e_wait_for 10 e2e_pixels_are "$main_window" 0,255,0 $beside_x $centre_y \
    || e2e_fail "a window beside the still pointer does not show in the magnifier:" \
        "$(e2e_window_pixel "$main_window" $beside_x $centre_y)"
e2e_pixels_are "$main_window" 51,102,153 $img1_x $img1_y || e2e_fail "the window beside the pointer changed the swatch"
kill "$beside"
e2e_wait_exit "$beside" 10 || e2e_fail "the window beside the pointer did not close"
e2e_wait_for 10 e2e_pixels_are "$main_window" 51,102,153 $beside_x $centre_y \
    || e2e_fail "the magnifier still shows the closed window: $(e2e_window_pixel "$main_window" $beside_x $centre_y)"

# At the screen's top-left corner the magnifier's square starts 21 pixels outside the screen: black there.
e2e_pixels_are "$main_window" 51,102,153 $corner_x $corner_y \
    || e2e_fail "away from the corner the magnifier's corner shows $(e2e_window_pixel "$main_window" $corner_x $corner_y)"
xdotool mousemove 0 0
e2e_wait_for 10 e2e_pixels_are "$main_window" 0,0,0 $corner_x $corner_y \
    || e2e_fail "with the pointer at (0, 0) the magnifier's corner shows $(e2e_window_pixel "$main_window" $corner_x $corner_y)"
e2e_pixels_are "$main_window" 51,102,153 $centre_x $centre_y $img1_x $img1_y \
    || e2e_fail "with the pointer at (0, 0) the swatch or the magnifier's centre lost the root colour"

# --- Another window laid over the live view and taken away again leaves it as it was, with the pointer
# still: what was drawn straight into the magnifier, the swatch and the labels comes back.
# shellcheck disable=SC2086 # left top width height
live_view_sum() {
    echo "$(e2e_window_area_sum "$main_window" $zoom_x $zoom_y 125 125)" \
        "$(e2e_window_area_sum "$main_window" $((client_x + 20)) $((client_y + 39)) 20 20)" \
        "$(e2e_window_area_sum "$main_window" $lab_rgb_area)" \
        "$(e2e_window_area_sum "$main_window" $((client_x + 11)) $((client_y + 130)) 60 12)"
}
uncovered=$(live_view_sum)
e2e_spawn "$E2E_TMP/cover.log" display -geometry +200+250 -size 500x400 'xc:#00FF00'
cover=$E2E_PID
e2e_find_client_window "ImageMagick: #00FF00" 20 >/dev/null || e2e_fail "the covering window does not show"
# Read on the root: a read of the covered window itself may raise it or answer from elsewhere.
e2e_wait_for 10 e2e_pixels_are root 0,255,0 $((255 + centre_x)) $((280 + centre_y)) \
    || e2e_fail "the covering window does not cover"
kill "$cover"
e2e_wait_exit "$cover" 10 || e2e_fail "the covering window did not close"
tries=50
until [ "$(live_view_sum)" = "$uncovered" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || e2e_fail "the live view did not come back whole after being covered"
    sleep 0.1
done

# --- The caption bar's close button (the rightmost, 19 x 19, 3 pixels from the right) closes the program.
# shellcheck disable=SC2086 # left top width height
set -- $geometry
xdotool mousemove $(($1 + $3 - 2 - 3 - 10)) $(($2 + 2 + 12)) click 1
e2e_wait_exit "$program" "$start_seconds" || e2e_fail "the program still runs after its close button was clicked"
[ "$E2E_STATUS" -eq 0 ] || {
    show_log "$E2E_TMP/program.log"
    e2e_fail "the program exited with status $E2E_STATUS"
}
[ -f "$settings" ] || e2e_fail "closing wrote no $settings"
for expected in Form:Left:255 Form:Top:280 Options:Method:1 Options:ComboxIndex:0; do
    section=${expected%%:*}
    key_value=${expected#*:}
    key=${key_value%%:*}
    value=${key_value#*:}
    actual=$(e2e_ini_value "$settings" "$section" "$key") || {
        cat "$settings" >&2
        e2e_fail "[$section] $key missing from the settings"
    }
    [ "$actual" = "$value" ] || e2e_fail "[$section] $key=$actual, expected $value"
done
if grep -qi '^ *hotkey *=' "$settings"; then
    cat "$settings" >&2
    e2e_fail "closing wrote a Hotkey key, which only the hotkey dialog writes"
fi

# --- Without libLinkprobe.so beside it the program ends by itself and leaves the settings alone. The
# library is still on the search path: only the program's own folder may count.
mkdir "$E2E_TMP/without-probe" "$E2E_TMP/without-probe-config"
cp "$bin_dir/chromapick" "$E2E_TMP/without-probe/"
# Nothing of it may reach the screen: a watcher of the root window sees every top-level window mapped.
# Renaming the root is a change the watcher reports too, which tells when it listens and when it has
# reported everything before.
watch_log="$E2E_TMP/root-events.log"
e2e_spawn "$watch_log" stdbuf -oL xev -root -event substructure -event property
watcher=$E2E_PID
# Renames the root and succeeds once the watcher has reported more than $1 changes.
watcher_heard_more_than() {
    xsetroot -name "renamed-$1"
    [ "$(grep -c PropertyNotify "$watch_log")" -gt "$1" ]
}
e2e_wait_for 10 watcher_heard_more_than 0 || e2e_fail "the root window watcher does not report"
e2e_spawn "$E2E_TMP/without-probe.log" env XDG_CONFIG_HOME="$E2E_TMP/without-probe-config" \
    LD_LIBRARY_PATH="$bin_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$E2E_TMP/without-probe/chromapick"
lonely=$E2E_PID
e2e_expect_quiet_end "$lonely" "$start_seconds" "$E2E_TMP/without-probe-config" "without the probe library" \
    "$E2E_TMP/without-probe.log"
# ... and says why on standard error, naming the file it looked for.
grep -qF "chromapick: cannot start: $E2E_TMP/without-probe/libLinkprobe.so: no such file" "$E2E_TMP/without-probe.log" || {
    cat "$E2E_TMP/without-probe.log" >&2
    e2e_fail "without the probe library the program does not say which file is missing"
}
e2e_wait_for 10 watcher_heard_more_than "$(grep -c PropertyNotify "$watch_log")" \
    || e2e_fail "the root window watcher stopped reporting"
if grep -q MapNotify "$watch_log"; then
    grep -A2 MapNotify "$watch_log" >&2
    e2e_fail "without the probe library the program mapped a window"
fi
kill "$watcher"

echo "PASS: main window end to end"
