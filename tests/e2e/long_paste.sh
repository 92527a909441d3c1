#!/usr/bin/env bash
# A paste of megabytes through the X clipboard is refused whole and the window answers
# at once; a text as long as the reading rules' longest is taken and judged as a number.
# Before the field had a limit, a paste of 2 MB kept the window busy for minutes.
# Usage: long_paste.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1

e2e_start_x
e2e_start_app "$orvane"

# Puts the output of a Python expression into the CLIPBOARD, and waits until it is there.
clipboard_from_python() {
    python3 -c "import sys; sys.stdout.write($1)" | xclip -selection clipboard -i
    local i
    for i in $(seq 1 100); do
        [ "$(xclip -o -selection clipboard 2>/dev/null | wc -c)" -eq "$2" ] && return 0
        sleep 0.05
    done
    e2e_die "could not put $2 bytes into the clipboard"
}

now_ms() { date +%s%3N; }

e2e_case "2 MB pasted over a selection: refused whole, answered at once"
# expression | bytes
while IFS='|' read -r expression bytes; do
    e2e_set_field "12"
    clipboard_from_python "$expression" "$bytes"
    xdotool key ctrl+a
    start=$(now_ms)
    xdotool key ctrl+v
    # The field's text read back through the clipboard: the program's next answer.
    text=$(e2e_read_field focused)
    elapsed=$(($(now_ms) - start))
    echo "paste of $bytes bytes ($expression): answered after $elapsed ms"
    # At most the start of a text taken, in a report.
    e2e_expect_eq "field after the paste of $expression" "12" "${text:0:40}"
    e2e_expect_true "answered within 2 s ($elapsed ms)" test "$elapsed" -lt 2000
    e2e_click_button 0
    e2e_expect_eq "then in to mm" "304.8" "$(e2e_read_field)"
done <<'ROWS'
'1' * 2000000|2000000
' ' * 2000000 + 'x'|2000001
ROWS

e2e_case "the reading rules' longest texts are taken"
# expression | bytes | field after in to mm (the text itself: the information box)
while IFS='|' read -r expression bytes converted; do
    e2e_set_field ""
    clipboard_from_python "$expression" "$bytes"
    xdotool key ctrl+v
    e2e_settle
    e2e_expect_eq "length of the pasted $expression" "$bytes" "$(e2e_read_field focused | wc -c)"
    e2e_click_button 0
    if [ "$converted" = box ]; then
        box=$(e2e_wait_window "orvane" 5)
        e2e_expect_true "the information box for $expression" test -n "$box"
        if [ -n "$box" ]; then
            e2e_keys Return
            e2e_expect_true "the box closed" e2e_wait_window_gone "orvane" 5
        fi
        e2e_expect_eq "field kept after the box" "$bytes" "$(e2e_read_field | wc -c)"
    else
        e2e_expect_eq "$expression under in to mm" "$converted" "$(e2e_read_field)"
    fi
done <<'ROWS'
'1.' + '0' * 5000|5002|box
'0.' + '0' * 5000 + '1'|5003|0
ROWS

e2e_finish
