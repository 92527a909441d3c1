#!/usr/bin/env bash
# The window moved between two screens of one X display, at device pixel ratios 1 and 2
# (two RandR monitors, QT_SCREEN_SCALE_FACTORS): on each it keeps its size in
# device-independent pixels, so its client area doubles and halves, shows no scroll
# bars, and back on the first screen it looks exactly as before.
# Usage: screens.sh <orvane binary>
export XS_SCREEN=2048x768x24
source "$(dirname "$0")/harness.sh"
orvane=$1

e2e_start_x
e2e_two_monitors

client_size() {
    xwininfo -id "$E2E_WIN" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'
}

# Moves the window's frame to x y and waits until its client area has the given size.
move_and_wait() {
    local x=$1 y=$2 want=$3 i
    xdotool windowmove "$E2E_WIN" "$x" "$y"
    for i in $(seq 1 100); do
        [ "$(client_size)" = "$want" ] && break
        sleep 0.05
    done
    e2e_settle 0.5
}

e2e_start_app "$orvane"
# The focus on a button: the field's blinking caret would make the pictures differ.
e2e_keys Tab
e2e_case "on the screen of ratio 1"
e2e_expect_eq "outer place and size" "192 133 469 363" "$(e2e_outer_geometry "$E2E_WIN")"
read -r w h <<<"$(client_size)"
import -window "$E2E_WIN" "$E2E_TMP/before.png"
e2e_expect_no_scroll_bars "$E2E_TMP/before.png" 1

e2e_case "moved to the screen of ratio 2"
move_and_wait 1100 100 "$((2 * w)) $((2 * h))"
e2e_expect_eq "client area twice as large in pixels" "$((2 * w)) $((2 * h))" "$(client_size)"
import -window "$E2E_WIN" "$E2E_TMP/there.png"
e2e_expect_no_scroll_bars "$E2E_TMP/there.png" 2

e2e_case "moved back"
move_and_wait 100 100 "$w $h"
e2e_expect_eq "client area as before" "$w $h" "$(client_size)"
read -r _ _ ow oh <<<"$(e2e_outer_geometry "$E2E_WIN")"
e2e_expect_eq "outer size as designed" "469 363" "$ow $oh"
import -window "$E2E_WIN" "$E2E_TMP/back.png"
# ImageMagick 7 (Debian testing) adds the normalised count in brackets: the count alone.
e2e_expect_eq "pixels as before the move" "0" \
    "$(compare -metric AE "$E2E_TMP/before.png" "$E2E_TMP/back.png" null: 2>&1 | awk '{ print $1 }')"

e2e_finish
