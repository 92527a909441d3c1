#!/usr/bin/env bash
# Bad input and overflow as a person meets them: a box captioned with the application
# title, with or without the error icon, closed from the keyboard, the field left as
# it was, the program going on. The boxes' texts are read over AT-SPI in accessibility.sh.
# Usage: message_boxes.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1

# Waits for the box that the last press brought up and checks its caption; sets box,
# empty when none came.
expect_box() {
    box=$(e2e_wait_window "orvane" 5)
    if [ -z "$box" ]; then
        e2e_fail "no box titled with the application title"
        return 1
    fi
    e2e_wait_focus "$box"
    e2e_expect_eq "caption" "orvane" "$(e2e_prop "$box" _NET_WM_NAME)"
}

e2e_start_x
e2e_start_app "$orvane"

e2e_case "bad input"
e2e_set_field "12abc"
e2e_click_button 0
if expect_box; then
    e2e_expect_eq "no icon in the information box" "0" "$(e2e_red_fraction "$box")"
    e2e_keys shift+Return
    e2e_expect_true "Shift+Enter leaves it open" test -n "$(e2e_wait_window "orvane" 1)"
    e2e_wait_focus "$box"
    e2e_keys Return
    e2e_expect_true "Enter closes the box" e2e_wait_window_gone "orvane"
    e2e_wait_focus "$E2E_WIN"
    # The focus is back on the pressed button: Space asks again, Escape closes.
    e2e_keys space
    again=$(e2e_wait_window "orvane" 5)
    e2e_expect_true "the pressed button keeps the focus" test -n "$again"
    [ -n "$again" ] && { e2e_wait_focus "$again"; e2e_keys Escape; }
    e2e_expect_true "Escape closes the box" e2e_wait_window_gone "orvane"
fi
e2e_expect_eq "the field is unchanged" "12abc" "$(e2e_read_field)"

e2e_case "overflow"
e2e_set_field "1e308"
e2e_click_button 0
if expect_box; then
    e2e_expect_true "the error box shows the error icon" \
        awk -v f="$(e2e_red_fraction "$box")" 'BEGIN { exit !(f > 0.001) }'
    # The main window is disabled meanwhile: a click on "mm to in" must not convert.
    e2e_click_button 1
    e2e_wait_focus "$box"
    e2e_keys Return
    e2e_expect_true "Enter closes the box" e2e_wait_window_gone "orvane"
fi
e2e_expect_eq "the field is unchanged" "1e308" "$(e2e_read_field)"
e2e_click_button 1
e2e_expect_eq "the next conversion works" "3.93700787401575E306" "$(e2e_read_field)"

e2e_finish
