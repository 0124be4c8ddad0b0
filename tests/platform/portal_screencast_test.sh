#!/bin/sh
# The screen cast session through the desktop portal, against a stub portal on a private session bus: what the
# desktop answers, what we ask of it, and the restore token handed back and reused.
set -u
probe=$1
here=$(dirname "$0")
failures=0
work=$(mktemp -d)
bus_pid=""
stub_pid=""

cleanup() {
    [ -n "$stub_pid" ] && kill "$stub_pid" 2>/dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

. "$here/../support/private-bus.sh"
private_bus_start "$work"
bus_status=$?
bus_pid=$private_bus_pid
[ "$bus_status" -eq 0 ] || exit 1

start_stub() {
    rm -f "$work/ready" "$work/log"
    : >"$work/log"
    /usr/bin/python3 "$here/stub_screencast_portal.py" "$work/ready" "$work/log" "$1" &
    stub_pid=$!
    for _ in $(seq 200); do [ -s "$work/ready" ] && return 0; sleep 0.05; done
    echo "FAIL: the stub portal did not start ($1)" >&2
    failures=$((failures + 1))
}

stop_stub() {
    kill "$stub_pid" 2>/dev/null
    wait "$stub_pid" 2>/dev/null
    stub_pid=""
}

fail() {
    echo "FAIL $1" >&2
    failures=$((failures + 1))
}

# check NAME MODE STATUS OUTPUT PROBE-ARGS...: the probe's status and output against the stub in MODE ("" for
# no portal at all).
check() {
    name=$1 stub_mode=$2 want_status=$3 want_out=$4
    shift 4
    [ -n "$stub_mode" ] && start_stub "$stub_mode"
    out=$(timeout 20 "$probe" "$@" 2>&1)
    status=$?
    [ -n "$stub_pid" ] && stop_stub
    if [ "$status" != "$want_status" ] || [ "$out" != "$want_out" ]; then
        fail "$name: status $status (want $want_status), output:"
        printf '%s\n' "$out" >&2
    fi
}

two_monitors="started
stream 41 at 0,0 size 1280,800
stream 42 at 1280,0 size 1024,768
token token-1"

check "granted" grant 0 "$two_monitors"
# The monitors, several of them, the pointer as metadata, the answer kept until revoked; no token the first time.
grep -qx "cursor_mode=4 multiple=1 persist_mode=2 types=1" "$work/log" || fail "first selection: $(cat "$work/log")"
grep -qx "closed" "$work/log" || fail "the session was not closed when the probe ended: $(cat "$work/log")"

check "a restore token is sent back" grant 0 "$two_monitors" token-7
grep -qx "cursor_mode=4 multiple=1 persist_mode=2 restore_token=token-7 types=1" "$work/log" \
    || fail "selection with a token: $(cat "$work/log")"

# A token D-Bus cannot carry (a settings file mended by hand, a broken disk) is left out: the desktop asks instead.
check "an unusable token" grant 0 "$two_monitors" "$(printf 'token-\377\376')"
grep -qx "cursor_mode=4 multiple=1 persist_mode=2 types=1" "$work/log" || fail "selection with a bad token: $(cat "$work/log")"
check "answers before the replies" early 0 "$two_monitors"
check "refused dialog" refuse 1 "refused: the screen cast was refused"
check "revoked" revoke 0 "$two_monitors
ended: the desktop ended the screen cast" --wait 5
check "portal gone" vanish 0 "$two_monitors
ended: the desktop portal ended" --wait 5
check "still running" grant 0 "$two_monitors
running" --wait 1
# A dialog nobody answers: the caller gives up, and the request and the session are closed, so that the desktop
# takes its dialog away.
check "given up" silent 1 "failed: the screen cast request was cancelled" --give-up 1
grep -qx "request closed" "$work/log" || fail "the unanswered request was not closed: $(cat "$work/log")"
grep -qx "closed" "$work/log" || fail "the session was not closed after giving up: $(cat "$work/log")"
check "portal gone during the dialog" die 1 "failed: the desktop portal ended"
check "streams that are not a list" garbled 1 "failed: the desktop started a screen cast without a monitor"
# Only the portal answers: a refusal another client sends on the request's path is not the desktop's.
check "forged answers" forged 0 "$two_monitors"
check "no pointer metadata" nometadata 1 "failed: the desktop's screen cast gives no pointer position"
check "no screen cast" bare 1 "failed: the desktop portal has no screen cast (ScreenCast)"
check "no portal" "" 1 "failed: no desktop portal on the session bus (org.freedesktop.portal.Desktop)"

[ "$failures" -eq 0 ] || exit 1
