#!/usr/bin/env bash
# Presses whose conversion overflows lose no memory that valid presses do not: the real
# program under valgrind, 15 mouse presses that each bring up the error box, against 15
# that convert; the bytes valgrind finds lost at exit are compared.
# Usage: press_leaks.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1
presses=15

# Runs one session of presses on "in to mm" from the given start text and prints the
# bytes definitely plus indirectly lost. With a box expected, each press is answered
# by closing it with Enter.
lost_after_presses() {
    local start=$1 expect_box=$2 log=$E2E_TMP/valgrind-$1.log i box
    e2e_launch valgrind --leak-check=full --log-file="$log" "$orvane"
    E2E_WIN=$(e2e_wait_window "Orvane 1.0" 120)
    [ -n "$E2E_WIN" ] || e2e_die "the window did not appear under valgrind"
    e2e_wait_focus "$E2E_WIN" || e2e_die "the window did not get the focus"
    e2e_set_field "$start"
    for i in $(seq 1 "$presses"); do
        e2e_click_button 0
        if [ "$expect_box" = yes ]; then
            box=$(e2e_wait_window "orvane" 30)
            [ -n "$box" ] || e2e_die "press $i brought up no box"
            e2e_wait_focus "$box"
            xdotool key Return
            e2e_wait_window_gone "orvane" 30 || e2e_die "the box of press $i stayed"
            e2e_wait_focus "$E2E_WIN"
        fi
    done
    xdotool key alt+F4
    wait "$E2E_APP_PID"
    awk '/definitely lost:|indirectly lost:/ { gsub(",", "", $4); sum += $4 }
         END { print sum + 0 }' "$log"
}

e2e_start_x

e2e_case "$presses overflow presses against $presses valid presses, under valgrind"
valid=$(lost_after_presses 1 no)
overflow=$(lost_after_presses 1e308 yes)
echo "lost: valid presses $valid bytes, overflow presses $overflow bytes"
e2e_expect_true "overflow presses lose nothing more ($overflow <= $valid bytes)" \
    test "$overflow" -le "$valid"

e2e_finish
