#!/usr/bin/env bash
# The calculator as a screen-reader user and a keyboard-only user meet it, read through
# the real accessibility stack: the AT-SPI bus, pyatspi as the client, and Orca speaking
# into a null audio device. The screen reader is switched on only after the program has
# started, as when a user starts it later.
# Usage: accessibility.sh <orvane binary> <the Qt version it was built against>
# shellcheck source-path=SCRIPTDIR
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/a11y_session.sh"
orvane=$1
qt_built=$2

# How the program announces a result, chosen when it was compiled: Qt 6.8 has an
# announcement event; before it, a notification object appears with the result as its name.
if [ "$(printf '%s\n' 6.8 "$qt_built" | sort -V | head -n 1)" = 6.8 ]; then
    results_as=announcement
else
    results_as=notification
fi
# What each Orca says where they differ, by the version installed, one utterance a
# line. BUTTON: a button's role word. STOP: what ends an utterance of a control's name and
# role or of a selection (Orca 51 ends them with nothing). first_words: what a reader
# started after the program says at once (the window, the pane, the field).
# result_words TEXT: an announced result.
orca_version=$(orca --version 2>/dev/null | grep -oE '[0-9]+(\.[0-9]+)*' | head -n 1)
STOP="."
case ${orca_version%%.*}-$results_as in
    43-notification)
        BUTTON="push button"
        first_words() { printf '%s\n' "Orvane 1.0 frame." "Conversions panel." "$INSTRUCTION text."; }
        result_words() { echo "notification $1."; }
        ;;
    51-announcement)
        # Orca 51.1 (Debian testing, Qt 6.11): the window by its name alone.
        BUTTON="button"
        STOP=""
        first_words() { printf '%s\n' "Orvane 1.0" "Conversions panel" "$INSTRUCTION text"; }
        result_words() { echo "$1"; }
        ;;
    48-*)
        BUTTON="button"
        first_words() { printf '%s\n' "Orvane 1.0 frame" "Conversions panel" "$INSTRUCTION text."; }
        if [ "$results_as" = announcement ]; then
            result_words() { echo "$1"; }
        else
            result_words() { printf 'notification\n%s\n' "$1"; }
        fi
        ;;
    *) orca_unknown="Orca ${orca_version:-(none)} with results as ${results_as}s" ;;
esac
echo "     Orca ${orca_version:-(none)}; the program built against Qt $qt_built announces results as ${results_as}s"

INFO_TEXT="Sorry, but you insert a non-digital value (maybe some string). Correct this please and try again"
INSTRUCTION="Input value you need to convert and press button with converting direction"
mapfile -t captions < <(e2e_captions "$orvane")
# What a reader says after each caption, in code order: the direction in words.
directions=("inches to millimetres" "millimetres to inches" "yards to metres"
    "metres to yards" "miles to kilometres" "kilometres to miles" "acres to hectares"
    "hectares to acres" "ounces to grams" "grams to ounces" "pounds to kilograms"
    "kilograms to pounds" "stones to kilograms" "kilograms to stones" "UK gallons to litres"
    "litres to UK gallons" "US gallons to litres" "litres to US gallons"
    "degrees Fahrenheit to degrees Celsius" "degrees Celsius to degrees Fahrenheit"
    "horsepower to watts" "watts to horsepower" "calories to joules" "joules to calories")
descriptions=("${directions[@]/#/Converts }")
descriptions=("${descriptions[@]/%/.}")

e2e_start_x
a11y_start_bus
e2e_start_app "$orvane"

e2e_case "found when the screen reader is switched on after start-up"
a11y_reader_on
if a11y_wait_found 5; then
    echo "ok   the program is on the desktop"
else
    e2e_fail "the program is not on the desktop 5 s after the reader was switched on"
    # The remaining checks need the program on the bus: start it again with Qt told to
    # connect regardless.
    e2e_stop_pid "$E2E_APP_PID"
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 e2e_start_app "$orvane"
    a11y_wait_found 5 || e2e_die "the program is not on the desktop even when forced"
fi
e2e_track_registry

e2e_case "the tree: roles, names, relations, states and descriptions"
a11y_report < <(a11y_probe 30 tree "${captions[@]}")
a11y_report < <(a11y_probe 30 descriptions "${descriptions[@]}")

e2e_case "a client that starts listening after the field took the focus"
# The field took the focus at start-up, when nobody listened. A client that listens now
# must be told the field lost it, or it holds the field for focused (a screen reader then
# takes the field's next caret move for the focus coming back).
e2e_expect_eq "Tab from the field: the field loses the focus, the first button gains it" \
    "text|0 push button|${captions[0]}|1" \
    "$(a11y_probe 20 listen 1 object:state-changed:focused -- xdotool key Tab |
        awk -F'|' '{ print ($2 == "text" ? "text" : $2 "|" $3) "|" $4 }' | paste -sd ' ')"
xdotool key shift+Tab

# Waits until Orca has said something holding the text since the mark, up to 8 s (Orca
# falls behind on a loaded machine). Prints what was said. (This and the next are called
# through e2e_expect_true.)
# shellcheck disable=SC2317
heard() {
    local _ found=1
    for _ in $(seq 1 80); do
        a11y_spoken_since | grep -qF -- "$1" && { found=0; break; }
        sleep 0.1
    done
    a11y_spoken_since | sed 's/^/     heard: /' >&2
    return "$found"
}
# Waits, as heard does, until the utterances since the mark hold these whole lines one
# after another.
# shellcheck disable=SC2317
heard_lines() {
    local want _ found=1
    want="|$(printf '%s\n' "$@" | paste -sd '|')|"
    for _ in $(seq 1 80); do
        [[ "|$(a11y_spoken_since | paste -sd '|')|" == *"$want"* ]] && { found=0; break; }
        sleep 0.1
    done
    a11y_spoken_since | sed 's/^/     heard: /' >&2
    return "$found"
}
# Waits until Orca's log since the mark shows the field's caret move to the given offset
# dequeued and its processing finished, up to 3 s. Orca 43 logs "Dequeued
# object:text-caret-moved [text | ...] (5,0,None)" and "^^^^^ PROCESS OBJECT EVENT
# object:text-caret-moved ^^^^^"; Orca 48 and 51 "(5, 0, 0)" and "^^^^^ FINISHED ...
# OBJECT EVENT OBJECT:TEXT-CARET-MOVED ^^^^^".
caret_handled() {
    local _
    for _ in $(seq 1 30); do
        tail -n +"$((A11Y_MARK + 1))" "$A11Y_ORCA_LOG" | awk -v n="$1" '
            { l = tolower($0) }
            l ~ ("dequeued object:text-caret-moved .*\\(" n ", ?0,") { d = 1 }
            d && l ~ /\^\^\^\^\^ .*object event object:text-caret-moved \^\^\^\^\^/ { f = 1; exit }
            END { exit !f }' && return 0
        sleep 0.1
    done
    echo "     Orca had not finished the caret move to $1 after 3 s" >&2
}
# Whether nothing said since the mark holds the text.
# shellcheck disable=SC2317
not_heard() { ! a11y_spoken_since | grep -qiF -- "$1"; }

# What Orca said since the mark after the field's name and role.
after_field() {
    a11y_spoken_since | sed -n "/^$INSTRUCTION text${STOP/./\\.}\$/,\$p" | sed 1d
}

# Orca first, while the field still has the focus it took at start-up, before anything
# listened for focus changes.
e2e_case "what Orca says, started after the program"
A11Y_MARK=0
if [ -n "${orca_unknown:-}" ]; then
    e2e_fail "$orca_unknown: what it says is not known here (Orca 43, 48 and 51 are)"
elif ! a11y_namespace_way; then
    e2e_not_run "e2e_accessibility: what Orca says" "$A11Y_NO_NAMESPACE"
elif ! a11y_start_orca "$A11Y_WAY"; then
    e2e_fail "Orca did not start speaking"
else
    # Orca finds the focus in the field, and so holds it for focused until told otherwise;
    # it says where it is at once.
    mapfile -t words < <(first_words)
    e2e_expect_true "at once: the window, the pane and the field" heard_lines "${words[@]}"
    a11y_mark
    xdotool key KP_Enter
    e2e_expect_true "'where am I' at once names the field" heard "$INSTRUCTION"
    xdotool type --delay 60 12
    xdotool key Tab
    sleep 0.9
    a11y_mark
    xdotool key space
    mapfile -t words < <(result_words "304.8 millimetres")
    e2e_expect_true "the converted value and its unit are spoken after a press, the focus on the button" \
        heard_lines "${words[@]}"
    sleep 0.9
    a11y_mark
    xdotool key KP_Enter
    e2e_expect_true "'where am I' after the press names the focused button" \
        heard "in to mm $BUTTON"
    e2e_expect_true "... and not the field" not_heard "$INSTRUCTION"

    # Shift+Tab into the field selects its text; the focus utterance reads all of it.
    for text in 12 1e308 304.8 abc 1; do
        a11y_mark
        e2e_set_field "$text"
        # Orca 51 may still hold the typing's last caret move when the Tab comes, handle it
        # after the Tab and then take the field's focus for no change: wait (up to 3 s, not
        # failing) until it has finished the caret move to the end of the new text.
        caret_handled "${#text}"
        # Orca, behind on a loaded machine, may still hold the Tab's focus event when the
        # field's comes, drop the one for the button and take the field's for no change.
        a11y_mark
        xdotool key Tab
        heard "in to mm $BUTTON" 2>/dev/null
        a11y_mark
        xdotool key shift+Tab
        # What follows the field's name and role: its selected text, whole, and nothing else
        # about the selection.
        for _ in $(seq 1 150); do
            after_field | grep -q selected && break
            sleep 0.1
        done
        sleep 0.5
        a11y_spoken_since | sed 's/^/     heard: /' >&2
        e2e_expect_eq "'$text': what Orca reads with the field" "$text selected$STOP" \
            "$(after_field | grep 'selected' | paste -sd '|')"
    done
    a11y_mark
    xdotool key Tab
    heard "${descriptions[0]}" >/dev/null 2>&1
    sleep 1
    e2e_expect_eq "Tab from the field: the button's caption, then its description" \
        "in to mm $BUTTON$STOP|${descriptions[0]}" \
        "$(a11y_spoken_since | grep -xF -e "in to mm $BUTTON$STOP" -e "${descriptions[0]}" |
            paste -sd '|')"
    e2e_expect_true "... and nothing said of the field's selection" not_heard "unselected"

    # On along the row, a key at a time: each caption, then its description (a reader
    # leaves out a description it finds too like the name; Orca 48 judges more of them so).
    unheard=()
    for ((i = 1; i < 24; i++)); do
        a11y_mark
        xdotool key Tab
        heard_lines "${captions[$i]} $BUTTON$STOP" "${descriptions[$i]}" 2>"$E2E_TMP/heard.txt" ||
            { unheard+=("${captions[$i]}"); cat "$E2E_TMP/heard.txt" >&2; }
    done
    e2e_expect_eq "Tab along the other 23: each caption, then its description" "" \
        "${unheard[*]}"

    e2e_set_field "1e308"
    xdotool key Tab
    sleep 0.9
    a11y_mark
    xdotool key space
    e2e_expect_true "the error box's text is spoken" heard "Floating point overflow."
    e2e_wait_window "orvane" 3 >/dev/null && sleep 0.5 && a11y_mark && xdotool key Return
    e2e_wait_window_gone "orvane" || e2e_fail "the box did not close on Enter"
    e2e_expect_true "the focus back on the button is spoken" heard "in to mm $BUTTON$STOP"
    for word in grayed unavailable; do
        e2e_expect_true "... and nothing '$word'" not_heard "$word"
    done
    a11y_mark
    xdotool key shift+Tab
    e2e_expect_true "the instruction is spoken with the field" heard "$INSTRUCTION"
    a11y_stop_orca
fi

# Prints "role|name" of each object that gained the focus while the keys were pressed;
# the field as "text" alone, whatever it is named.
focus_sequence() {
    a11y_probe 30 listen 1 object:state-changed:focused -- xdotool key --delay 60 "$@" |
        awk -F'|' '$4 == 1 { print ($2 == "text" ? "text" : $2 "|" $3) }'
}

e2e_case "the focus sequence through AT-SPI focus events"
e2e_click_field
forward=$(for c in "${captions[@]}"; do echo "push button|$c"; done
    echo text
    echo "push button|${captions[0]}")
backward=$(echo text
    for ((i = ${#captions[@]} - 1; i >= 0; i--)); do echo "push button|${captions[$i]}"; done
    echo text)
mapfile -t tabs < <(printf 'Tab\n%.0s' $(seq 26))
mapfile -t shift_tabs < <(printf 'shift+Tab\n%.0s' $(seq 26))
e2e_expect_eq "Tab x26 from the field" "$forward" "$(focus_sequence "${tabs[@]}")"
e2e_expect_eq "Shift+Tab x26 back" "$backward" "$(focus_sequence "${shift_tabs[@]}")"
e2e_expect_eq "the selection Tab left behind is gone (hidden without the focus)" "0" \
    "$(xdotool key Tab && e2e_settle && a11y_probe 5 selection)"

e2e_case "the converted value as a text change"
e2e_set_field "12"
read -r -a xy <<<"$(e2e_button_xy 0)"
events=$(a11y_probe 20 listen 1 object:text-changed:insert -- \
    xdotool mousemove --window "$E2E_WIN" "$(e2e_px "${xy[0]}")" "$(e2e_px "${xy[1]}")" click 1)
e2e_expect_true "an insert of 304.8 into the field after 12 and 'in to mm'" \
    grep -qx 'object:text-changed:insert|text|.*|304.8' <<<"$events"

e2e_case "two presses 80 ms apart: one announcement each, in order"
# From 304.8, "in to mm" twice: 7741.92, then 196644.768. A fault that shows once in four
# pairs shows here all but surely (0.75^12 < 0.04).
pairs=12
cat >"$E2E_TMP/pairs.sh" <<EOF
for i in \$(seq $pairs); do
    xdotool key --delay 30 shift+Tab ctrl+a BackSpace 3 0 4 period 8 Tab
    sleep 0.3
    xdotool key --delay 80 space space
    sleep 0.6
done
EOF
# From the first button, where Shift+Tab goes to the field.
e2e_click_field
e2e_keys Tab
expected=$(for i in $(seq $pairs); do printf '7741.92 millimetres\n196644.768 millimetres\n'; done)
if [ "$results_as" = announcement ]; then
    events=object:announcement
    announced='$1 == "object:announcement" { print $5 }'
else
    events=object:state-changed:showing
    announced='$2 == "notification" && $4 == 1 { print $3 }'
fi
e2e_expect_eq "$pairs pairs announced as ${results_as}s" "$expected" \
    "$(a11y_probe 90 listen 1.5 "$events" -- bash "$E2E_TMP/pairs.sh" | awk -F'|' "$announced")"

# input | text of the box it brings | the name of its icon ("" for none)
while IFS='|' read -r input text icon; do
    e2e_case "the box for '$input' as a modal alert"
    e2e_set_field "$input"
    e2e_click_button 0
    box=$(e2e_wait_window "orvane" 5)
    if [ -z "$box" ]; then
        e2e_fail "no box"
        continue
    fi
    e2e_wait_focus "$box"
    sleep 0.3
    a11y_report < <(a11y_probe 20 box "$text" "$icon")
    e2e_keys Return
    e2e_wait_window_gone "orvane" || e2e_fail "the box did not close on Enter"
done <<ROWS
abc|$INFO_TEXT|
1e308|Floating point overflow.|Error
ROWS

e2e_case "the tree again once the boxes are closed: everything enabled again"
a11y_report < <(a11y_probe 30 tree "${captions[@]}")

e2e_case "end-of-text queries answer within 2 s"
e2e_set_field "12 in to mm"
for boundary in char word-start word-end sentence-start sentence-end line-start line-end; do
    answer=$(a11y_probe 2 text-at end "$boundary")
    code=$?
    if [ "$code" = 124 ]; then
        e2e_fail "getTextAtOffset(end, $boundary): no answer within 2 s"
        continue
    fi
    IFS='|' read -r text start end <<<"$answer"
    # The piece at the end is the last word or sentence, the whole line, or nothing.
    case $text in
        "" | mm | "12 in to mm" | " mm") echo "ok   getTextAtOffset(end, $boundary): '$text' $start..$end" ;;
        *) e2e_fail "getTextAtOffset(end, $boundary): '$text' $start..$end" ;;
    esac
done
e2e_expect_true "the program still answers over AT-SPI" a11y_probe 3 found
e2e_expect_eq "the program still takes keys" "12 in to mm" "$(e2e_read_field "")"

e2e_finish
