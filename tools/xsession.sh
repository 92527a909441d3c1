# A private X session for scripts that run the program for real (the end-to-end tests,
# the start-up measurement): Xvfb on a free display with openbox, and a list of PIDs
# stopped in reverse order on exit. Sourced; defines the XS_* names.

set -u

XS_TMP=$(mktemp -d "${TMPDIR:-/tmp}/orvane-xs.XXXXXX")
XS_PIDS=()         # stopped in reverse order on exit: Xvfb first in, last out
# A private runtime directory: Qt wants one, and the accessibility bus puts its socket
# there rather than in the user's.
mkdir -m 700 "$XS_TMP/runtime"
export XDG_RUNTIME_DIR=$XS_TMP/runtime

xs_stop_pid() {
    local pid=$1 i
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null
    for i in $(seq 1 40); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
        sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

xs_cleanup() {
    local i
    for ((i = ${#XS_PIDS[@]} - 1; i >= 0; i--)); do
        xs_stop_pid "${XS_PIDS[$i]}"
    done
    rm -rf "$XS_TMP"
}
trap xs_cleanup EXIT
trap 'exit 130' INT TERM

xs_die() {
    echo "FATAL: $*" >&2
    exit 1
}

# Starts Xvfb on a free display (it reports the number through -displayfd) and openbox,
# and waits until the window manager has announced itself on the root window.
# XS_SCREEN sets the screen (default 1024x768x24); XS_DPI, when set, is given to
# programs as Xft.dpi in the root window's resources, as a desktop's scale setting does.
# -noreset: otherwise the server resets whenever its last client leaves (a quick xprop
# before openbox has connected), and a client connecting just then is refused.
xs_start_x() {
    local fifo=$XS_TMP/displayfd i
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${XS_SCREEN:-1024x768x24}" -nolisten tcp -noreset -br \
        3>"$fifo" >"$XS_TMP/xvfb.log" 2>&1 &
    XS_XVFB_PID=$!
    XS_PIDS+=("$XS_XVFB_PID")
    local display=""
    if ! read -r -t 15 display <"$fifo" || [ -z "$display" ]; then
        cat "$XS_TMP/xvfb.log" >&2
        xs_die "Xvfb did not report a display"
    fi
    export DISPLAY=":$display"
    if [ -n "${XS_DPI:-}" ]; then
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$XS_DPI"$'\n'
    fi
    openbox --sm-disable >"$XS_TMP/openbox.log" 2>&1 &
    XS_PIDS+=("$!")
    for i in $(seq 1 200); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            return 0
        fi
        sleep 0.05
    done
    cat "$XS_TMP/openbox.log" >&2
    xs_die "openbox did not come up on $DISPLAY"
}

# Starts what a desktop session offers screen readers: a session bus and the AT-SPI
# bus launcher, no screen reader announced on it yet. Sets XS_A11Y_BUS, the
# accessibility bus.
xs_start_accessibility() {
    local i launcher
    dbus-daemon --session --nofork --nopidfile --print-address=1 \
        >"$XS_TMP/session-bus" 2>/dev/null &
    XS_PIDS+=("$!")
    for i in $(seq 1 100); do
        [ -s "$XS_TMP/session-bus" ] && break
        sleep 0.05
    done
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$XS_TMP/session-bus")
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    XS_PIDS+=("$launcher")
    XS_A11Y_BUS=""
    for i in $(seq 1 100); do
        XS_A11Y_BUS=$(dbus-send --session --dest=org.a11y.Bus --print-reply=literal \
            /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ')
        [ -n "$XS_A11Y_BUS" ] && break
        sleep 0.05
    done
    [ -n "$XS_A11Y_BUS" ] || xs_die "no accessibility bus"
    # The launcher's own bus daemon, stopped by its PID like the rest.
    local daemons
    mapfile -t daemons < <(pgrep -P "$launcher")
    XS_PIDS+=("${daemons[@]}")
}
