#!/usr/bin/env bash
# The window as it opens: place, size, title, icon name, icon, empty focused field.
# Usage: main_window.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1

e2e_start_x
e2e_start_app "$orvane"

e2e_case "window at start"
e2e_expect_eq "title" "Orvane 1.0" "$(e2e_prop "$E2E_WIN" _NET_WM_NAME)"
e2e_expect_eq "outer place and size with the frame" "192 133 469 363" \
    "$(e2e_outer_geometry "$E2E_WIN")"
# The task bar shows the application title, formed from the executable's name.
e2e_expect_eq "icon name" "orvane" "$(e2e_prop "$E2E_WIN" _NET_WM_ICON_NAME)"
e2e_expect_true "a 32 x 32 program icon" \
    grep -q 'Icon (32 x 32)' <(xprop -id "$E2E_WIN" -notype _NET_WM_ICON)
e2e_expect_eq "the field starts empty" "" "$(e2e_read_field focused)"

e2e_case "the field has the focus"
e2e_type "42"
e2e_expect_eq "typing goes into the field" "42" "$(e2e_read_field focused)"

e2e_case "Enter and Escape in the field"
xdotool key Return Escape
e2e_settle
e2e_expect_true "the window stays open" \
    xdotool search --all --onlyvisible --pid "$E2E_APP_PID" --name '^Orvane 1\.0$' >/dev/null
e2e_expect_eq "the field is unchanged" "42" "$(e2e_read_field focused)"

e2e_finish
