#!/usr/bin/env bash
# Desktop integration: cmake --install puts both programs, a valid desktop entry and
# the 32 x 32 icon into a prefix, and the installed program opens its window.
# Usage: install.sh <build dir>
source "$(dirname "$0")/harness.sh"
build=$1
prefix=$E2E_TMP/prefix

e2e_case "cmake --install"
e2e_expect_true "installs" cmake --install "$build" --prefix "$prefix"
for file in bin/orvane bin/orvane-convert; do
    e2e_expect_true "$file is an executable" test -x "$prefix/$file"
done
entry=$prefix/share/applications/orvane.desktop
e2e_expect_true "the desktop entry passes desktop-file-validate" \
    desktop-file-validate "$entry"
e2e_expect_eq "it starts orvane" "orvane" "$(sed -n 's/^Exec=//p' "$entry")"
e2e_expect_eq "its icon" "orvane" "$(sed -n 's/^Icon=//p' "$entry")"
icon=$prefix/share/icons/hicolor/32x32/apps/orvane.png
e2e_expect_eq "the icon in the hicolor theme" "PNG 32x32" \
    "$(identify -format '%m %wx%h' "$icon" 2>&1)"

e2e_case "the installed program"
e2e_start_x
e2e_launch "$prefix/bin/orvane"
e2e_expect_true "opens its window" test -n "$(e2e_wait_window "Orvane 1.0" 15)"

e2e_finish
