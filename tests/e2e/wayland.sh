#!/usr/bin/env bash
# The program on a Wayland compositor: weston, headless, at output scale 1 or 2, with
# no X display at all. The window must appear and read right (OCR of a screenshot from
# weston-screenshooter), and SIGTERM, a session's end, must end it with exit code 0.
# SIGHUP, a terminal's end, likewise.
# Usage: wayland.sh <orvane binary> <scale> [screenshot to keep]
source "$(dirname "$0")/harness.sh"
orvane=$1
scale=${2:?usage: wayland.sh <orvane binary> <scale> [png]}
keep=${3:-}
unset DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE

socket=orvane-e2e-$$
# --debug lets weston-screenshooter take pictures.
weston --backend=headless-backend.so --use-pixman --socket="$socket" --debug --idle-time=0 \
    --width=800 --height=600 --scale="$scale" \
    >"$E2E_TMP/weston.log" 2>&1 &
E2E_PIDS+=("$!")
for i in $(seq 1 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$E2E_TMP/weston.log" >&2; e2e_die "weston did not start"; }
export WAYLAND_DISPLAY=$socket

# Screenshots of the whole output, read by OCR, until the label shows (or time runs out).
label="Input value you need to convert and press button with converting direction"
shoot_and_read() {
    rm -f "$E2E_TMP"/shots/*.png
    mkdir -p "$E2E_TMP/shots"
    (cd "$E2E_TMP/shots" && weston-screenshooter >/dev/null 2>&1)
    shot=$(find "$E2E_TMP/shots" -name "*.png" | head -n 1)
    [ -n "$shot" ] || return 1
    mv "$shot" "$E2E_TMP/last.png"
    "$IM_CONVERT" "$E2E_TMP/last.png" -colorspace Gray -resize "$((200 / scale))%" "$E2E_TMP/ocr.png"
    tesseract "$E2E_TMP/ocr.png" - --psm 11 2>/dev/null | tr -s ' ' | sed 's/^ //; s/ $//'
}

# Waits until OCR reads the label on the output; sets text to the last reading.
wait_for_label() {
    local i
    text=""
    for i in $(seq 1 20); do
        sleep 0.5
        text=$(shoot_and_read) || continue
        grep -qxF "$label" <<<"$text" && return 0
    done
    return 1
}

e2e_case "window on Wayland at scale $scale"
e2e_launch "$orvane"
e2e_expect_true "OCR reads the label" wait_for_label
e2e_expect_true "a button caption shows too" grep -qF "Farenheit to Cels" <<<"$text"
[ -n "$keep" ] && [ -f "$E2E_TMP/last.png" ] && cp "$E2E_TMP/last.png" "$keep"
e2e_expect_true "the program runs" kill -0 "$E2E_APP_PID"

e2e_case "SIGTERM ends it with exit code 0"
kill -TERM "$E2E_APP_PID"
e2e_wait_app_exit
e2e_expect_eq "exit code" "0" "$E2E_APP_EXIT"
grep -v '^$' "$E2E_APP_LOG" >&2

e2e_case "SIGHUP ends it with exit code 0"
e2e_launch "$orvane"
e2e_expect_true "the window is back" wait_for_label
kill -HUP "$E2E_APP_PID"
e2e_wait_app_exit
e2e_expect_eq "exit code" "0" "$E2E_APP_EXIT"

e2e_finish
