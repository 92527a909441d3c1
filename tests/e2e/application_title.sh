#!/usr/bin/env bash
# The application title follows the executable's name: copies of the program under
# other names show it as the icon name and as the caption of their boxes.
# Usage: application_title.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1

e2e_start_x

# file name of the copy | application title
while IFS='|' read -r name title; do
    e2e_case "running as $name"
    mkdir -p "$E2E_TMP/bin"
    cp "$orvane" "$E2E_TMP/bin/$name"
    e2e_start_app "$E2E_TMP/bin/$name"
    e2e_expect_eq "icon name" "$title" "$(e2e_prop "$E2E_WIN" _NET_WM_ICON_NAME)"
    e2e_set_field "x"
    e2e_click_button 0
    box=$(e2e_wait_window "$title" 5)
    e2e_expect_true "a box appears" test -n "$box"
    if [ -n "$box" ]; then
        e2e_expect_eq "box caption" "$title" "$(e2e_prop "$box" _NET_WM_NAME)"
        e2e_wait_focus "$box"
        e2e_keys Return
    fi
    e2e_stop_pid "$E2E_APP_PID"
    rm -f "$E2E_TMP/bin/$name"
done <<'ROWS'
CONVERTER.EXE|Converter
converter.exe|converter
Unit.Conv.2.exe|Unit
ROWS

e2e_finish
