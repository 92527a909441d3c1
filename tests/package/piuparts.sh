#!/usr/bin/env bash
# piuparts: the package installed with its dependencies into a fresh root of the given
# release (the cached root tarball of the other fresh-root checks), then removed and
# purged, with piuparts' own checks that nothing is left behind or broken.
# Needs root, chroot, mounts and piuparts; elsewhere it says why and skips.
# Usage: piuparts.sh <orvane_*.deb> <release: bookworm, trixie> [cache dir, default build/<release>]
set -u
deb=$(realpath "$1")
suite=$2
here=$(cd "$(dirname "$0")" && pwd)
cache=$(realpath -m "${3:-$here/../../build/$suite}")
source "$here/fresh_root.sh"
fresh_root_require "piuparts in a fresh $suite root" "$0" "$deb" "$suite" "$cache"
command -v piuparts >/dev/null || fresh_root_skip "piuparts" "piuparts is not installed (make deps installs it)"

source "$here/../e2e/harness.sh"
fresh_root_tarball "$suite" "$cache"

e2e_case "piuparts --no-upgrade-test, $suite"
start=$SECONDS
# The root's own sources (debootstrap's mirror for that release); piuparts' work
# directory beside the cache, so that its mounts and files stay out of /tmp.
mkdir -p "$cache/piuparts"
piuparts --no-upgrade-test --distribution "$suite" --keep-sources-list \
    --basetgz "$FRESH_ROOT_TARBALL" --tmpdir "$cache/piuparts" "$deb" >"$cache/piuparts.log" 2>&1
status=$?
# Its verdicts here; the whole log stays in the cache directory.
grep -E ' (ERROR|WARNING|FAIL|PASS): ' "$cache/piuparts.log" | tail -30 | sed 's/^/     /'
[ $status -eq 0 ] || tail -60 "$cache/piuparts.log" | sed 's/^/     /'
echo "     (the whole log: $cache/piuparts.log)"
echo "     ($((SECONDS - start)) s)"
e2e_expect_eq "piuparts passes (exit status 0)" "0" "$status"
e2e_expect_true "it installed and purged the package" \
    grep -q "PASS: Installation and purging test" "$cache/piuparts.log"

e2e_finish
