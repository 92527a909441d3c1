#!/usr/bin/env bash
# The tree built and tested in a fresh minimal Debian root of another release than the
# machine's (CI runs on Debian 12; this gives it Debian 13 and Qt 6.8): debian/control's
# packages and the few test tools the tests below use, installed by tools/install-deps;
# the release preset built with Qt API
# deprecated up to 6.8 an error and without the benchmarks, then the core and window
# tests (offscreen) and the batch front end's contract; then the accessibility check, so
# that the release's own screen reader (Orca 48 on Debian 13, 51 on testing today) hears
# the build against its own Qt.
# Needs root, chroot and mounts; elsewhere it says why and skips.
# Usage: build-in-fresh-root.sh <release: trixie, bookworm, testing> [cache dir, default
#        build/<release>]
set -u
suite=$1
here=$(cd "$(dirname "$0")" && pwd)
cache=$(realpath -m "${2:-$here/../../build/$suite}")
source "$here/fresh_root.sh"
fresh_root_require "the build in a fresh $suite root" "$0" "$suite" "$cache"

source "$here/../e2e/harness.sh"
cd "$here/../.." || exit 1
fresh_root_enter "$suite" "$cache"

e2e_case "the tree, copied into the $suite root"
fresh_root_copy_tree /src
e2e_expect_true "copied" test -s "$FRESH_ROOT/src/CMakeLists.txt"

step() { fresh_root_step /src "$@"; }

e2e_case "build packages"
# The Build-Depends and runtime packages of debian/control, and of the test tools only
# those the core and window tests use.
step "tools/install-deps installs them" tools/install-deps test libgtest-dev libmpfr-dev python3 \
    locales fontconfig
in_root dpkg-query -W -f='     ${Package} ${Version}\n' qt6-base-dev g++ cmake

e2e_case "release build, deprecated Qt API an error"
step "cmake --preset release" cmake --preset release -DORVANE_BENCH=OFF -DORVANE_STRICT_QT_API=ON
step "it builds" cmake --build --preset release -j "$(nproc)"

e2e_case "core and window tests, the batch front end's contract"
step "ctest -L 'core|ui'" tools/run-ctest "'$suite root'" -- --preset release -j "$(nproc)" \
    --label-regex "'core|ui'"
grep -E 'tests passed|tests failed' "$E2E_TMP/step.log" | sed 's/^/     /'

e2e_case "the accessibility check: the release's screen reader, the build against its Qt"
# What the check and its session need: the X server and window manager, xdotool and
# xclip, ImageMagick (the harness's), the session bus, the AT-SPI bus and its client,
# Orca with speech into a null audio device.
step "tools/install-deps installs them" tools/install-deps test xvfb xauth openbox xdotool \
    xclip x11-utils imagemagick dbus-daemon dbus-bin at-spi2-core python3-pyatspi orca \
    speech-dispatcher espeak-ng procps
in_root dpkg-query -W -f='     ${Package} ${Version}\n' orca at-spi2-core python3-pyatspi
step "ctest -R e2e_accessibility" ctest --preset release -V -R e2e_accessibility
grep -E '^[0-9]+: (ok|FAIL|---|NOT RUN)|tests passed|tests failed' "$E2E_TMP/step.log" | sed 's/^/     /'
# What the root's runs left out (the design face, where the release has no fonts-wine)
# joins this machine's list of checks that did not run.
fresh_root_not_run /src "in the $suite root"

fresh_root_leave
e2e_finish
