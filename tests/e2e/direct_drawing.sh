#!/bin/sh
# The real program on a private Xvfb at each Qt scale (QT_SCALE_FACTOR 1, 1.25, 1.5, 1.75, 2), its root a
# pattern whose every pixel's colour names its place: what the live labels, the swatch and the magnifier draw
# straight into their windows as the pointer moves is, pixel for pixel, what Qt's own repaint of the window
# shows. The window is looked at after the pointer has moved, then covered by another client's window and
# uncovered, which has Qt repaint all of it, and looked at again.
# Usage: direct_drawing.sh BIN_DIR POSITION_PATTERN
# KEEP_PICTURES=DIR keeps the two pictures of a scale at which they differ there.
set -eu
usage="usage: direct_drawing.sh BIN_DIR POSITION_PATTERN"
bin_dir=$(cd "${1:?$usage}" && pwd)
pattern=${2:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xwininfo import display convert compare cmp
e2e_start_xvfb 1920x1080x24
"$pattern" paint || e2e_fail "the position pattern could not be painted"
settings="$XDG_CONFIG_HOME/Chromapick.ini"
start_seconds=30

show_log() {
    echo "--- program output:" >&2
    cat "$E2E_TMP/program.log" >&2 || true
}

# Saves the window's picture to $1 as raw RGB once two looks a little apart agree (the live view has settled).
snapshot() {
    deadline=$(($(date +%s) + 10))
    import -silent -window "$main_window" -depth 8 "rgb:$1.a"
    while :; do
        sleep 0.3
        import -silent -window "$main_window" -depth 8 "rgb:$1.b"
        cmp -s "$1.a" "$1.b" && break
        mv "$1.b" "$1.a"
        [ "$(date +%s)" -lt "$deadline" ] || e2e_fail "scale $scale: the window's picture does not settle"
    done
    mv "$1.a" "$1"
    rm -f "$1.b"
}

# Covers the main window with another client's window until that shows, then takes it away.
cover_and_uncover() {
    # shellcheck disable=SC2046 # left top width height
    set -- $(e2e_window_geometry "$main_window")
    e2e_spawn "$E2E_TMP/cover.log" display -geometry "+$1+$2" -size "$3x$4" 'xc:#00FF00'
    cover=$E2E_PID
    e2e_find_client_window "ImageMagick: #00FF00" 20 >/dev/null || e2e_fail "scale $scale: the cover does not show"
    kill "$cover"
    e2e_wait_exit "$cover" 10 || e2e_fail "scale $scale: the cover did not go away"
}

for scale in 1 1.25 1.5 1.75 2; do
    # The window at an odd device place, so that at the fractional scales its controls lie at fractional ones.
    printf '[Form]\r\nLeft=101\r\nTop=77\r\n' >"$settings"
    # Far from the window, so that the magnifier shows the pattern alone.
    xdotool mousemove 1500 900
    e2e_spawn "$E2E_TMP/program.log" env QT_SCALE_FACTOR="$scale" "$bin_dir/chromapick"
    program=$E2E_PID
    main_window=$(e2e_find_window "$program" "Chromapick1.4.6.133" "$start_seconds") || {
        show_log
        e2e_fail "scale $scale: the program shows no window"
    }
    snapshot "$E2E_TMP/before.rgb"
    # A new place changes every character of the coordinates and of the value, and the swatch's colour.
    xdotool mousemove 1234 567
    snapshot "$E2E_TMP/drawn.rgb"
    cmp -s "$E2E_TMP/before.rgb" "$E2E_TMP/drawn.rgb" && e2e_fail "scale $scale: the window did not change"
    cover_and_uncover
    snapshot "$E2E_TMP/repainted.rgb"
    if ! cmp -s "$E2E_TMP/drawn.rgb" "$E2E_TMP/repainted.rgb"; then
        # shellcheck disable=SC2046 # left top width height
        set -- $(e2e_window_geometry "$main_window")
        for name in drawn repainted; do
            convert -size "$3x$4" -depth 8 "rgb:$E2E_TMP/$name.rgb" "$E2E_TMP/$name.png"
        done
        differing=$(compare -metric AE "$E2E_TMP/drawn.png" "$E2E_TMP/repainted.png" null: 2>&1 || true)
        where=$(convert "$E2E_TMP/drawn.png" "$E2E_TMP/repainted.png" -compose difference -composite \
            -threshold 0 -format '%@' info:)
        [ -z "${KEEP_PICTURES:-}" ] || cp "$E2E_TMP/drawn.png" "$E2E_TMP/repainted.png" "$KEEP_PICTURES/"
        e2e_fail "scale $scale: $differing pixels drawn straight into the windows differ from Qt's repaint," \
            "within $where of the window"
    fi
    echo "scale $scale: the window drawn directly is the window Qt repaints"
    kill "$program"
    e2e_wait_exit "$program" 20 || e2e_fail "scale $scale: the program did not end"
done
echo "PASS"
