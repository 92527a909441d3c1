#!/usr/bin/env bash
# Both boxes centred as a whole, window-manager frame included, on the monitor of the
# main window: on the left monitor and, after the window has moved, on the right one of
# device pixel ratio 2. Placed before they appear: where a box is first seen is where it
# stays.
# Usage: box_placement.sh <orvane binary>
export XS_SCREEN=2048x768x24
source "$(dirname "$0")/harness.sh"
orvane=$1

e2e_start_x
e2e_two_monitors

# within WHAT EXPECTED ACTUAL: |EXPECTED - ACTUAL| <= 2
within() {
    local d=$(($2 - $3))
    if [ "${d#-}" -le 2 ]; then
        echo "ok   $1: $3 (centre $2)"
    else
        e2e_fail "$1: $3, the centre is $2"
    fi
}

# check_box INPUT MONITOR-LEFT: the box INPUT brings, centred on the monitor that starts
# at MONITOR-LEFT (1024 x 768).
check_box() {
    local input=$1 left=$2 box first x y w h
    e2e_set_field "$input"
    e2e_click_button 0
    box=$(e2e_wait_window "orvane" 5)
    [ -n "$box" ] || { e2e_fail "no box for '$input'"; return; }
    first=$(e2e_outer_geometry "$box")
    e2e_wait_focus "$box"
    sleep 0.5
    read -r x y w h <<<"$(e2e_outer_geometry "$box")"
    e2e_expect_eq "the box stays where it appeared" "$first" "$x $y $w $h"
    e2e_expect_true "it has a frame" test -n "$(xprop -id "$box" _NET_FRAME_EXTENTS | grep -F "=")"
    within "outer centre x" $((left + 512)) $((x + w / 2))
    within "outer centre y" 384 $((y + h / 2))
    e2e_keys Return
    e2e_wait_window_gone "orvane" || e2e_fail "the box did not close"
    e2e_wait_focus "$E2E_WIN"
}

e2e_start_app "$orvane"
e2e_case "the information box on the left monitor"
check_box "abc" 0
e2e_case "the error box on the left monitor"
check_box "1e308" 0

xdotool windowmove "$E2E_WIN" 1100 100
e2e_settle 1
e2e_wait_focus "$E2E_WIN"
E2E_SCALE=2   # where the harness clicks, in the pixels of the right monitor
e2e_case "the information box on the right monitor, ratio 2"
check_box "abc" 1024
e2e_case "the error box on the right monitor, ratio 2"
check_box "1e308" 1024

e2e_finish
