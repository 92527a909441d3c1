#!/usr/bin/env bash
# autopkgtest: the tests of debian/tests/control run against the installed package in a
# fresh root of the given release (autopkgtest-virt-chroot on a root unpacked anew from
# the cached tarball), the test source unpacked from the source package make deb built.
# Needs root, chroot, mounts and autopkgtest; elsewhere it says why and skips.
# Usage: autopkgtest.sh <orvane_*.deb> <release: bookworm, trixie> [cache dir, default build/<release>]
set -u
deb=$(realpath "$1")
suite=$2
here=$(cd "$(dirname "$0")" && pwd)
cache=$(realpath -m "${3:-$here/../../build/$suite}")
source "$here/fresh_root.sh"
fresh_root_require "autopkgtest in a fresh $suite root" "$0" "$deb" "$suite" "$cache"
command -v autopkgtest >/dev/null ||
    fresh_root_skip "autopkgtest" "autopkgtest is not installed (make deps installs it)"

source "$here/../e2e/harness.sh"
dsc=$(find "$(dirname "$deb")" -maxdepth 1 -name "*.dsc" | head -n 1)
[ -n "$dsc" ] || e2e_die "no source package beside $deb (make deb builds one)"
dpkg-source -x "$dsc" "$E2E_TMP/src" >/dev/null 2>&1 || e2e_die "cannot unpack $dsc"
fresh_root_enter "$suite" "$cache"

e2e_case "autopkgtest, $suite root: $(grep -h '^Tests:' "$E2E_TMP/src/debian/tests/control" | cut -d' ' -f2- | paste -sd' ')"
start=$SECONDS
autopkgtest --output-dir "$E2E_TMP/out" "$deb" "$E2E_TMP/src" -- chroot "$FRESH_ROOT" \
    >"$E2E_TMP/autopkgtest.log" 2>&1
status=$?
# Each test's own output, then autopkgtest's summary.
grep -hE '^(orvane-convert|window shown|FAIL)' "$E2E_TMP/out"/*-stdout 2>/dev/null | sed 's/^/     /'
[ $status -eq 0 ] || tail -40 "$E2E_TMP/autopkgtest.log" | sed 's/^/     /'
sed 's/^/     summary: /' "$E2E_TMP/out/summary" 2>/dev/null
echo "     ($((SECONDS - start)) s)"
e2e_expect_eq "autopkgtest passes (exit status 0)" "0" "$status"
for test in convert window; do
    e2e_expect_true "$test passes" grep -qE "^$test +PASS" "$E2E_TMP/out/summary"
done

fresh_root_leave
e2e_finish
