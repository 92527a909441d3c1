#!/usr/bin/env bash
# Keyboard order: Tab and Shift+Tab through field and buttons, arrows on buttons,
# select-all when the field gets the focus by the keyboard.
# Usage: keyboard.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1

e2e_start_x
e2e_start_app "$orvane"

e2e_case "keys from the field holding 1"
# keys pressed after a click into the field | field afterwards | what it shows
while IFS='|' read -r keys expected what; do
    e2e_set_field "1"
    # shellcheck disable=SC2086  # the keys are separate words on purpose
    e2e_keys $keys
    e2e_expect_eq "$what ($keys)" "$expected" "$(e2e_read_field)"
done <<'ROWS'
Tab space|25.4|Tab reaches BitBtn1, Space presses it
Tab Tab Return|0.0393700787401575|Tab twice reaches BitBtn2, Enter presses it
shift+Tab space|0.2389486260454|Shift+Tab wraps to BitBtn24
Tab Right Down space|0.9144|Right and Down move forward
Tab Right Right Left Up Down space|0.0393700787401575|Left and Up move back
Tab Up 7|7|Up from BitBtn1 selects the whole field
shift+Tab Tab 7|7|Tab from BitBtn24 selects the whole field
shift+Tab Right 7|7|Right from BitBtn24 selects the whole field
End Left 5|51|arrows in the field move the caret
End Down Up 5|15|Up and Down stay in the field
ROWS

e2e_finish
