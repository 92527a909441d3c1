#!/usr/bin/env bash
# The window as a person reads it at a desktop scale: Xft.dpi in the root window's
# resources, as desktops set it for 100 %, 150 % and 200 %. A screenshot read by OCR
# must give the label word for word and every caption, with no scroll bar, and 12
# "in to mm" gives 304.8.
# With "without-design-face" the program runs as on a machine without the design face
# (fonts-wine): it says so in one line on standard error and reads as well in the
# scalable face. Without it, at 96 dpi, the design face is wanted: where it is missing
# the check is left out (exit status 77) and listed as not run. At the other dpi the
# scalable face is drawn whether the design face is there or not, and the program, which
# then never looks for it, says nothing.
# Usage: display_scale.sh <orvane binary> <dpi> [without-design-face] [screenshot to keep]
export XS_DPI=${2:?usage: display_scale.sh <orvane binary> <dpi> [without-design-face] [png]}
export XS_SCREEN=2048x1536x24
source "$(dirname "$0")/harness.sh"
source "$(dirname "$0")/../face.sh"
orvane=$1
face=design
if [ "${3:-}" = without-design-face ]; then
    face=hidden
    shift
elif [ "$XS_DPI" = 96 ] && ! design_face_installed; then
    design_face_left_out "e2e_display_scale_96 with the design face"
    exit 77
fi
keep=${3:-}

e2e_start_x
if [ "$face" = hidden ]; then
    hide_design_face "$E2E_TMP/hidden"
    e2e_start_app env "${WITHOUT_DESIGN_FACE[@]}" "$orvane"
else
    e2e_start_app "$orvane"
fi

e2e_case "the window at $XS_DPI dpi"
read -r x y w h <<<"$(e2e_outer_geometry "$E2E_WIN")"
# The frame is the window manager's, in its own pixels; the client area scales.
read -r cw ch <<<"$(xwininfo -id "$E2E_WIN" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')"
e2e_expect_true "the client area scales with the display ($cw x $ch)" \
    [ "$cw" -ge "$(e2e_px 440)" -a "$ch" -ge "$(e2e_px 310)" ]
if [ "$face" != design ]; then
    e2e_expect_eq "one line on standard error, naming the package" \
        "1 1" "$(wc -l <"$E2E_APP_LOG") $(grep -c 'fonts-wine' "$E2E_APP_LOG")"
else
    e2e_expect_eq "nothing on standard error" "" "$(cat "$E2E_APP_LOG")"
fi
e2e_type "12"
e2e_click_button 0
xdotool mousemove 2000 1500
e2e_settle 0.3
shot=$E2E_TMP/window.png
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$shot"
e2e_expect_eq "12 in to mm" "304.8" "$(e2e_read_field)"
[ -n "$keep" ] && cp "$shot" "$keep"

e2e_case "OCR of the screenshot at $XS_DPI dpi"
client=$E2E_TMP/client.png
import -window "$E2E_WIN" "$client"
e2e_expect_no_scroll_bars "$client" "$E2E_SCALE"
# tesseract's threads only fight over a small machine's cores for such small images.
export OMP_THREAD_LIMIT=1

# Whether one reading is the text or one letter off it: OCR reads the 96-dpi bitmap
# face's "mm" as "rm" at times. Text drawn at the wrong size reads as "Imput walwe",
# many letters off.
close_reading() {
    python3 - "$1" "$2" <<'PY'
import sys
want, got = sys.argv[1], sys.argv[2]
row = list(range(len(got) + 1))
for i, a in enumerate(want, 1):
    prev, row[0] = row[0], i
    for j, b in enumerate(got, 1):
        prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (a != b))
sys.exit(0 if row[-1] <= 1 else 1)
PY
}

# OCR drops the narrow spaces of UI text, and a lower-case l and a capital I (or a bar)
# are one vertical stroke in sans-serif faces: captions compare without either.
same_letters() {
    # shellcheck disable=SC2020  # two characters, each to "l"
    tr -d ' ' <<<"$1" | tr 'I|' 'll'
}

# Reads one line from a designed rectangle of the client area, enlarged to about 3
# times the 96-dpi size (tesseract wants letters some 30 px high): smoothly, by whole
# pixels then softened, and larger still, until a reading matches. MODE "exact" wants
# the text itself, "caption" compares as above. Leaves the readings in READINGS.
read_back() {
    local mode=$1 want=$2 x=$3 y=$4 w=$5 h=$6 percent filter reading
    percent=$(awk -v s="$E2E_SCALE" 'BEGIN { printf "%d", 300 / s }')
    READINGS=""
    for filter in "-resize ${percent}%" "-filter point -resize ${percent}% -blur 0x1" \
        "-resize $((percent * 4 / 3))%" "-resize $((percent * 5 / 3))%"; do
        # shellcheck disable=SC2086
        "$IM_CONVERT" "$client" \
            -crop "$(e2e_px "$w")x$(e2e_px "$h")+$(e2e_px "$x")+$(e2e_px "$y")" +repage \
            -colorspace Gray $filter -bordercolor white -border 20 "$E2E_TMP/line.png"
        reading=$(tesseract "$E2E_TMP/line.png" - --psm 7 2>/dev/null | tr -s ' ' |
            sed 's/^ //; s/ $//' | grep -v '^$' | head -n 1)
        READINGS+="$reading/"
        if [ "$mode" = exact ]; then
            [ "$reading" = "$want" ] && return 0
        else
            close_reading "$(same_letters "$want")" "$(same_letters "$reading")" && return 0
        fi
    done
    return 1
}

label="Input value you need to convert and press button with converting direction"
if read_back exact "$label" 20 11 440 17; then
    echo "ok   the label, word for word"
else
    e2e_fail "the label: read $READINGS"
fi
code=0
while read -r caption; do
    # Inside the button's border and focus frame.
    read -r bx by <<<"$(e2e_button_xy "$code")"
    if read_back caption "$caption" $((bx - 41)) $((by - 8)) 82 17; then
        echo "ok   caption '$caption'"
    else
        e2e_fail "caption '$caption': read $READINGS"
    fi
    code=$((code + 1))
done < <(e2e_captions "$orvane")

e2e_finish
