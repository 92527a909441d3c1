#!/usr/bin/env bash
# How the process ends: closed through the window manager or by the end of the session
# it exits with 0; when it cannot start (no X server to talk to) it exits with 1 at once, without a crash.
# Usage: lifecycle.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1

# Waits up to 5 s for the program to end; sets app_exit to its exit code, or "running".
# It polls in this shell, not in a $(...) subshell: only the parent can wait for the
# program, and a subshell that watches it exit gets no status.
wait_for_app_exit() {
    local _
    app_exit=running
    for _ in $(seq 1 100); do
        if ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
            wait "$E2E_APP_PID"
            app_exit=$?
            return
        fi
        sleep 0.05
    done
}

e2e_start_x

e2e_case "closed by Alt+F4"
e2e_start_app "$orvane"
e2e_type "5"
e2e_keys alt+F4
wait_for_app_exit
e2e_expect_eq "exit code" "0" "$app_exit"

e2e_case "closed by the close button of the frame"
e2e_start_app "$orvane"
read -r x y w _ <<<"$(e2e_outer_geometry "$E2E_WIN")"
# openbox puts the close button at the right end of the title bar.
xdotool mousemove $((x + w - 12)) $((y + 10)) click 1
wait_for_app_exit
e2e_expect_eq "exit code" "0" "$app_exit"

e2e_case "ended with the session (SIGTERM)"
e2e_start_app "$orvane"
kill -TERM "$E2E_APP_PID"
wait_for_app_exit
e2e_expect_eq "exit code" "0" "$app_exit"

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
