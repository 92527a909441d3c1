#!/usr/bin/env bash
# A slow start gets its window, however slow: a display far away, one that answers
# 400 bytes a second, and Qt's X plugin opening 10 s late (a cold disk). Nothing guesses
# that a slow display is a dead one. The program talks to a real Xvfb over TCP through
# slow_display_proxy.py, which holds every chunk back for half the round trip each way,
# or trickles the answers out; the plugin is delayed by a library preloaded into it.
# Usage: slow_display.sh <orvane binary> <slow_plugin_open library>
source "$(dirname "$0")/harness.sh"
orvane=$1
slow_plugin_open=$2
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

# Each row: what is slow | its setting | seconds allowed for the window (each case
# prints the time its window took). Start-up reads tens of kilobytes from the display,
# so at 400 bytes a second it takes minutes.
while read -r slow setting allowed; do
    proxy_options=(0)
    preload=()
    case $slow in
    round-trip)
        what="a display $setting ms away"
        proxy_options=("$setting")
        ;;
    rate)
        what="a display answering $setting bytes a second"
        proxy_options=(0 --bytes-per-second "$setting")
        ;;
    plugin)
        what="Qt's X plugin opening $setting s late"
        preload=(env LD_PRELOAD="$slow_plugin_open" ORVANE_TEST_PLUGIN_DELAY="$setting")
        ;;
    esac
    e2e_case "$what"
    start_proxy "${proxy_options[@]}"
    start=$(date +%s%N)
    DISPLAY=$PROXY_DISPLAY e2e_launch "${preload[@]}" "$orvane"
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
round-trip 50 30
round-trip 200 60
plugin 10 40
rate 400 200
ROWS

e2e_finish
