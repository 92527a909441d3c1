#!/usr/bin/env bash
# A display far away gets its window, however slowly it answers; one that falls silent
# part-way through start-up is still given up with the report. The program talks to a
# real Xvfb over TCP through slow_display_proxy.py, which holds every chunk back for half
# the round trip each way. Start-up takes some 70 round trips, so at 1,000 ms the window
# comes after more than a minute: only 8 s without any answer may end it, not 8 s in all.
# Usage: slow_display.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1
proxy=$(dirname "$0")/slow_display_proxy.py

# Starts the proxy in front of this test's Xvfb; sets PROXY_DISPLAY for the program.
start_proxy() {
    coproc PROXY { exec python3 "$proxy" "/tmp/.X11-unix/X${DISPLAY#:}" "$@"; }
    E2E_PIDS+=("$PROXY_PID")
    local number=""
    read -r -t 10 number <&"${PROXY[0]}" || e2e_die "the proxy did not start"
    PROXY_DISPLAY=127.0.0.1:$number
}

# Waits up to the given seconds until the program's main window is visible or the
# program has ended; prints "window" or "ended" or "neither".
window_or_end() {
    local deadline=$(($(date +%s) + $1))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        if xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name '^Orvane 1\.0$' \
            >/dev/null 2>&1; then
            echo window
            return
        fi
        kill -0 "$E2E_APP_PID" 2>/dev/null || { echo ended; return; }
        sleep 0.2
    done
    echo neither
}

e2e_start_x

# round trip in ms | seconds allowed for the window (the 1,000 ms case took 69 s)
while read -r round_trip allowed; do
    e2e_case "a display ${round_trip} ms away"
    start_proxy "$round_trip"
    start=$(date +%s%N)
    DISPLAY=$PROXY_DISPLAY e2e_launch "$orvane"
    outcome=$(window_or_end "$allowed")
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    e2e_expect_eq "the window appears (after ${elapsed_ms} ms)" window "$outcome"
    e2e_expect_true "no start-up failure reported" \
        bash -c '! grep -q "Application Error" "$1"' _ "$E2E_APP_LOG"
    kill -TERM "$E2E_APP_PID"
    e2e_wait_app_exit
    e2e_expect_eq "SIGTERM ends it: exit code" 0 "$E2E_APP_EXIT"
    e2e_stop_pid "$PROXY_PID"
done <<ROWS
50 30
200 60
1000 180
ROWS

# The connection set-up and the first requests are answered, then nothing comes: given
# up 8 s after the last answer, not sooner (it might still come) and not much later.
e2e_case "a display that falls silent after its first answers"
start_proxy 0 --silent-after 10
DISPLAY=$PROXY_DISPLAY e2e_launch "$orvane"
outcome=$(window_or_end 20)
ended=$(date +%s%N)
e2e_expect_eq "the program ends" ended "$outcome"
wait "$E2E_APP_PID"
e2e_expect_eq "exit code" 1 "$?"
read -r -t 1 word last_answer <&"${PROXY[0]}"
e2e_expect_eq "the proxy held answers back" silent "${word:-}"
silence_ms=$(((ended - ${last_answer:-0}) / 1000000))
e2e_expect_true "reported 8 to 10 s after the last answer (${silence_ms} ms)" \
    test "$silence_ms" -ge 8000 -a "$silence_ms" -lt 10000
e2e_expect_true "the report alone, naming the display as silent" python3 - "$E2E_APP_LOG" \
    "$PROXY_DISPLAY" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
pattern = (r"Application Error\nException Exception in module orvane at 0x[0-9a-f]+\.\n"
           r"Cannot open the display: X display \"" + re.escape(sys.argv[2]) +
           r"\" with the Qt platform \"xcb\" does not answer\.\n")
sys.exit(0 if re.fullmatch(pattern, text) else 1)
PY
e2e_stop_pid "$PROXY_PID"

e2e_finish
