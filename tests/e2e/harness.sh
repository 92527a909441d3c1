# shellcheck shell=bash
# Shared by the end-to-end tests: a private X server with a window manager, the
# program under test, and ways to drive and read it only through the X server.
# Sourced by each test script; everything it starts is stopped by PID on exit.

# shellcheck source=tools/xsession.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/xsession.sh"
# shellcheck source=tools/not-run.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/not-run.sh"

E2E_TMP=$XS_TMP
declare -n E2E_PIDS=XS_PIDS   # what the tests start is stopped with the session
E2E_FAILURES=0
E2E_LEFT_OUT=0     # checks of this script recorded as not run
# What ctest shows as skipped (SKIP_RETURN_CODE in CMakeLists.txt), never as passed.
E2E_SKIP_STATUS=77
E2E_CURRENT=""
# A fixed, known locale: "." as the decimal separator whatever the caller's settings.
export LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# ImageMagick by name: "magick" on Debian 13 (version 7), "convert-im6.q16" on Debian 12,
# where another "convert" may come first in PATH.
IM_CONVERT=$(command -v magick || command -v convert-im6.q16) ||
    { echo "ImageMagick (Debian package imagemagick) is missing" >&2; exit 1; }

# The session's own functions under the names the tests use.
e2e_stop_pid() { xs_stop_pid "$@"; }
e2e_die() { xs_die "$@"; }
e2e_start_x() { xs_start_x; }

# The 24 captions in code order, from the conversion table of the batch front end
# built next to the given orvane binary.
e2e_captions() {
    "$(dirname "$1")/convert/orvane-convert" --list | cut -f 2
}

# The session's accessibility bus (tools/xsession.sh, XS_A11Y_BUS), with Qt told to
# connect to it whether or not a screen reader is running.
e2e_start_accessibility() {
    xs_start_accessibility
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# The AT-SPI registry is started by the accessibility bus when the program first
# registers; remember its PID so that it is stopped too.
e2e_track_registry() {
    local pid
    pid=$(dbus-send --bus="$XS_A11Y_BUS" --dest=org.freedesktop.DBus --print-reply=literal \
        / org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.atspi.Registry \
        2>/dev/null | awk '{ print $2 }')
    [ -n "$pid" ] && E2E_PIDS+=("$pid")
}

# Starts a program and remembers its PID in E2E_APP_PID; output goes to E2E_APP_LOG.
e2e_launch() {
    E2E_APP_LOG=$E2E_TMP/app.log
    "$@" >"$E2E_APP_LOG" 2>&1 &
    E2E_APP_PID=$!
    E2E_PIDS+=("$E2E_APP_PID")
}

# Waits up to 5 s for the program to end; sets E2E_APP_EXIT to its exit code, or to
# "running". It polls in this shell, not in a $(...) subshell: only the shell that
# started the program can wait for it, and a subshell that watches it exit gets no status.
e2e_wait_app_exit() {
    local _
    E2E_APP_EXIT=running
    for _ in $(seq 1 100); do
        if ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
            wait "$E2E_APP_PID"
            # shellcheck disable=SC2034  # read by the tests
            E2E_APP_EXIT=$?
            return
        fi
        sleep 0.05
    done
}

# The regular expression xdotool --name needs for exactly this title.
e2e_title_pattern() {
    # shellcheck disable=SC2016  # sed's own $, not the shell's
    printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')"
}

# Prints the id of the program's visible window with this title, waiting for it up to
# the given seconds (default 10). xdotool ignores case here; where case matters the
# caller compares the window's name itself.
e2e_wait_window() {
    local title=$1 seconds=${2:-10}
    timeout "$seconds" xdotool search --all --sync --onlyvisible --pid "$E2E_APP_PID" \
        --name "$(e2e_title_pattern "$title")" 2>/dev/null | head -n 1
}

# Waits until no visible window with that title is left; fails after the given seconds.
e2e_wait_window_gone() {
    local pattern _
    pattern=$(e2e_title_pattern "$1")
    for _ in $(seq 1 $((${2:-5} * 20))); do
        xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name "$pattern" \
            >/dev/null 2>&1 || return 0
        sleep 0.05
    done
    return 1
}

# The first process below the given one (a sudo) that runs as this user: where a command
# run through sudo has dropped back to the user.
e2e_first_own_descendant() {
    local child
    for child in $(pgrep -P "$1"); do
        if [ "$(ps -o uid= -p "$child" | tr -d ' ')" = "$(id -u)" ]; then
            echo "$child"
            return 0
        fi
        e2e_first_own_descendant "$child" && return 0
    done
    return 1
}

# Launches the program and waits for its main window; sets E2E_WIN.
e2e_start_app() {
    e2e_launch "$@"
    E2E_WIN=$(e2e_wait_window "Orvane 1.0" 15)
    [ -n "$E2E_WIN" ] || { cat "$E2E_APP_LOG" >&2; e2e_die "main window did not appear"; }
    # The window manager gives new windows the focus; wait until it has.
    e2e_wait_focus "$E2E_WIN" || e2e_die "main window did not get the focus"
}

e2e_wait_focus() {
    local win=$1 i
    for i in $(seq 1 100); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$win" ] && return 0
        xdotool windowactivate "$win" >/dev/null 2>&1
        sleep 0.05
    done
    return 1
}

# Lets the program work through everything sent so far: a round trip through the X
# server, then a short pause for its event loop.
e2e_settle() {
    xdotool getwindowfocus >/dev/null 2>&1
    sleep "${1:-0.15}"
}

# Client-area coordinates of the controls, as designed: centres of the field and of
# BitBtn1..BitBtn24 (the code in Tag runs along the rows of four).
E2E_FIELD_X=$((120 + 209 / 2))
E2E_FIELD_Y=$((40 + 21 / 2))
E2E_COLUMNS=(38 142 238 334)
e2e_button_xy() {
    local code=$1
    echo "$((E2E_COLUMNS[code % 4] + 45)) $((80 + (code / 4) * 40 + 12))"
}

# Designed (logical) coordinates become the screen's pixels at Xft.dpi / 96, the
# device pixel ratio Qt takes from it: e2e_px VALUE [RATIO], the ratio E2E_SCALE unless
# given.
E2E_SCALE=$(awk -v d="${XS_DPI:-96}" 'BEGIN { print d / 96 }')
e2e_px() {
    awk -v v="$1" -v s="${2:-$E2E_SCALE}" 'BEGIN { printf "%d", v * s + 0.5 }'
}

e2e_click_at() {
    xdotool mousemove --window "$E2E_WIN" "$(e2e_px "$1")" "$(e2e_px "$2")" click 1
}

# Clicks the conversion button with this code (0..23).
e2e_click_button() {
    local xy
    read -r -a xy <<<"$(e2e_button_xy "$1")"
    e2e_click_at "${xy[0]}" "${xy[1]}"
    e2e_settle
}

e2e_click_field() {
    e2e_click_at "$E2E_FIELD_X" "$E2E_FIELD_Y"
    e2e_settle 0.1
}

e2e_keys() {
    xdotool key --delay 30 "$@"
    e2e_settle
}

e2e_type() {
    xdotool type --delay 30 -- "$1"
    e2e_settle
}

# Replaces the field's text with the given one: click, select all, type.
e2e_set_field() {
    e2e_click_field
    xdotool key ctrl+a BackSpace
    e2e_type "$1"
}

# Puts a marker into the CLIPBOARD so that a copy can be told from stale contents.
e2e_mark_clipboard() {
    E2E_MARK="e2e-mark-$RANDOM$RANDOM"
    printf '%s' "$E2E_MARK" | xclip -selection clipboard -i >/dev/null 2>&1
    local i
    for i in $(seq 1 40); do
        [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$E2E_MARK" ] && return 0
        sleep 0.05
    done
    e2e_die "could not set the clipboard"
}

# Prints the clipboard once it no longer holds the marker; prints the marker itself
# when nothing was copied within the given seconds.
e2e_read_clipboard() {
    local seconds=${1:-3} i text
    for i in $(seq 1 $((seconds * 20))); do
        text=$(xclip -o -selection clipboard 2>/dev/null) || text=$E2E_MARK
        if [ "$text" != "$E2E_MARK" ]; then
            printf '%s' "$text"
            return 0
        fi
        sleep 0.05
    done
    printf '%s' "$E2E_MARK"
}

# Prints the field's text as a person would get it: select all and copy. Clicks into
# the field first unless "focused" is given (then the field must already have the focus).
# An empty field copies nothing: then the text is empty.
e2e_read_field() {
    [ "${1:-}" = focused ] || e2e_click_field
    e2e_mark_clipboard
    xdotool key ctrl+a ctrl+c
    local text
    text=$(e2e_read_clipboard 2)
    [ "$text" = "$E2E_MARK" ] && text=""
    printf '%s' "$text"
}

# Outer geometry of a top-level window with its window-manager frame: "x y w h".
e2e_outer_geometry() {
    local win=$1 info x y w h extents l r t b
    info=$(xwininfo -id "$win")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    w=$(sed -n 's/.*Width: *//p' <<<"$info")
    h=$(sed -n 's/.*Height: *//p' <<<"$info")
    extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r l r t b <<<"${extents:-0,0,0,0}"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# A text property of a window, without quotes: e2e_prop WIN _NET_WM_ICON_NAME
e2e_prop() {
    xprop -id "$1" "$2" | sed -n 's/^[^=]*= "\(.*\)"$/\1/p'
}

# Fraction (0..1) of clearly red pixels in a window: the error icon is red, the rest of
# a box is grey, black and white.
e2e_red_fraction() {
    local img=$E2E_TMP/red-$RANDOM.png
    import -window "$1" "$img" 2>/dev/null || { echo 0; return; }
    "$IM_CONVERT" "$img" -fx '(r > 0.6 && g < 0.35 && b < 0.35) ? 1 : 0' \
        -format '%[fx:mean]' info:
}

# Whether a band of an image, in its pixels, is one flat colour.
e2e_flat() {
    local shot=$1 x=$2 y=$3 w=$4 h=$5
    [ "$("$IM_CONVERT" "$shot" -crop "${w}x${h}+${x}+${y}" +repage -format %k info:)" = 1 ]
}

# A screenshot of the client area shows no scroll bar: right of the controls (the label
# ends at 448 at most) and below them (the last row at 305) it is flat, at the given
# device pixel ratio.
e2e_expect_no_scroll_bars() {
    local shot=$1 ratio=$2 w h
    read -r w h <<<"$(identify -format '%w %h' "$shot")"
    e2e_expect_true "no vertical scroll bar" \
        e2e_flat "$shot" "$(e2e_px 452 "$ratio")" 0 $((w - $(e2e_px 452 "$ratio"))) "$h"
    e2e_expect_true "no horizontal scroll bar" \
        e2e_flat "$shot" 0 "$(e2e_px 310 "$ratio")" "$w" $((h - $(e2e_px 310 "$ratio")))
}

# --- checks -----------------------------------------------------------------------

e2e_case() {
    E2E_CURRENT=$1
    echo "--- $1"
}

e2e_fail() {
    echo "FAIL [$E2E_CURRENT]: $*" >&2
    E2E_FAILURES=$((E2E_FAILURES + 1))
}

# e2e_expect_eq WHAT EXPECTED ACTUAL
e2e_expect_eq() {
    if [ "$2" = "$3" ]; then
        echo "ok   $1"
    else
        e2e_fail "$1: expected '$2', got '$3'"
    fi
}

e2e_expect_true() {
    local what=$1
    shift
    if "$@"; then
        echo "ok   $what"
    else
        e2e_fail "$what"
    fi
}

# e2e_not_run CHECK REASON: a part of the script that this machine cannot run, recorded
# (tools/not-run.sh); the script goes on, and ends as skipped if nothing failed.
e2e_not_run() {
    not_run "$1" "$2"
    E2E_LEFT_OUT=$((E2E_LEFT_OUT + 1))
}

# e2e_skip CHECK REASON: the same for the whole script, which ends here.
e2e_skip() {
    not_run "$1" "$2"
    exit "$E2E_SKIP_STATUS"
}

e2e_finish() {
    if [ "$E2E_FAILURES" -ne 0 ]; then
        echo "$E2E_FAILURES check(s) failed" >&2
        exit 1
    fi
    if [ "$E2E_LEFT_OUT" -ne 0 ]; then
        echo "the other checks passed; $E2E_LEFT_OUT part(s) did not run (above)"
        exit "$E2E_SKIP_STATUS"
    fi
    echo "all checks passed"
    exit 0
}

# e2e_two_monitors: the X screen (XS_SCREEN=2048x768x24) split into two RandR monitors
# side by side, LEFT at device pixel ratio 1 and RIGHT at 2.
e2e_two_monitors() {
    xrandr --setmonitor LEFT 1024/271x768/203+0+0 none >/dev/null
    xrandr --setmonitor RIGHT 1024/271x768/203+1024+0 none >/dev/null
    export QT_SCREEN_SCALE_FACTORS="LEFT=1;RIGHT=2"
}
