#!/usr/bin/env bash
# How the process ends: closed through the window manager, destroyed by another client
# or by the end of the session it exits with 0, also while its display is frozen; the
# display lost while it runs gives 1; a signal or alarm the caller set up
# stays as it was; when it cannot start (no X server to talk to) it exits with 1 and the
# start-up failure report, without a crash; an X server that never answers is waited for
# until the session ends.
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

# Another client destroys the window (XDestroyWindow): the program ends as if it had
# been closed, instead of running on with nothing on the screen.
e2e_case "destroyed from outside (xdotool windowclose)"
e2e_start_app "$orvane"
xdotool windowclose "$E2E_WIN"
e2e_wait_app_exit
e2e_expect_eq "exit code" "0" "$E2E_APP_EXIT"
e2e_expect_true "nothing reported" test ! -s "$E2E_APP_LOG"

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

# A server that stops answering (here stopped outright) cannot hold the end: the window's
# teardown would wait on it for ever, so the session's end does without it.
for signal in TERM HUP; do
    e2e_case "SIG$signal while the display is frozen"
    e2e_start_app "$orvane"
    kill -STOP "$XS_XVFB_PID"
    kill -"$signal" "$E2E_APP_PID"
    e2e_wait_app_exit
    kill -CONT "$XS_XVFB_PID"
    e2e_expect_eq "the first signal ends it: exit code" "0" "$E2E_APP_EXIT"
done

# What the caller set up stands: a signal it ignores stays ignored (nohup), and so does
# SIGALRM; an alarm it set before exec still rings.
e2e_case "started by nohup: SIGHUP leaves it running"
e2e_launch nohup "$orvane"
e2e_expect_true "the window appears" test -n "$(e2e_wait_window "Orvane 1.0" 15)"
kill -HUP "$E2E_APP_PID"
sleep 0.5
e2e_expect_true "still running after SIGHUP" kill -0 "$E2E_APP_PID"
kill -TERM "$E2E_APP_PID"
e2e_wait_app_exit
e2e_expect_eq "SIGTERM still ends it: exit code" "0" "$E2E_APP_EXIT"

# ignored signal | the signal that then ends it
while read -r ignored ender; do
    e2e_case "SIG$ignored ignored by the caller stays ignored"
    # shellcheck disable=SC2016  # $0 is the inner shell's
    e2e_launch bash -c 'trap "" '"$ignored"'; exec "$0"' "$orvane"
    e2e_expect_true "the window appears" test -n "$(e2e_wait_window "Orvane 1.0" 15)"
    kill -"$ignored" "$E2E_APP_PID"
    sleep 0.5
    e2e_expect_true "still running after SIG$ignored" kill -0 "$E2E_APP_PID"
    kill -"$ender" "$E2E_APP_PID"
    e2e_wait_app_exit
    e2e_expect_eq "SIG$ender ends it: exit code" "0" "$E2E_APP_EXIT"
done <<ROWS
TERM HUP
ALRM TERM
ROWS

e2e_case "an alarm the caller set before exec still rings"
alarm_seconds=8
start=$(date +%s%N)
e2e_launch python3 -c 'import os, signal, sys
signal.alarm(int(sys.argv[1]))
os.execv(sys.argv[2], sys.argv[2:])' "$alarm_seconds" "$orvane"
e2e_expect_true "the window appears" test -n "$(e2e_wait_window "Orvane 1.0" "$alarm_seconds")"
e2e_expect_true "running once its window is up" kill -0 "$E2E_APP_PID"
for _ in $(seq 1 200); do
    kill -0 "$E2E_APP_PID" 2>/dev/null || break
    sleep 0.05
done
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
e2e_wait_app_exit
e2e_expect_eq "ended by SIGALRM (128 + 14)" "142" "$E2E_APP_EXIT"
e2e_expect_true "at the alarm (${elapsed_ms} ms)" test "$elapsed_ms" -ge $((alarm_seconds * 1000 - 100))

# The report of a failed start-up: the caption, the exception's class, module and
# address, and a message that names the display. Until the application object exists
# Qt's qt.qpa lines are held back unless the user asks Qt for them, so the report stands
# alone; Qt's other messages before it differ between its versions.
# expect_report LOG NAMED alone|qt.qpa|any
expect_report() {
    e2e_expect_true "the report naming $2 ($3)" python3 - "$@" <<'PY'
import re, sys
text, named, before = open(sys.argv[1]).read(), sys.argv[2], sys.argv[3]
report = (r"Application Error\nException Exception in module orvane at 0x[0-9a-f]+\.\n"
          r"Cannot open the display: " + re.escape(named) + r"\.\n")
if before == "alone":
    ok = re.fullmatch(report, text)
else:
    ok = re.fullmatch(r"(.*\n)?" + report, text, re.S)
    if before == "qt.qpa":
        ok = ok and re.search(r"^qt\.qpa\.", text, re.M)
sys.exit(0 if ok else 1)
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

# No guess tells it from a slow one: start-up waits in its one thread, as every X client
# does, and the session's end or the terminal's ends the wait at once.
for signal in TERM HUP; do
    e2e_case "SIG$signal while start-up waits for an X server that does not answer"
    DISPLAY=:$silent_display e2e_launch "$orvane"
    e2e_expect_true "the handler is in place" wait_for_session_end_handler
    sleep 2
    e2e_expect_true "start-up is still waiting" kill -0 "$E2E_APP_PID"
    # Qt 6.8 asks the session bus about the desktop before it connects, from its D-Bus
    # thread; besides that thread of Qt's, nothing but the main one.
    threads=$(cat "/proc/$E2E_APP_PID"/task/*/comm | grep -vx QDBusConnection | tr '\n' ' ')
    e2e_expect_eq "waiting in one thread of its own" "orvane " "$threads"
    start=$(date +%s%N)
    kill -"$signal" "$E2E_APP_PID"
    e2e_wait_app_exit
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    e2e_expect_eq "exit code" "0" "$E2E_APP_EXIT"
    e2e_expect_true "ended within 3 s (${elapsed_ms} ms)" test "$elapsed_ms" -lt 3000
    e2e_expect_true "nothing reported" test ! -s "$E2E_APP_LOG"
done
rm -f "$silent_socket"

absent_display=$((60000 + RANDOM % 1000))
absent_x="X display \":$absent_display\" with the Qt platform \"xcb\""
unset_all="-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"
# how the display is missing | what the report names | Qt's lines before it | arguments |
# environment for the program
while IFS='|' read -r how named before arguments environment; do
    e2e_case "no display: $how"
    start=$(date +%s%N)
    # shellcheck disable=SC2086  # the arguments and settings are separate words
    env $environment timeout 10 "$orvane" $arguments >"$E2E_TMP/fail.log" 2>&1
    code=$?
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    e2e_expect_eq "exit code" "1" "$code"
    e2e_expect_true "it ends at once (${elapsed_ms} ms)" test "$elapsed_ms" -lt 5000
    expect_report "$E2E_TMP/fail.log" "$named" "$before"
done <<ROWS
an X server that is not there|$absent_x|alone||DISPLAY=:$absent_display
nothing set|neither DISPLAY nor WAYLAND_DISPLAY is set|alone||$unset_all
nothing set, Qt's plugin log asked for|neither DISPLAY nor WAYLAND_DISPLAY is set|qt.qpa||$unset_all QT_DEBUG_PLUGINS=1
not there, Qt's logging rules set|$absent_x|qt.qpa||DISPLAY=:$absent_display QT_LOGGING_RULES=qt.qpa.xcb.debug=false
-display over DISPLAY|$absent_x|alone|-display :$absent_display|DISPLAY=:$((absent_display + 1))
--platform over QT_QPA_PLATFORM and WAYLAND_DISPLAY|$absent_x|alone|--platform xcb|DISPLAY=:$absent_display WAYLAND_DISPLAY=nowhere-$absent_display QT_QPA_PLATFORM=wayland
-platform wayland over DISPLAY|Wayland display "nowhere-$absent_display" with the Qt platform "wayland"|any|-platform wayland|DISPLAY=:$absent_display WAYLAND_DISPLAY=nowhere-$absent_display
ROWS

# Last, since it takes the session's display away: the display lost while the window is
# up ends the program with exit code 1, as a display lost at start-up does.
e2e_case "the display lost mid-session"
e2e_start_app "$orvane"
kill -KILL "$XS_XVFB_PID"
e2e_wait_app_exit
e2e_expect_eq "exit code" "1" "$E2E_APP_EXIT"

e2e_finish
