# Helpers for the end-to-end scripts and the program's measurements: a private Xvfb, processes that are
# ended by their own PID only, deadlines instead of sleeps, window and pixel reads.
# Sourced by the scripts after `set -eu`; POSIX sh.

E2E_TMP=""
XVFB_PID=""
E2E_PIDS="" # everything else the script started in the background, ended at exit

e2e_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Ends what this script started (never anything else) and removes its temporary folder.
e2e_cleanup() {
    for pid in $E2E_PIDS $XVFB_PID; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $E2E_PIDS $XVFB_PID; do
        wait "$pid" 2>/dev/null || true
    done
    [ -n "$E2E_TMP" ] && rm -rf "$E2E_TMP"
    return 0
}

# Runs the calling script again in a network namespace whose only interface is the loopback, unless it runs in
# one already: the program polls its maker's host whenever the probe finds a default route. Every script calls
# it right after sourcing this file: e2e_loopback_only SOURCE_DIR "$0" "$@"
e2e_loopback_only() {
    wrapper="$1/scripts/loopback-only.sh"
    shift
    "$wrapper" --check 2>/dev/null && return 0
    exec "$wrapper" sh "$@"
}

# Makes the temporary folder, with HOME, XDG_CONFIG_HOME (empty) and XDG_RUNTIME_DIR inside it, and arranges
# the clean-up. Every script calls it first. A sanitizer build run outside ctest reads the leak
# suppressions named by the optional argument, unless LSAN_OPTIONS says otherwise.
e2e_setup() {
    if [ -n "${1:-}" ] && [ -z "${LSAN_OPTIONS:-}" ]; then
        export LSAN_OPTIONS="suppressions=$1:print_suppressions=0"
    fi
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/chromapick-e2e.XXXXXX")
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
    mkdir -p "$E2E_TMP/home" "$E2E_TMP/config" "$E2E_TMP/runtime"
    chmod 700 "$E2E_TMP/runtime"
    export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/config" XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    # The program runs on the xcb platform against the private server, whatever the caller's session is.
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE
}

# A missing tool fails the run under CI (the ci test preset sets CI, since the test command installs every
# tool); elsewhere the script is skipped (ctest's SKIP_RETURN_CODE 77).
# Another client's grab of key $1 with the modifiers $2, through the grab_key helper at $grab_key (which the
# script sets): "free" when the server grants it, "held" when it refuses.
e2e_grab_answer() {
    status=0
    "$grab_key" "$1" "$2" || status=$?
    case $status in
    0) echo free ;;
    1) echo held ;;
    *) e2e_fail "grab_key $1 $2 failed with status $status" ;;
    esac
}

# Fails with the message $4 unless another client's grab of key $1 with the modifiers $2 answers $3.
e2e_expect_grab() {
    [ "$(e2e_grab_answer "$1" "$2")" = "$3" ] || e2e_fail "$4: another client finds $1 with modifiers $2 $(e2e_grab_answer "$1" "$2"), expected $3"
}

e2e_need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 && continue
        if [ -n "${CI:-}" ]; then
            e2e_fail "missing tool: $tool (scripts/install-deps.sh test installs it)"
        fi
        echo "SKIP: missing tool: $tool (scripts/install-deps.sh test installs it)" >&2
        exit 77
    done
}

# Starts Xvfb on a free display chosen by the server itself; sets DISPLAY and XVFB_PID. A server that ends
# before it takes connections is started again, twice at most: on a loaded machine Xvfb now and then fails to
# compile its keymap at start ("Failed to activate virtual core keyboard"), which says nothing of the program.
e2e_start_xvfb() {
    geometry=${1:-1920x1080x24}
    fifo="$E2E_TMP/displayfd"
    for attempt in 1 2 3; do
        mkfifo "$fifo"
        Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$geometry" 3>"$fifo" 2>"$E2E_TMP/xvfb.log" &
        XVFB_PID=$!
        display_number=""
        read -r display_number <"$fifo" || true
        rm -f "$fifo"
        if [ -n "$display_number" ]; then
            export DISPLAY=":$display_number"
            return 0
        fi
        wait "$XVFB_PID" 2>/dev/null || true
        echo "Xvfb did not start (attempt $attempt): $(cat "$E2E_TMP/xvfb.log")" >&2
    done
    XVFB_PID=""
    e2e_fail "Xvfb did not start three times"
}

# Starts Xorg with the configuration file $1 (the dummy driver: no GPU) on a free display chosen by the server
# itself; sets DISPLAY and XVFB_PID (ended at exit like Xvfb). Xorg needs root and Xorg's dummy driver: without
# them the script fails under CI and is skipped elsewhere. -sharevts and -keeptty: the server stays on the
# console it was started from and switches none.
e2e_start_xorg() {
    missing=""
    [ -f /usr/lib/xorg/modules/drivers/dummy_drv.so ] \
        || missing="Xorg's dummy driver (scripts/install-deps.sh test installs it)"
    [ "$(id -u)" -eq 0 ] || missing="root, which Xorg needs"
    if [ -n "$missing" ]; then
        [ -z "${CI:-}" ] || e2e_fail "missing: $missing"
        echo "SKIP: missing: $missing" >&2
        exit 77
    fi
    mkdir -p "$E2E_TMP/xorg.conf.d"
    fifo="$E2E_TMP/displayfd"
    mkfifo "$fifo"
    Xorg -displayfd 3 -config "$1" -configdir "$E2E_TMP/xorg.conf.d" -logfile "$E2E_TMP/xorg.log" -noreset \
        -nolisten tcp -novtswitch -sharevts -keeptty 3>"$fifo" >"$E2E_TMP/xorg.out" 2>&1 &
    XVFB_PID=$!
    display_number=""
    read -r display_number <"$fifo" || true
    rm -f "$fifo"
    [ -n "$display_number" ] || e2e_fail "Xorg did not start: $(tail -n 20 "$E2E_TMP/xorg.out")"
    export DISPLAY=":$display_number"
}

# Runs "$@" until it succeeds or `seconds` pass; 1 on timeout.
e2e_wait_for() {
    seconds=$1
    shift
    deadline=$(($(date +%s) + seconds))
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# Succeeds while process `pid` runs (a child that ended but was not yet waited for counts as ended).
e2e_running() {
    [ -r "/proc/$1/stat" ] || return 1
    state=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

e2e_ended() {
    ! e2e_running "$1"
}

# Waits up to `seconds` for the background child `pid` to end; sets E2E_STATUS to its exit status.
# 1 when it still runs at the deadline.
e2e_wait_exit() {
    e2e_wait_for "$2" e2e_ended "$1" || return 1
    E2E_STATUS=0
    wait "$1" || E2E_STATUS=$?
    export E2E_STATUS # read by the scripts
    e2e_forget "$1"
}

# Drops `pid` from the processes to end at exit, once it has been waited for (its number may be reused).
e2e_forget() {
    remaining=""
    for pid in $E2E_PIDS; do
        [ "$pid" = "$1" ] || remaining="$remaining $pid"
    done
    E2E_PIDS=$remaining
}

# Starts "$@" in the background with its standard error in `log`; sets E2E_PID.
e2e_spawn() {
    log=$1
    shift
    "$@" >"$log" 2>&1 &
    E2E_PID=$!
    E2E_PIDS="$E2E_PIDS $E2E_PID"
}

# Prints the id of a viewable window of process `pid` whose whole name matches `title` (a regular
# expression), once there is one; 1 when none appears within `seconds`. (`--all`: xdotool's conditions are
# alternatives by default, so without it any window of the process would do.)
e2e_find_window() {
    pid=$1
    title=$2
    seconds=${3:-20}
    e2e_wait_for "$seconds" xdotool search --all --onlyvisible --pid "$pid" --name "^$title\$" || return 1
    xdotool search --all --onlyvisible --pid "$pid" --name "^$title\$" | head -n 1
}

# The same for a client that does not name its process on its windows (ImageMagick's display, xev): the
# window whose whole name matches `title`.
e2e_find_client_window() {
    title=$1
    seconds=${2:-20}
    e2e_wait_for "$seconds" xdotool search --onlyvisible --name "^$title\$" || return 1
    xdotool search --onlyvisible --name "^$title\$" | head -n 1
}

# Starts the program "$1/chromapick" with its output in $E2E_TMP/program.log and waits up to `seconds` for
# its main window; sets `program` (its PID), `main_window`, `win_x` and `win_y` (the window's root position).
# Fails, showing the program's output, when no window appears.
e2e_start_program() {
    e2e_spawn "$E2E_TMP/program.log" "$1/chromapick"
    program=$E2E_PID
    main_window=$(e2e_find_window "$program" "Chromapick1.4.6.133" "$2") || {
        cat "$E2E_TMP/program.log" >&2 || true
        e2e_fail "the program shows no window"
    }
    # shellcheck disable=SC2046 # left top width height
    set -- $(e2e_window_geometry "$main_window")
    win_x=$1
    win_y=$2
    export program main_window win_x win_y # read by the scripts
}

# Paints the root orange and shows another client's blue 300 x 300 window at (1200, 100), for the tests in
# which some other program holds the keyboard focus; sets viewer (its PID) and viewer_window.
e2e_orange_root_and_blue_window() {
    xsetroot -solid '#FF8000'
    e2e_spawn "$E2E_TMP/display.log" display -geometry +1200+100 -size 300x300 'xc:#0000FF'
    viewer=$E2E_PID
    viewer_window=$(e2e_find_client_window "ImageMagick: #0000FF" 20) || e2e_fail "the blue window does not show"
    export viewer viewer_window # read by the scripts
}

# Configures build folder $2 of source folder $1 as a Release build with the benchmarks when it has no
# cache yet (the measurement scripts' default folder).
e2e_configure_bench_build() {
    [ -f "$2/CMakeCache.txt" ] && return 0
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHROMAPICK_BUILD_BENCHMARKS=ON >/dev/null
}

# Fails unless the program of PID $1 ends by itself within $2 seconds with status 0 and leaves its
# configuration folder $3 empty; $4 says in which case ("without the probe library"), $5 is its log.
e2e_expect_quiet_end() {
    e2e_wait_exit "$1" "$2" || e2e_fail "$4 the program did not end by itself"
    [ "$E2E_STATUS" -eq 0 ] || {
        echo "--- program output:" >&2
        cat "$5" >&2 || true
        e2e_fail "$4 the program exited with status $E2E_STATUS"
    }
    [ -z "$(ls -A "$3")" ] || e2e_fail "$4 the program wrote $(ls -A "$3")"
}

# Prints "left top width height" of a window in root coordinates.
e2e_window_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# Prints the colour of pixel (x, y) of a window as "R,G,B".
e2e_window_pixel() {
    import -silent -window "$1" -crop "1x1+$2+$3" +repage -depth 8 rgb:- | od -An -tu1 | awk '{ print $1 "," $2 "," $3 }'
}

# Prints a checksum of the pixels of a rectangle (x, y, width, height) of a window.
e2e_window_area_sum() {
    import -silent -window "$1" -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- | cksum
}

# Succeeds when every "x y" pair after `window` and `colour` ("R,G,B") shows that colour.
e2e_pixels_are() {
    window=$1
    colour=$2
    shift 2
    while [ $# -ge 2 ]; do
        [ "$(e2e_window_pixel "$window" "$1" "$2")" = "$colour" ] || return 1
        shift 2
    done
}

# Prints the value of `key` in `section` of an INI file (names without regard to case); fails when missing.
e2e_ini_value() {
    awk -v section="$2" -v key="$3" '
        BEGIN { section = tolower(section); key = tolower(key) }
        { sub(/\r$/, "") }
        /^\[.*\]$/ { current = tolower(substr($0, 2, length($0) - 2)); next }
        current == section {
            split($0, parts, "=")
            if (tolower(parts[1]) == key) { print substr($0, length(parts[1]) + 2); found = 1; exit }
        }
        END { exit found ? 0 : 1 }' "$1"
}

# Prints /proc/<pid>/stat's utime + stime of a process, in clock ticks.
e2e_cpu_nanoseconds() {
    # schedstat's first field is the time on a CPU in nanoseconds; stat's user and system times count whole
    # clock ticks (10 ms), too coarse for a process that uses a few percent of a core.
    if [ -r "/proc/$1/schedstat" ]; then
        awk '{ print $1 }' "/proc/$1/schedstat"
    else
        sed 's/^.*) //' "/proc/$1/stat" | awk -v hz="$(getconf CLK_TCK)" '{ printf "%.0f\n", ($12 + $13) * 1e9 / hz }'
    fi
}

# The screen reads a second of the display's clients while XTest moves the pointer round a square at (X, Y)
# for 4 s, as tests/e2e/screen_read_rate counts them. Usage: e2e_reads_per_second SCREEN_READ_RATE X Y
e2e_reads_per_second() {
    "$1" "$2" "$3" 4 >"$E2E_TMP/rate.out" 2>&1 || e2e_fail "screen_read_rate failed: $(cat "$E2E_TMP/rate.out")"
    awk '/^reads\/s/ { print $2 }' "$E2E_TMP/rate.out"
}

# Whether the number VALUE lies within [LOW, HIGH]. Usage: e2e_in_range VALUE LOW HIGH
e2e_in_range() {
    echo "$1 $2 $3" | awk 'NF == 3 { exit !($1 >= $2 && $1 <= $3) } { exit 1 }'
}
