#!/usr/bin/env bash
# While a box is open the main window takes no press from any route. Mouse and keys are
# held back by the box's modality; a screen reader presses a button through AT-SPI's
# action interface, which reaches the button whatever is open: presses that way must
# neither open a second box nor convert behind the first, also when the box closes
# while the click such a press queued is pending. Behind a box the field and buttons
# report themselves neither enabled nor sensitive, and both again once it is closed.
# Without a box the same presses convert, each of them.
# Usage: modal_presses.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1
PRESSES=$(dirname "$0")/modal_presses.py

presses() {
    timeout 30 /usr/bin/python3 "$PRESSES" "$1" orvane "${@:2}" 2>>"$E2E_TMP/presses.log"
}

# Waits for the box the last press brought up and gives it the focus; sets box.
expect_box() {
    box=$(e2e_wait_window "orvane" 5)
    [ -n "$box" ] || { e2e_fail "no box came up"; return 1; }
    e2e_wait_focus "$box"
}

# Counts the program's visible boxes as a person sees them and as a screen reader does.
expect_one_box() {
    sleep 0.5   # an accessible press queues its click
    e2e_expect_eq "$1: one box on the screen" 1 \
        "$(xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name '^orvane$' | wc -l)"
    e2e_expect_eq "$1: one box for a screen reader" 1 "$(presses boxes)"
}

e2e_start_x
e2e_start_accessibility
e2e_start_app "$orvane"
for _ in $(seq 1 40); do
    presses boxes >/dev/null && break
    sleep 0.25
done
presses boxes >/dev/null || e2e_die "the program is not on the accessibility bus"
e2e_track_registry

e2e_case "presses while the information box is open"
e2e_set_field "abc"
presses press "in to mm" 1
if expect_box; then
    presses press "in to mm" 20
    presses press "mm to in" 5
    expect_one_box "after 25 presses"
    e2e_expect_eq "behind the box: field and buttons neither enabled nor sensitive" 0 \
        "$(presses enabled)"
    e2e_keys Return
    e2e_expect_true "Enter closes the box" e2e_wait_window_gone "orvane"
    sleep 0.5
    e2e_expect_eq "the box closed: all 25 enabled and sensitive again" 25 "$(presses enabled)"
    e2e_expect_eq "no box comes after it" "" "$(e2e_wait_window "orvane" 1)"
fi

e2e_case "presses while the error box is open"
e2e_set_field "1e308"
presses press "in to mm" 1
if expect_box; then
    presses press "mm to in" 5
    e2e_click_button 1
    expect_one_box "after 5 presses and a click"
    e2e_expect_eq "nothing converted behind the box" "1e308" "$(presses field)"
    # The box closes before the pressed button clicks.
    presses press-then-key "mm to in" Return
    e2e_expect_true "Enter closes the box" e2e_wait_window_gone "orvane"
    sleep 0.5
    e2e_expect_eq "a press made while the box was open converts nothing after it" "1e308" \
        "$(presses field)"
    e2e_expect_eq "no box comes after it" "" "$(e2e_wait_window "orvane" 1)"
fi

e2e_case "presses without a box"
presses press "mm to in" 1
sleep 0.5
e2e_expect_eq "a press converts" "3.93700787401575E306" "$(presses field)"
presses press "in to mm" 1
sleep 0.5
e2e_expect_eq "and the next one" "1E308" "$(presses field)"
e2e_set_field "1"
presses press "in to mm" 2 20
sleep 0.5
e2e_expect_eq "two presses 20 ms apart convert twice" "645.16" "$(presses field)"

e2e_finish
