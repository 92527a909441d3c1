#!/usr/bin/env bash
# Typing a number and pressing buttons converts in place; Enter and Space on the
# focused button repeat the conversion on the field's new content.
# Usage: conversions.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1

e2e_start_x
e2e_start_app "$orvane"

e2e_case "one click, one conversion"
# input | button code | field afterwards
while IFS='|' read -r input code expected; do
    e2e_set_field "$input"
    e2e_click_button "$code"
    e2e_expect_eq "'$input' under button $code" "$expected" "$(e2e_read_field)"
done <<'ROWS'
1|0|25.4
1|6|0.404858299595142
212|18|100
-40|19|-40
23976.59|1|943.960236220472
1e308|1|3.93700787401575E306
 |18|-17.7777777777778
ROWS

e2e_case "results chain"
e2e_set_field "3"
e2e_click_button 0
e2e_click_button 1
e2e_click_button 19
e2e_expect_eq "in to mm, mm to in, Cels to Farenheit" "37.4" "$(e2e_read_field)"

e2e_case "Enter and Space repeat the clicked button"
e2e_set_field "16387.064"
e2e_click_button 1
e2e_keys Return
e2e_keys space
e2e_expect_eq "mm to in three times" "1" "$(e2e_read_field)"

e2e_finish
