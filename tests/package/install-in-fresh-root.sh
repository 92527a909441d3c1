#!/usr/bin/env bash
# The package as a new user meets it: installed with apt into a fresh minimal Debian root
# of the given release (debootstrap), which must pull every dependency; both programs
# run there, the window under xvfb-run, in the design face where the release has it and
# in the scalable face, saying so, where not; then apt-get purge must leave none of its
# files.
# Needs root, chroot and mounts; elsewhere it says why and skips.
# Usage: install-in-fresh-root.sh <orvane_*.deb> <release: bookworm, trixie, testing> [cache dir,
#        default build/<release>]
set -u
deb=$(realpath "$1")
suite=$2
cache=$(realpath -m "${3:-$(dirname "$0")/../../build/$suite}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/fresh_root.sh"
fresh_root_require "the install test in a fresh $suite root" "$0" "$deb" "$suite" "$cache"

source "$here/../e2e/harness.sh"
seconds() { echo "     ($((SECONDS - $1)) s)"; }

fresh_root_enter "$suite" "$cache"
root=$FRESH_ROOT
cp "$deb" "$root/tmp/"
package=/tmp/$(basename "$deb")
apt() { root_apt "$@"; }
e2e_case "apt-get install ./$(basename "$deb")"
start=$SECONDS
apt update
e2e_expect_true "installs with its dependencies" apt install "$package"
seconds $start
e2e_expect_eq "orvane is installed" "install ok installed" \
    "$(in_root dpkg-query -W -f='${Status}' orvane 2>&1)"
# The design face comes with it where the release has fonts-wine (a recommendation,
# which apt installs); where not (Debian testing today) the window says what it uses.
dependencies=('libqt6widgets6*' fonts-dejavu-extra qt6-wayland)
design_face=0
if in_root env LC_ALL=C apt-cache policy fonts-wine 2>/dev/null | grep -q '^  Candidate: [^(]'; then
    design_face=1
    dependencies+=(fonts-wine)
fi
# Debian 13 names the Qt libraries with a "t64" suffix.
for dependency in "${dependencies[@]}"; do
    e2e_expect_true "$dependency came with it" eval \
        'in_root dpkg-query -W -f="\${Status}\n" "$dependency" 2>&1 | grep -qx "install ok installed"'
done
if [ $design_face -eq 1 ]; then
    e2e_expect_true "the design face is there" test -s "$root/usr/share/wine/fonts/ms_sans_serif.ttf"
else
    echo "     $suite has no fonts-wine: the window uses the scalable face"
fi

e2e_case "orvane-convert in the root"
e2e_expect_eq "one conversion" "25.4" "$(in_root orvane-convert "in to mm" 1 2>&1)"
e2e_expect_eq "a stream of lines" "$(printf 'ok\t25.4\nok\t98.6\nbad-input')" \
    "$(printf '0\t1\n19\t37\n1\tabc\n' | in_root orvane-convert 2>&1)"

e2e_case "the window in the root, under xvfb-run"
start=$SECONDS
# Only for looking at the window; installed after orvane so they pull none of its needs.
e2e_expect_true "xvfb and x11-utils install" \
    apt install --no-install-recommends xvfb xauth x11-utils
in_root xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    orvane & app=$!
    for i in $(seq 1 150); do
        xwininfo -root -tree | grep -q "\"Orvane 1.0\"" && break
        sleep 0.1
    done
    xwininfo -root -tree | grep -q "\"Orvane 1.0\"" && echo "window shown"
    kill -TERM $app
    wait $app
    echo "exit status $?"' >"$E2E_TMP/window.log" 2>&1
sed 's/^/     /' "$E2E_TMP/window.log"
e2e_expect_true "orvane opens its window" grep -qx "window shown" "$E2E_TMP/window.log"
e2e_expect_true "and ends with exit status 0 on SIGTERM" grep -qx "exit status 0" "$E2E_TMP/window.log"
missing='orvane: the font "MS Sans Serif" is missing (Debian package fonts-wine); the window uses DejaVu Sans Condensed instead'
if [ $design_face -eq 1 ]; then
    e2e_expect_true "nothing said of a missing face" eval '! grep -qF "MS Sans Serif" "$E2E_TMP/window.log"'
else
    e2e_expect_true "it says which face it uses instead" grep -qxF "$missing" "$E2E_TMP/window.log"
fi
seconds $start

e2e_case "apt-get purge orvane"
in_root dpkg-query -L orvane >"$E2E_TMP/files" 2>&1
e2e_expect_true "purges" apt purge orvane
e2e_expect_eq "dpkg knows it no more" "" \
    "$(in_root dpkg-query -W -f='${Status}' orvane 2>/dev/null)"
left=()
while IFS= read -r path; do
    case $path in /*) ;; *) continue ;; esac
    [ "$path" = "/." ] && continue
    if [ -d "$root$path" ] && [ ! -L "$root$path" ]; then
        # A directory may stay only while another package still owns it.
        in_root dpkg-query -S "$path" >/dev/null 2>&1 || left+=("$path")
    elif [ -e "$root$path" ] || [ -L "$root$path" ]; then
        left+=("$path")
    fi
done <"$E2E_TMP/files"
e2e_expect_eq "none of its $(grep -c '^/' "$E2E_TMP/files") paths is left" "" "${left[*]}"

fresh_root_leave
e2e_finish
