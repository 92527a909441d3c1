#!/usr/bin/env bash
# What a screen reader announces, read over AT-SPI from the running program: the
# field as the input value, each button by its caption, and the texts of both boxes.
# Usage: screen_reader.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1
here=$(cd "$(dirname "$0")" && pwd)

e2e_start_x
e2e_start_accessibility
e2e_start_app "$orvane"
e2e_track_registry

# The accessible tree as "role|name" lines, without the indentation.
tree() {
    timeout 30 "$here/atspi-tree" "$E2E_A11Y_BUS" | sed 's/^ *//'
}

# e2e_expect_line WHAT LINE TREE
expect_line() {
    if grep -qxF -- "$2" <<<"$3"; then
        echo "ok   $1"
    else
        e2e_fail "$1: no line '$2' in"$'\n'"$3"
    fi
}

e2e_case "the main window"
t=$(tree)
expect_line "the window" "filler|Orvane 1.0" "$t"
e2e_expect_true "the field is announced as the input value" \
    grep -qix 'text|input value' <<<"$t"
while read -r caption; do
    expect_line "button '$caption'" "push button|$caption" "$t"
done < <(e2e_captions "$orvane")

# input | text of the box it brings
while IFS='|' read -r input text; do
    e2e_case "the box for '$input'"
    e2e_set_field "$input"
    e2e_click_button 0
    box=$(e2e_wait_window "orvane" 5)
    if [ -z "$box" ]; then
        e2e_fail "no box"
        continue
    fi
    expect_line "its text" "label|$text" "$(tree)"
    e2e_wait_focus "$box"
    e2e_keys Return
    e2e_wait_window_gone "orvane"
done <<'ROWS'
abc|Sorry, but you insert a non-digital value (maybe some string). Correct this please and try again
1e308|Floating point overflow.
ROWS

e2e_finish
