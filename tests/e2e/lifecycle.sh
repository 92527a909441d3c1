#!/usr/bin/env bash
# How the process ends: closed through the window manager or by the end of the session
# it exits with 0; when it cannot start (no X server to talk to, or one that never
# answers) it exits with 1 and the start-up failure report, without a crash.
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

# A log-off can come at any instant: from the moment the handler is in place (the first
# line of main, long before its window) through start-up, SIGTERM and SIGHUP end it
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

# The report of a failed start-up, the last lines on standard error (Qt's own messages
# before it differ between its versions): the caption, the exception's class, module
# and address, and a message that names the display.
# expect_report LOG DISPLAY-NAME
expect_report() {
    e2e_expect_true "the report: Application Error, class, module, address, the display" \
        python3 - "$1" "$2" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
pattern = (r"(^|\n)Application Error\nException Exception in module orvane at 0x[0-9a-f]+\.\n"
           r"Cannot open the display: [^\n]*" + re.escape(sys.argv[2]) + r"[^\n]*\.\n$")
sys.exit(0 if re.search(pattern, text) else 1)
PY
}

# An X server that takes the connection and never answers holds Qt inside its connect.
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
for _ in $(seq 1 100); do [ -S "$silent_socket" ] && break; sleep 0.05; done

e2e_case "an X server that never answers"
start=$(date +%s%N)
DISPLAY=:$silent_display timeout 20 "$orvane" >"$E2E_TMP/silent.log" 2>&1
code=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
e2e_expect_eq "exit code" "1" "$code"
e2e_expect_true "reported within 10 s (${elapsed_ms} ms)" test "$elapsed_ms" -lt 10000
expect_report "$E2E_TMP/silent.log" "\":$silent_display\""
e2e_expect_true "it says the display does not answer" \
    grep -q '^Cannot open the display: .* does not answer\.$' "$E2E_TMP/silent.log"

for signal in TERM HUP; do
    e2e_case "SIG$signal while start-up waits for an X server that does not answer"
    DISPLAY=:$silent_display e2e_launch "$orvane"
    e2e_expect_true "the handler is in place" wait_for_session_end_handler
    sleep 0.2
    e2e_expect_true "start-up is still waiting" kill -0 "$E2E_APP_PID"
    kill -"$signal" "$E2E_APP_PID"
    e2e_wait_app_exit
    e2e_expect_eq "exit code" "0" "$E2E_APP_EXIT"
done
rm -f "$silent_socket"

absent_display=$((60000 + RANDOM % 1000))
# how the display is missing | what the report names | environment for the program
while IFS='|' read -r how named environment; do
    e2e_case "no display: $how"
    start=$(date +%s%N)
    # shellcheck disable=SC2086  # the environment settings are separate words
    env $environment timeout 10 "$orvane" >"$E2E_TMP/fail.log" 2>&1
    code=$?
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    e2e_expect_eq "exit code" "1" "$code"
    e2e_expect_true "it ends at once (${elapsed_ms} ms)" test "$elapsed_ms" -lt 5000
    expect_report "$E2E_TMP/fail.log" "$named"
done <<ROWS
an X server that is not there|":$absent_display"|DISPLAY=:$absent_display
DISPLAY not set|neither DISPLAY nor WAYLAND_DISPLAY is set|-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM
ROWS

e2e_finish
