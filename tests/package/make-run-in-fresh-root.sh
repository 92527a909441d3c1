#!/usr/bin/env bash
# make run as a new user meets it: a copy of the tree in a fresh minimal root of the given
# release where only make has been added. With no display, or one that does not answer,
# make run must say so before it installs or builds anything; under xvfb-run it must install what
# building and running needs and none of the test tools, record what it added in
# build/added-packages, build, and start the window.
# Needs root, chroot and mounts; elsewhere it says why and skips.
# Usage: make-run-in-fresh-root.sh <release: bookworm, trixie> [cache dir, default build/<release>]
set -u
suite=$1
here=$(cd "$(dirname "$0")" && pwd)
cache=$(realpath -m "${2:-$here/../../build/$suite}")
source "$here/fresh_root.sh"
fresh_root_require "make run in a fresh $suite root" "$0" "$suite" "$cache"

source "$here/../e2e/harness.sh"
cd "$here/../.." || exit 1
fresh_root_enter "$suite" "$cache"

e2e_case "a clean copy of the tree in the $suite root, and make"
fresh_root_copy_tree /src
installed() { in_root dpkg-query -W -f='${Package} ${db:Status-Status}\n' | awk '$2 == "installed" { print $1 }' | sort; }
e2e_expect_true "apt-get update" root_apt update
e2e_expect_true "make installs" root_apt install --no-install-recommends make
installed >"$E2E_TMP/before"
echo "     $(wc -l <"$E2E_TMP/before") packages"

e2e_case "make run with no display"
start=$SECONDS
in_root sh -c 'cd /src && make run' >"$E2E_TMP/make-run.log" 2>&1
status=$?
sed 's/^/     /' "$E2E_TMP/make-run.log"
e2e_expect_eq "it ends with exit status 2" "2" "$status"
e2e_expect_true "it says the calculator needs a display, at once ($((SECONDS - start)) s)" \
    grep -q "the calculator needs a display" "$E2E_TMP/make-run.log"
e2e_expect_true "its hint installs xvfb" grep -qF "apt install xvfb, then xvfb-run -a make run" \
    "$E2E_TMP/make-run.log"
installed >"$E2E_TMP/after"
e2e_expect_eq "it installed nothing" "" "$(comm -13 "$E2E_TMP/before" "$E2E_TMP/after" | paste -sd' ')"
e2e_expect_true "it built nothing" test ! -e "$FRESH_ROOT/src/build"

e2e_case "make run with a display that does not answer"
# A display number no server has taken (the root shares the machine's abstract sockets).
free=900
while grep -q "@/tmp/.X11-unix/X$free\$" /proc/net/unix || [ -e "/tmp/.X11-unix/X$free" ]; do
    free=$((free + 1))
done
start=$SECONDS
in_root env DISPLAY=":$free" sh -c 'cd /src && make run' >"$E2E_TMP/make-run.log" 2>&1
status=$?
sed 's/^/     /' "$E2E_TMP/make-run.log"
e2e_expect_eq "it ends with exit status 2" "2" "$status"
e2e_expect_true "it says the display does not answer, naming it, at once ($((SECONDS - start)) s)" \
    grep -qF "the X display \":$free\" (DISPLAY) does not answer" "$E2E_TMP/make-run.log"
installed >"$E2E_TMP/after"
e2e_expect_eq "it installed nothing" "" "$(comm -13 "$E2E_TMP/before" "$E2E_TMP/after" | paste -sd' ')"
e2e_expect_true "it built nothing" test ! -e "$FRESH_ROOT/src/build"

e2e_case "make run under xvfb-run"
# The virtual X server the hint names, installed as a user would, before make run.
e2e_expect_true "xvfb and x11-utils install" \
    root_apt install --no-install-recommends xvfb xauth x11-utils
installed >"$E2E_TMP/before"
start=$SECONDS
# make run installs and builds first; the window comes when that is done.
in_root xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
    cd /src && make run >/tmp/make-run.log 2>&1 & make=$!
    window=
    while kill -0 $make 2>/dev/null; do
        window=$(xwininfo -root -tree | awk "/\"Orvane 1.0\"/ { print \$1; exit }")
        [ -n "$window" ] && break
        sleep 1
    done
    [ -n "$window" ] && echo "window shown"
    # make started the program; its window names its process.
    pid=$(xprop -id "$window" _NET_WM_PID | awk "{ print \$3 }")
    kill -TERM "$pid"
    wait $make
    echo "make run exit status $?"' >"$E2E_TMP/window.log" 2>&1
sed 's/^/     /' "$E2E_TMP/window.log"
grep -vE '^\[[0-9]+/[0-9]+\]|^(Get|Selecting|Preparing|Unpacking|Setting up|Processing)|^\(Reading' \
    "$FRESH_ROOT/tmp/make-run.log" | tail -8 | sed 's/^/     /'
installed >"$E2E_TMP/after"
comm -13 "$E2E_TMP/before" "$E2E_TMP/after" >"$E2E_TMP/added"
echo "     ($((SECONDS - start)) s) $(wc -l <"$E2E_TMP/added") packages installed," \
    "$(wc -l <"$E2E_TMP/after") in all"
e2e_expect_true "the window opens" grep -qx "window shown" "$E2E_TMP/window.log"
e2e_expect_true "SIGTERM ends it and make run with status 0" \
    grep -qx "make run exit status 0" "$E2E_TMP/window.log"
# Its package names (the other lines, the machine and apt's runs, have a space).
e2e_expect_eq "build/added-packages lists exactly what it added" \
    "$(cat "$E2E_TMP/added")" "$(grep -v ' ' "$FRESH_ROOT/src/build/added-packages" 2>/dev/null | sort)"
# A test tool may come as a dependency of a Build-Depend (debhelper brings man-db); none
# may be there for its own sake, with nothing installed that depends on it.
tools=$(grep -v -E '^\s*(#|$|\[)' tools/debian-packages.txt | sort -u)
# Every name an installed package Depends or Pre-Depends on (python3:any counts as python3).
# shellcheck disable=SC2020  # both separators become a line feed
in_root dpkg-query -W -f='${Depends}, ${Pre-Depends}\n' | tr ',|' '\n\n' |
    sed 's/^ *//; s/[ :(].*//' | sort -u >"$E2E_TMP/needed"
own=$(sed 's/:.*//' "$E2E_TMP/added" | sort -u | comm -12 - <(echo "$tools") |
    comm -23 - "$E2E_TMP/needed" | paste -sd' ')
echo "     test tools there as dependencies of others:" \
    "$(sed 's/:.*//' "$E2E_TMP/added" | sort -u | comm -12 - <(echo "$tools") | paste -sd' ')"
e2e_expect_eq "no test tool installed for its own sake" "" "$own"

fresh_root_leave
e2e_finish
