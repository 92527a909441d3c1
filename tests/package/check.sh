#!/usr/bin/env bash
# The Debian package as built by make deb: its files, its dependencies, lintian, the
# desktop entry against the metadata, the icons, the manual pages as man renders
# them, and both programs run from the unpacked package.
# Usage: check.sh <orvane_*.deb>
source "$(dirname "$0")/../e2e/harness.sh"
deb=$(realpath "$1")
root=$E2E_TMP/root
dpkg-deb -x "$deb" "$root" || e2e_die "cannot unpack $deb"
id=org.orvane.Orvane
sizes=(16 22 24 32 48 64 128 256)

e2e_case "files"
expected=(
    ./usr/bin/orvane
    ./usr/bin/orvane-convert
    "./usr/share/applications/$id.desktop"
    ./usr/share/doc/orvane/changelog.gz
    ./usr/share/doc/orvane/copyright
    ./usr/share/icons/hicolor/scalable/apps/orvane.svg
    ./usr/share/man/man1/orvane-convert.1.gz
    ./usr/share/man/man1/orvane.1.gz
    "./usr/share/metainfo/$id.metainfo.xml"
)
for size in "${sizes[@]}"; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/orvane.png")
done
e2e_expect_eq "the package holds exactly these files" \
    "$(printf '%s\n' "${expected[@]}" | sort)" \
    "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)"
e2e_expect_eq "every file belongs to root" "" \
    "$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')"

e2e_case "control"
field() { dpkg-deb -f "$deb" "$1"; }
e2e_expect_eq "version" "1.0" "$(field Version)"
e2e_expect_eq "architecture" "$(dpkg --print-architecture)" "$(field Architecture)"
echo "     Depends: $(field Depends)"
depends=$(field Depends | tr ',' '\n' | awk '{ print $1 }')
# The libraries come from dh_shlibdeps: each one the programs link must be there, by
# meaning rather than spelling (Debian 13 names the Qt libraries with a "t64" suffix).
while read -r what pattern; do
    e2e_expect_true "depends on ${what//-/ }" grep -qxE "$pattern" <<<"$depends"
done <<'DEPENDS'
the-C-library libc6
the-C++-library libstdc\+\+6
a-Qt-6-Core-library libqt6core6(t64)?
a-Qt-6-Gui-library libqt6gui6(t64)?
a-Qt-6-Widgets-library libqt6widgets6(t64)?
the-scalable-face fonts-dejavu-extra
DEPENDS
# The design face is a recommendation: a release without it still installs the package.
e2e_expect_true "does not depend on the design face" eval '! grep -qx fonts-wine <<<"$depends"'

e2e_expect_eq "recommends Qt's Wayland platform and the design face" "qt6-wayland, fonts-wine" \
    "$(field Recommends)"

e2e_case "lintian, source and binary package"
# The .changes that make deb writes beside the .deb names the .dsc and the .deb: one
# lintian run checks both. Errors and warnings fail; the info and pedantic tags are shown.
changes=$(find "$(dirname "$deb")" -maxdepth 1 -name "*.changes" | head -n 1)
e2e_expect_true "make deb built the source package too" test -s "${changes%_*}.dsc"
lintian --allow-root --pedantic --display-info --fail-on error,warning "$changes" \
    >"$E2E_TMP/lintian" 2>&1
status=$?
sed 's/^/     /' "$E2E_TMP/lintian"
echo "     lintian: $(grep -c '^E:' "$E2E_TMP/lintian") E, $(grep -c '^W:' "$E2E_TMP/lintian") W," \
    "$(grep -c '^I:' "$E2E_TMP/lintian") I, $(grep -c '^P:' "$E2E_TMP/lintian") P"
e2e_expect_eq "no error, no warning (exit status 0, no E: or W: tag)" "0 " \
    "$status $(grep -E '^[EW]:' "$E2E_TMP/lintian")"

e2e_case "desktop entry and metadata"
entry=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
e2e_expect_true "desktop-file-validate passes" desktop-file-validate "$entry"
# Valid on both releases' appstreamcli, with no warning; what it only notes (Debian 12's
# 0.16 does not know the <developer> element, 1.0 calls developer_name deprecated) is
# listed here.
appstreamcli validate --no-net "$metainfo" >"$E2E_TMP/appstream" 2>&1
status=$?
sed 's/^/     /' "$E2E_TMP/appstream"
e2e_expect_eq "appstreamcli validate --no-net: no error, no warning" "0 " \
    "$status $(grep -E '^[EW]:' "$E2E_TMP/appstream")"
e2e_expect_true "validate-tree: the metadata finds its desktop entry in the package" \
    appstreamcli validate-tree --no-net "$root"
xpath() { python3 -c 'import sys, xml.etree.ElementTree as t
print(" ".join(e.text for e in t.parse(sys.argv[1]).findall(sys.argv[2])))' "$metainfo" "$1"; }
e2e_expect_eq "the metadata id" "$id" "$(xpath id)"
e2e_expect_eq "it launches the desktop entry" "$id.desktop" "$(xpath launchable)"
e2e_expect_eq "it provides both programs" "orvane orvane-convert" "$(xpath provides/binary)"
e2e_expect_eq "release" "1.0" \
    "$(python3 -c 'import sys, xml.etree.ElementTree as t
print(t.parse(sys.argv[1]).find("releases/release").get("version"))' "$metainfo")"
e2e_expect_eq "the entry starts /usr/bin/orvane" "orvane" "$(sed -n 's/^Exec=//p' "$entry")"
e2e_expect_eq "the entry asks for startup notification" "true" \
    "$(sed -n 's/^StartupNotify=//p' "$entry")"
e2e_expect_eq "the entry's Keywords are the metadata's" "$(xpath keywords/keyword | tr ' ' ';');" \
    "$(sed -n 's/^Keywords=//p' "$entry")"
# What this release's AppStream makes of the file for a software centre must name the
# developer (Debian 12's 0.16 reads only developer_name).
appstreamcli convert "$metainfo" "$E2E_TMP/catalogue.yml" >/dev/null 2>&1
e2e_expect_true "the catalogue data names the developer" \
    eval 'grep -A3 "^Developer" "$E2E_TMP/catalogue.yml" | grep -q "Orvane maintainers"'
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in "${sizes[@]}"; do
    e2e_expect_eq "its icon, ${size} px" "PNG ${size}x${size}" \
        "$(identify -format '%m %wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" 2>&1)"
done
# The scalable icon is the master's rectangles: a real SVG renderer gives the master.
svg=$root/usr/share/icons/hicolor/scalable/apps/$icon.svg
for size in 32 256; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$E2E_TMP/svg-$size.png"
    e2e_expect_eq "the SVG drawn at $size px is the $size px icon" "0" "$(compare -metric AE \
        "$E2E_TMP/svg-$size.png" "$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" \
        null: 2>&1)"
done

e2e_case "manual pages"
for page in orvane orvane-convert; do
    file=$root/usr/share/man/man1/$page.1.gz
    MANWIDTH=80 man --warnings -l "$file" >"$E2E_TMP/$page.txt" 2>"$E2E_TMP/$page.err"
    e2e_expect_eq "man -l $page renders without warnings" "" "$(cat "$E2E_TMP/$page.err")"
    e2e_expect_eq "groff -ww has nothing to say on $page" "" \
        "$(zcat "$file" | groff -ww -man -t -z 2>&1)"
done
# What each page must tell: the sections a user looks for.
for section in "KEYS AND MOUSE" "MESSAGE BOXES" "EXIT STATUS"; do
    e2e_expect_true "orvane(1) has $section" grep -q "^$section" "$E2E_TMP/orvane.txt"
done
for section in OPTIONS "LINE PROTOCOL" "EXIT STATUS"; do
    e2e_expect_true "orvane-convert(1) has $section" grep -q "^$section" "$E2E_TMP/orvane-convert.txt"
done
for status in 0 1 2 3 64 74; do
    e2e_expect_true "orvane-convert(1) explains exit status $status" \
        grep -qE "^       $status +[A-Z]" "$E2E_TMP/orvane-convert.txt"
done

e2e_case "the source package holds the tracked files alone"
# The tree as git holds it, committed in a copy, with a file git does not track beside
# them: the source package built from the copy must hold every tracked file and no other.
top=$(cd "$(dirname "$0")/../.." && pwd)
copy=$E2E_TMP/tree
mkdir -p "$copy"
(cd "$top" && git ls-files -z --cached |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    tar --null -T - -cf -) | tar -xf - -C "$copy"
{ git -C "$copy" init -q && git -C "$copy" add -A &&
    git -C "$copy" -c user.name=check -c user.email=check@localhost commit -qm tree; } ||
    e2e_die "cannot commit the copy of the tree"
echo "TOKEN=not-for-the-package" >"$copy/secret.env"
"$copy/tools/build-deb" --source >"$E2E_TMP/build-source.log" 2>&1 ||
    { tail -20 "$E2E_TMP/build-source.log"; e2e_die "build-deb --source failed"; }
tarball=$(find "$copy/build/deb" -maxdepth 1 -name "orvane_*.tar.*" | head -n 1)
e2e_expect_eq "secret.env, untracked, is not in $(basename "$tarball")" "" \
    "$(tar -tf "$tarball" | grep -F secret.env)"
# What differs, a file a line (dpkg-source leaves git's own files out by design).
e2e_expect_eq "every file in it is a tracked one, and every tracked one is in it" "" \
    "$(comm -3 <(git -C "$copy" ls-files | grep -vE '(^|/)\.git(ignore|attributes|modules)$' | sort) \
        <(tar -tf "$tarball" | grep -v '/$' | cut -d/ -f2- | sort))"

e2e_case "the programs from the package"
e2e_expect_eq "orvane-convert converts" "25.4" "$("$root/usr/bin/orvane-convert" "in to mm" 1)"
e2e_start_x
e2e_launch "$root/usr/bin/orvane"
window=$(e2e_wait_window "Orvane 1.0" 15)
e2e_expect_true "orvane opens its window" test -n "$window"
# The window manager gets every size a task bar draws from a window, not one to scale;
# larger ones come from the icon theme.
e2e_expect_eq "its icon in every size up to 64 px" "$(printf 'Icon (%s x %s)\n' 16 16 22 22 24 24 32 32 \
    48 48 64 64)" \
    "$(xprop -len 2000000 -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -t'(' -k2 -n)"

e2e_finish
