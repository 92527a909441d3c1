#!/usr/bin/env bash
# The desktop's colours as the GTK platform theme hands them to Qt
# (QT_QPA_PLATFORMTHEME=gtk3, package qt6-gtk-platformtheme), one GTK theme at a time:
# the window, the error box and the information box are drawn on the theme's
# background, light or dark; their text stands out from it (OCR reads it); the buttons
# keep their square bevel, lit top-left and shaded bottom-right.
# Qt's GTK theme plugin before 6.5 passes on only whether a theme is dark, and only
# when its name says so ("Adwaita:dark"): the high-contrast themes are then drawn in
# Qt's own light colours. On such a Qt this is reported as a limitation, not checked.
# Usage: themes.sh <orvane binary>
source "$(dirname "$0")/harness.sh"
orvane=$1

plugin=$(find /usr/lib/*/qt6/plugins/platformthemes -name libqgtk3.so 2>/dev/null | head -n 1)
[ -n "$plugin" ] || e2e_die "Qt's GTK platform theme (Debian package qt6-gtk-platformtheme) is missing"

# The Qt the program runs with, from the file name of the libQt6Core it loads.
qt_version=$(readlink -f "$(ldd "$orvane" | awk '/libQt6Core\.so/ { print $3 }')" |
    sed -n 's/.*libQt6Core\.so\.//p')
[ -n "$qt_version" ] || e2e_die "cannot tell which Qt $orvane links"
qt_at_least() {
    [ "$(printf '%s\n%s\n' "$1" "$qt_version" | sort -V | head -n 1)" = "$1" ]
}
echo "Qt $qt_version"

# No user settings may choose a theme behind the test's back.
export XDG_CONFIG_HOME=$E2E_TMP/config
mkdir -p "$XDG_CONFIG_HOME"
# tesseract's threads only fight over a small machine's cores for such small images.
export OMP_THREAD_LIMIT=1

# GTK theme | its background | the first Qt whose GTK plugin passes it on. Qt's own
# light background is a light grey; HighContrast's is white.
themes=(
    "Adwaita             light 6.0"
    "Adwaita:dark        dark  6.0"
    "HighContrast        white 6.5"
    "HighContrastInverse dark  6.5"
)

# Mean brightness (0..1) of a rectangle of an image, in its pixels.
brightness() {
    local shot=$1 x=$2 y=$3 w=$4 h=$5
    "$IM_CONVERT" "$shot" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray \
        -format '%[fx:mean]' info: | awk '{ printf "%.3f", $1 }'
}

# The background's shade: dark, light, or white (light enough for a white background
# lightened or darkened a step, as Qt derives some colours).
shade() {
    awk -v b="$1" 'BEGIN { print (b < 0.35 ? "dark" : b > 0.985 ? "white" : b > 0.65 ? "light" : "mid") }'
}
# Whether a measured shade is the one a theme wants: white is light too.
is_shade() { [ "$1" = "$2" ] || [ "$1/$2" = "white/light" ]; }

# Whether OCR finds the words in a rectangle of an image: enlarged three times, and
# turned dark on light where the background is dark, as tesseract reads best. Text
# drawn in (nearly) the background's colour reads as nothing. Leaves the reading in
# READING.
reads() {
    local shot=$1 want=$2 background=$3 x=$4 y=$5 w=$6 h=$7 negate=""
    [ "$background" = dark ] && negate=-negate
    # shellcheck disable=SC2086
    # Stretched to black on white first: a dark theme's grey text on dark grey, and the
    # scalable face's softer strokes where the design face is missing, read no more
    # reliably than that (Adwaita:dark's "in to mm" did not in Debian testing).
    "$IM_CONVERT" "$shot" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray $negate \
        -normalize -resize 300% -bordercolor white -border 20 "$E2E_TMP/ocr.png"
    READING=$(tesseract "$E2E_TMP/ocr.png" - --psm 6 2>/dev/null | tr -s ' \n' '  ')
    # OCR drops the narrow spaces of small UI text at times.
    [[ "${READING// /}" == *"${want// /}"* ]]
}

# Checks one surface: its background is the theme's, its text reads. Where this Qt's
# plugin cannot pass the theme on, a background other than the theme's is reported
# as the limitation it is.
check_surface() {
    local what=$1 shot=$2 want=$3 text_rect=$4 bg_rect=$5 level got
    # shellcheck disable=SC2086
    level=$(brightness "$shot" $bg_rect)
    got=$(shade "$level")
    if is_shade "$got" "$expected"; then
        echo "ok   $what: background $got ($level)"
    elif [ "$followed" = no ]; then
        echo "not followed on Qt $qt_version: $what background $got ($level), the theme's is $expected"
        got_limitation=1
    else
        e2e_fail "$what: background $got ($level), the theme's is $expected"
    fi
    # shellcheck disable=SC2086
    if reads "$shot" "$want" "$got" $text_rect; then
        echo "ok   $what: text reads \"$want\""
    else
        e2e_fail "$what: text does not read \"$want\" against its background: read '$READING'"
    fi
}

# Waits for the box the last press brought up, keeps a picture of it, closes it.
box_shot() {
    local shot=$1 box
    box=$(e2e_wait_window "orvane" 5)
    [ -n "$box" ] || { e2e_fail "no box came"; return 1; }
    e2e_wait_focus "$box"
    e2e_settle 0.2
    import -window "$box" "$shot"
    e2e_keys Return
    e2e_wait_window_gone "orvane" || e2e_fail "the box did not close"
}

e2e_start_x
limitations=0
for row in "${themes[@]}"; do
    read -r theme expected since <<<"$row"
    e2e_case "GTK theme $theme"
    followed=yes
    qt_at_least "$since" || followed=no
    got_limitation=0
    e2e_start_app env QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME="$theme" "$orvane"
    xdotool mousemove 1000 700
    e2e_settle 0.2
    shot=$E2E_TMP/${theme//:/-}.png
    import -window "$E2E_WIN" "$shot"
    read -r w h <<<"$(identify -format '%w %h' "$shot")"
    # The background below the last row of buttons; the label's line; "in to mm".
    check_surface "window" "$shot" "Input value you need to convert" \
        "20 11 440 17" "0 310 $w $((h - 310))"
    if reads "$shot" "in to" "$(shade "$(brightness "$shot" 0 310 "$w" $((h - 310)))")" \
        42 82 82 21; then
        echo "ok   window: caption reads \"in to mm\""
    else
        e2e_fail "window: caption does not read: '$READING'"
    fi
    # The first button's corners: a square bevel of the classic style.
    face=$(brightness "$shot" 45 85 40 5)
    lit=$(brightness "$shot" 38 80 1 1)
    shaded=$(brightness "$shot" 127 104 1 1)
    e2e_expect_true "classic bevel (lit $lit, face $face, shaded $shaded)" \
        awk -v l="$lit" -v f="$face" -v s="$shaded" 'BEGIN { exit !(l > f && s < f) }'

    e2e_set_field "1e308"
    e2e_click_button 0
    if box_shot "$E2E_TMP/error.png"; then
        read -r w h <<<"$(identify -format '%w %h' "$E2E_TMP/error.png")"
        # The background is the band above the icon and the text.
        check_surface "error box" "$E2E_TMP/error.png" "point overflow" "0 0 $w $((h / 2))" \
            "0 0 $w 4"
    fi
    e2e_set_field "abc"
    e2e_click_button 0
    if box_shot "$E2E_TMP/information.png"; then
        read -r w h <<<"$(identify -format '%w %h' "$E2E_TMP/information.png")"
        check_surface "information box" "$E2E_TMP/information.png" "non-digital value" \
            "0 0 $w $((h / 2))" "0 0 $w 4"
    fi
    [ "${THEMES_KEEP:-}" ] && cp "$shot" "$THEMES_KEEP/${theme//:/-}-window.png" &&
        cp "$E2E_TMP/error.png" "$THEMES_KEEP/${theme//:/-}-error.png" &&
        cp "$E2E_TMP/information.png" "$THEMES_KEEP/${theme//:/-}-information.png"
    e2e_stop_pid "$E2E_APP_PID"
    limitations=$((limitations + got_limitation))
done

[ "$limitations" -gt 0 ] &&
    echo "$limitations theme(s) not followed: expected on Qt $qt_version, whose GTK theme plugin passes on only dark or light"
e2e_finish
