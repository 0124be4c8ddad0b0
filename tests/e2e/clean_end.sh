#!/bin/sh
# The real program on a private Xvfb ends cleanly when asked to: SIGTERM, SIGINT and SIGHUP write the
# settings byte for byte as the close button does, and so does the session manager's end of the session
# (when a session manager helper is given). Losing the X server ends the program and leaves a settings file
# that is whole: the old one or the complete new one, never a part.
# Usage: clean_end.sh BIN_DIR [FAKE_SESSION_MANAGER]
set -eu
bin_dir=$(cd "${1:?usage: clean_end.sh BIN_DIR [FAKE_SESSION_MANAGER]}" && pwd)
session_manager=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/xvfb-lib.sh"
e2e_loopback_only "$here/../.." "$0" "$@"

e2e_setup "$here/../lsan.supp"
e2e_need Xvfb xdotool xwininfo perl cmp
e2e_start_xvfb 1280x800x24

start_seconds=30
program_output=""

show_log() {
    echo "--- program output:" >&2
    cat "$program_output" >&2 || true
}

# Starts the program with its own configuration folder `config`; a shell's background job starts with
# SIGINT ignored, so the program gets the default dispositions back first. Sets program and main_window.
start_program() {
    config=$1
    shift
    mkdir -p "$config"
    program_output="$config.log"
    e2e_spawn "$program_output" env XDG_CONFIG_HOME="$config" "$@" \
        perl -e '$SIG{$_} = "DEFAULT" for qw(INT TERM HUP); exec @ARGV or die "exec: $!"' "$bin_dir/chromapick"
    program=$E2E_PID
    main_window=$(e2e_find_window "$program" "Chromapick.*" "$start_seconds") || {
        show_log
        e2e_fail "the program shows no window"
    }
}

# Moves the window away from where it opened, so that the saved position shows which one was written.
move_window() {
    xdotool windowmove "$main_window" 400 300
    e2e_wait_for 10 sh -c "xwininfo -id $main_window | grep -q 'Absolute upper-left X: *400'" \
        || e2e_fail "the window did not move"
}

expect_exit() {
    what=$1
    e2e_wait_exit "$program" "$start_seconds" || e2e_fail "the program still runs after $what"
    [ "$E2E_STATUS" -eq 0 ] || {
        show_log
        e2e_fail "after $what the program exited with status $E2E_STATUS"
    }
}

# --- What the close button writes, from an empty configuration.
start_program "$E2E_TMP/button"
move_window
# shellcheck disable=SC2046 # left top width height
set -- $(e2e_window_geometry "$main_window")
xdotool mousemove $(($1 + $3 - 2 - 3 - 10)) $(($2 + 2 + 12)) click 1
expect_exit "its close button was clicked"
reference="$E2E_TMP/button/Chromapick.ini"
[ -s "$reference" ] || e2e_fail "the close button wrote no settings"
e2e_ini_value "$reference" Form Left | grep -qx 400 || e2e_fail "the close button did not save the moved window"

# --- Each signal runs the same close.
for signal in TERM INT HUP; do
    start_program "$E2E_TMP/$signal"
    move_window
    kill -s "$signal" "$program"
    expect_exit "SIG$signal"
    cmp "$reference" "$E2E_TMP/$signal/Chromapick.ini" || {
        cat "$E2E_TMP/$signal/Chromapick.ini" >&2 || true
        e2e_fail "SIG$signal wrote other settings than the close button"
    }
done

# --- An ignored SIGHUP stays ignored (nohup), and SIGTERM still closes afterwards.
mkdir -p "$E2E_TMP/nohup"
program_output="$E2E_TMP/nohup.log"
e2e_spawn "$program_output" env XDG_CONFIG_HOME="$E2E_TMP/nohup" \
    perl -e '$SIG{HUP} = "IGNORE"; $SIG{TERM} = "DEFAULT"; exec @ARGV or die "exec: $!"' "$bin_dir/chromapick"
program=$E2E_PID
main_window=$(e2e_find_window "$program" "Chromapick.*" "$start_seconds") || e2e_fail "the program shows no window"
move_window
kill -s HUP "$program"
sleep 1
e2e_running "$program" || e2e_fail "an ignored SIGHUP ended the program"
[ ! -e "$E2E_TMP/nohup/Chromapick.ini" ] || e2e_fail "an ignored SIGHUP wrote the settings"
kill -s TERM "$program"
expect_exit "SIGTERM after an ignored SIGHUP"
cmp "$reference" "$E2E_TMP/nohup/Chromapick.ini" || e2e_fail "SIGTERM after an ignored SIGHUP wrote other settings"

# --- The session manager's end of the session (save yourself for a shutdown, then die) runs the same close.
if [ -n "$session_manager" ]; then
    sm_log="$E2E_TMP/session-manager.log"
    e2e_spawn "$sm_log" "$session_manager" "$E2E_TMP/session-manager.address"
    manager=$E2E_PID
    e2e_wait_for 10 test -s "$E2E_TMP/session-manager.address" || e2e_fail "the session manager did not start"
    start_program "$E2E_TMP/session" SESSION_MANAGER="$(cat "$E2E_TMP/session-manager.address")"
    move_window
    # The helper ends the session once the client registered and it is told to.
    kill -s USR1 "$manager" || { cat "$sm_log" >&2; show_log; e2e_fail "the session manager ended early"; }
    expect_exit "the end of the session"
    e2e_wait_exit "$manager" 10 || e2e_fail "the session manager still runs"
    [ "$E2E_STATUS" -eq 0 ] || {
        cat "$sm_log" >&2
        e2e_fail "the session manager saw no clean end (status $E2E_STATUS)"
    }
    cmp "$reference" "$E2E_TMP/session/Chromapick.ini" || e2e_fail "the end of the session wrote other settings"
fi

# --- Losing the X server. The old settings, with values a close would change, are to stay whole.
old_settings='[Form]
Left=111
Top=222

[Options]
Method=0
ComboxIndex=3
Hotkey=Shift+Ctrl+F2
'
whole_settings() {
    file=$1
    [ -f "$file" ] || return 1
    printf '%s' "$old_settings" | cmp -s - "$file" && return 0
    # The complete new file: every key there, with what the close writes for an unmoved window.
    for expected in Form:Left:111 Form:Top:222 Options:Method:0 Options:ComboxIndex:3 Options:Hotkey:Shift+Ctrl+F2; do
        section=${expected%%:*}
        key_value=${expected#*:}
        [ "$(e2e_ini_value "$file" "$section" "${key_value%%:*}")" = "${key_value#*:}" ] || return 1
    done
}

# Twice: once with the program idle, once with a SIGTERM's close racing the server's end.
for case in idle closing; do
    config="$E2E_TMP/xloss-$case"
    mkdir -p "$config"
    printf '%s' "$old_settings" >"$config/Chromapick.ini"
    start_program "$config"
    [ "$case" = closing ] && kill -s TERM "$program"
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
    e2e_wait_exit "$program" "$start_seconds" || e2e_fail "$case: the program still runs after its X server ended"
    whole_settings "$config/Chromapick.ini" || {
        cat "$config/Chromapick.ini" >&2 || true
        e2e_fail "$case: losing the X server left a broken settings file"
    }
    leftovers=$(ls -A "$config" | grep -vx Chromapick.ini || true)
    [ -z "$leftovers" ] || e2e_fail "$case: losing the X server left $leftovers"
    [ "$case" = idle ] && e2e_start_xvfb 1280x800x24
done

echo "PASS: clean end"
