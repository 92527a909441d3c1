#!/usr/bin/env bash
# Desktop integration: cmake --install puts both programs, a valid desktop entry, the
# icon at every size, the metadata and the manual pages into a prefix, and the
# installed program opens its window.
# Usage: install.sh <build dir>
source "$(dirname "$0")/harness.sh"
build=$1
prefix=$E2E_TMP/prefix

e2e_case "cmake --install"
e2e_expect_true "installs" cmake --install "$build" --prefix "$prefix"
for file in bin/orvane bin/orvane-convert; do
    e2e_expect_true "$file is an executable" test -x "$prefix/$file"
done
entry=$prefix/share/applications/org.orvane.Orvane.desktop
e2e_expect_true "the desktop entry passes desktop-file-validate" \
    desktop-file-validate "$entry"
e2e_expect_eq "it starts orvane" "orvane" "$(sed -n 's/^Exec=//p' "$entry")"
e2e_expect_eq "its icon" "orvane" "$(sed -n 's/^Icon=//p' "$entry")"
for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/orvane.png
    e2e_expect_eq "the ${size} px icon in the hicolor theme" "PNG ${size}x${size}" \
        "$(identify -format '%m %wx%h' "$icon" 2>&1)"
done
e2e_expect_true "the scalable icon" test -s "$prefix/share/icons/hicolor/scalable/apps/orvane.svg"
e2e_expect_true "the metadata" test -s "$prefix/share/metainfo/org.orvane.Orvane.metainfo.xml"
for page in orvane orvane-convert; do
    e2e_expect_true "manual page $page(1)" test -s "$prefix/share/man/man1/$page.1"
done

e2e_case "the installed program"
e2e_start_x
e2e_launch "$prefix/bin/orvane"
e2e_expect_true "opens its window" test -n "$(e2e_wait_window "Orvane 1.0" 15)"

e2e_finish
