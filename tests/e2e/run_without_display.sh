#!/usr/bin/env bash
# "make run" where no display answers says so, naming the display, and fails at once
# instead of installing, building, hanging or dumping core; where one answers on any of
# the ways the X and Wayland libraries look for it, it goes on.
# Usage: run_without_display.sh <run-calculator script> <orvane binary>
set -u
runner=$1
orvane=$2
# shellcheck source=tools/xsession.sh
source "$(cd "$(dirname "$0")/../.." && pwd)/tools/xsession.sh"
out=$XS_TMP/out
failures=0

check() {
    if eval "$2"; then echo "ok   $1"; else echo "FAIL: $1" >&2; failures=$((failures + 1)); fi
}
# run ENV...: run-calculator for the program (or for $argument) with only the display
# variables given; its exit code in code, its time in elapsed_ms, its output in $out.
run() {
    local start
    start=$(date +%s%N)
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$@" timeout 10 "$runner" \
        "${argument:-$orvane}" >"$out" 2>&1
    code=$?
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
}
refused() {
    check "$1: non-zero exit without a signal (got $code)" '[ "$code" -ne 0 ] && [ "$code" -lt 124 ]'
    check "$1: at once (${elapsed_ms} ms)" '[ "$elapsed_ms" -lt 3000 ]'
    check "$1: names xvfb-run -a make run" 'grep -qF "xvfb-run -a make run" "$out"'
    # The hint must work as typed: through sudo for a user who is not root.
    check "$1: its hint installs xvfb ($hint)" 'grep -qF ": $hint" "$out"'
}
hint="apt install xvfb, then"
[ "$(id -u)" -eq 0 ] || hint="sudo $hint"

run
refused "nothing set"
check "nothing set: says it needs a display" 'grep -qi "needs a display" "$out"'

# A display number no server has taken, high above those -displayfd hands out.
free=900
while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ] ||
    grep -q "@/tmp/.X11-unix/X$free\$" /proc/net/unix; do
    free=$((free + 1))
done
# A socket file that nobody listens on any more, as a compositor that crashed leaves.
runtime=$XS_TMP/runtime
perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Type => SOCK_STREAM(), Local => $ARGV[0],
    Listen => 1) or die "$!\n"' "$runtime/wayland-gone" || exit 1

# Each row: what is set, then the words the refusal must hold.
while IFS='|' read -r setting words; do
    # shellcheck disable=SC2086  # one or two assignments
    run $setting
    refused "$setting"
    check "$setting: says $words" 'grep -qF -- "$words" "$out"'
done <<ROWS
DISPLAY=:$free|the X display ":$free" (DISPLAY) does not answer
DISPLAY=localhost:$free.0|the X display "localhost:$free.0" (DISPLAY) does not answer
DISPLAY=nothing|DISPLAY="nothing" is not an X display name
WAYLAND_DISPLAY=wayland-gone XDG_RUNTIME_DIR=$runtime|the Wayland display "wayland-gone" (WAYLAND_DISPLAY) does not answer
WAYLAND_DISPLAY=wayland-0|names a socket in XDG_RUNTIME_DIR, which is not set
WAYLAND_DISPLAY=$runtime/wayland-gone DISPLAY=:$free|the X display ":$free" (DISPLAY) does not answer
ROWS

argument=--check-display
# An X server on each way the X library reaches one, alone: the abstract socket, the
# socket file, TCP. Each row: Xvfb's listening options, then the DISPLAY forms.
while IFS='|' read -r listen forms; do
    fifo=$XS_TMP/displayfd
    rm -f "$fifo"
    mkfifo "$fifo"
    # shellcheck disable=SC2086  # a list of options
    Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp $listen 3>"$fifo" \
        >"$XS_TMP/xvfb.log" 2>&1 &
    pid=$!
    XS_PIDS+=("$pid")
    number=""
    read -r -t 15 number <"$fifo" || { cat "$XS_TMP/xvfb.log" >&2; exit 1; }
    for form in $forms; do
        display=${form//N/$number}
        run DISPLAY="$display" WAYLAND_DISPLAY=wayland-gone XDG_RUNTIME_DIR="$runtime"
        check "Xvfb $listen, DISPLAY=$display: answers, so --check-display passes (got $code)" \
            '[ "$code" -eq 0 ] && [ ! -s "$out" ]'
    done
    xs_stop_pid "$pid"
done <<'ROWS'
-nolisten unix|:N unix:N.0
-nolisten local|:N unix:N
-listen tcp -nolisten unix -nolisten local|localhost:N 127.0.0.1:N.0 :N
ROWS

# A compositor's socket that takes connections.
perl -MIO::Socket::UNIX -e 'my $s = IO::Socket::UNIX->new(Type => SOCK_STREAM(),
    Local => $ARGV[0], Listen => 5) or die "$!\n"; sleep 30' "$runtime/wayland-here" &
XS_PIDS+=("$!")
for _ in $(seq 1 100); do [ -S "$runtime/wayland-here" ] && break; sleep 0.05; done
for setting in "WAYLAND_DISPLAY=wayland-here XDG_RUNTIME_DIR=$runtime" \
    "WAYLAND_DISPLAY=$runtime/wayland-here DISPLAY=:$free"; do
    # shellcheck disable=SC2086  # two assignments
    run $setting
    check "$setting: answers, so --check-display passes (got $code)" \
        '[ "$code" -eq 0 ] && [ ! -s "$out" ]'
done
[ "$failures" -eq 0 ] || exit 1
