#!/usr/bin/env bash
# The package built the way Debian's builders build it: in a fresh minimal root of the
# given release, apt-get build-dep ./ installs the Build-Depends of debian/control and
# nothing else, then dpkg-buildpackage builds the source and binary packages. A package
# the build needs but debian/control does not name makes this fail.
# Needs root, chroot and mounts; elsewhere it says why and skips.
# Usage: build-in-clean-root.sh <release: bookworm, trixie> [cache dir, default build/<release>]
set -u
suite=$1
here=$(cd "$(dirname "$0")" && pwd)
cache=$(realpath -m "${2:-$here/../../build/$suite}")
source "$here/fresh_root.sh"
fresh_root_require "the build in a clean $suite root" "$0" "$suite" "$cache"

source "$here/../e2e/harness.sh"
cd "$here/../.." || exit 1
version=$(dpkg-parsechangelog -S Version)
fresh_root_enter "$suite" "$cache"

e2e_case "the tree, copied into the clean $suite root"
src=/src/orvane-$version
fresh_root_copy_tree "$src"
e2e_expect_true "copied" test -s "$FRESH_ROOT$src/debian/control"

step() { fresh_root_step "$src" "$@"; }
count() { in_root dpkg-query -W -f='${Status}\n' | grep -c ' installed$'; }

e2e_case "apt-get build-dep ./"
before=$(count)
step "apt-get update" apt-get -q update
step "the Build-Depends install, without what they recommend" \
    apt-get -q -y --no-install-recommends build-dep ./
echo "     $before packages in the fresh root, $(count) with the Build-Depends"

e2e_case "dpkg-buildpackage with nothing else installed"
step "dpkg-buildpackage builds the source and binary packages" \
    "DEB_BUILD_OPTIONS='noddebs parallel=$(nproc)' dpkg-buildpackage --build=source,binary --no-sign"
deb=orvane_${version}_$(in_root dpkg --print-architecture).deb
built=$FRESH_ROOT/src/$deb
e2e_expect_true "it made the .deb and the .dsc" \
    test -s "$built" -a -s "$FRESH_ROOT/src/orvane_$version.dsc"
# The same files as the package make deb builds on this machine.
if [ -s "build/deb/$deb" ] && [ -s "$built" ]; then
    e2e_expect_eq "it holds the same files as make deb's" \
        "$(dpkg-deb -c "build/deb/$deb" | awk '{ print $1, $6 }' | sort)" \
        "$(dpkg-deb -c "$built" | awk '{ print $1, $6 }' | sort)"
fi

fresh_root_leave
e2e_finish
