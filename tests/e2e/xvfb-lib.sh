# Helpers for the end-to-end scripts: a private Xvfb, deadlines instead of sleeps, pixel reads.
# Sourced by the scripts; they set `set -eu` themselves.

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

e2e_need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || e2e_fail "missing tool: $tool (scripts/install-deps.sh test installs it)"
    done
}

# Starts Xvfb on a free display chosen by the server itself; sets DISPLAY and XVFB_PID.
e2e_start_xvfb() {
    geometry=${1:-1920x1080x24}
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$geometry" 3>"$fifo" 2>"$E2E_TMP/xvfb.log" &
    XVFB_PID=$!
    read -r display_number <"$fifo"
    rm -f "$fifo"
    [ -n "$display_number" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    export DISPLAY=":$display_number"
}

# Runs "$@" until it succeeds or `seconds` pass.
e2e_wait_for() {
    seconds=$1
    shift
    deadline=$(($(date +%s) + seconds))
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# Prints the colour of pixel (x, y) of a window as "R,G,B".
e2e_window_pixel() {
    window=$1
    x=$2
    y=$3
    import -silent -window "$window" "$E2E_TMP/shot.png"
    convert "$E2E_TMP/shot.png" -format "%[fx:round(255*p{$x,$y}.r)],%[fx:round(255*p{$x,$y}.g)],%[fx:round(255*p{$x,$y}.b)]" info:
}
