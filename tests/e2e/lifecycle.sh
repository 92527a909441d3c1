#!/usr/bin/env bash
# How the process ends: closed through the window manager or by the end of the session
# it exits with 0; when it cannot start (no X server to talk to) it exits with 1 at once, without a crash.
# Usage: lifecycle.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1

# Waits up to 5 s until the program catches SIGTERM and SIGHUP (bits 15 and 1 of SigCgt
# in /proc): the moment its session-end handler is in place.
wait_for_session_end_handler() {
    local _ mask
    for _ in $(seq 1 2500); do
        mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$E2E_APP_PID/status" 2>/dev/null)
        if [ -n "$mask" ] && (((16#$mask >> 14) & (16#$mask) & 1)); then
            return 0
        fi
        sleep 0.002
    done
    return 1
}

e2e_start_x

e2e_case "closed by Alt+F4"
e2e_start_app "$orvane"
e2e_type "5"
e2e_keys alt+F4
e2e_wait_app_exit
e2e_expect_eq "exit code" "0" "$E2E_APP_EXIT"

e2e_case "closed by the close button of the frame"
e2e_start_app "$orvane"
read -r x y w _ <<<"$(e2e_outer_geometry "$E2E_WIN")"
# openbox puts the close button at the right end of the title bar.
xdotool mousemove $((x + w - 12)) $((y + 10)) click 1
e2e_wait_app_exit
e2e_expect_eq "exit code" "0" "$E2E_APP_EXIT"

e2e_case "ended with the session (SIGTERM)"
e2e_start_app "$orvane"
kill -TERM "$E2E_APP_PID"
e2e_wait_app_exit
e2e_expect_eq "exit code" "0" "$E2E_APP_EXIT"

# A log-off can come at any instant: from the moment the handler is in place (as the
# program is loaded, long before its window) through start-up, SIGTERM and SIGHUP end it
# with exit code 0.
for signal in TERM HUP; do
    for delay in 0 0.01 0.03 0.06 0.1; do
        e2e_case "SIG$signal ${delay} s after the handler is in place, during start-up"
        e2e_launch "$orvane"
        e2e_expect_true "the handler is in place" wait_for_session_end_handler
        sleep "$delay"
        kill -"$signal" "$E2E_APP_PID"
        e2e_wait_app_exit
        e2e_expect_eq "exit code" "0" "$E2E_APP_EXIT"
    done
done

# An X server that takes the connection and never answers holds start-up in the display
# check, before the application object exists: the signal must end it there too.
silent_display=$((61000 + RANDOM % 4000))
silent_socket=/tmp/.X11-unix/X$silent_display
mkdir -p /tmp/.X11-unix
python3 -c '
import socket, sys, time
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
held = []
while True:
    held.append(server.accept()[0])
' "$silent_socket" &
E2E_PIDS+=("$!")
for signal in TERM HUP; do
    e2e_case "SIG$signal while start-up waits for an X server that does not answer"
    for _ in $(seq 1 100); do [ -S "$silent_socket" ] && break; sleep 0.05; done
    DISPLAY=:$silent_display e2e_launch "$orvane"
    e2e_expect_true "the handler is in place" wait_for_session_end_handler
    sleep 0.2
    e2e_expect_true "start-up is still waiting" kill -0 "$E2E_APP_PID"
    kill -"$signal" "$E2E_APP_PID"
    e2e_wait_app_exit
    e2e_expect_eq "exit code" "0" "$E2E_APP_EXIT"
done
rm -f "$silent_socket"

# how the display is missing | environment for the program
while IFS='|' read -r how environment; do
    e2e_case "no display: $how"
    start=$(date +%s%N)
    # shellcheck disable=SC2086  # the environment settings are separate words
    env $environment timeout 10 "$orvane" >"$E2E_TMP/fail.log" 2>&1
    code=$?
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    e2e_expect_eq "exit code" "1" "$code"
    e2e_expect_true "it ends at once (${elapsed_ms} ms)" test "$elapsed_ms" -lt 5000
    e2e_expect_true "it says why on standard error" test -s "$E2E_TMP/fail.log"
done <<ROWS
an X server that is not there|DISPLAY=:$((60000 + RANDOM % 5000))
DISPLAY not set|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
ROWS

e2e_finish
