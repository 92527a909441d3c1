#!/usr/bin/env bash
# A build that can be taken back: in a fresh minimal root of the given release where only
# make has been added, make deb installs what building needs and builds the package, and
# make remove-build-deps then leaves the package list (names, versions, states, automatic
# or not) exactly as it was. Then the way the README goes: what building needs installed
# again, the package installed, and make remove-build-deps keeps what the package needs
# until the package is purged. Prints how many packages make deb added, their installed size, and
# how long it all took.
# Needs root, chroot and mounts; elsewhere it says why and skips.
# Usage: remove-build-deps-in-fresh-root.sh <release: bookworm, trixie> [cache dir, default build/<release>]
set -u
suite=$1
here=$(cd "$(dirname "$0")" && pwd)
cache=$(realpath -m "${2:-$here/../../build/$suite}")
source "$here/fresh_root.sh"
fresh_root_require "make deb and make remove-build-deps in a fresh $suite root" "$0" "$suite" "$cache"

source "$here/../e2e/harness.sh"
cd "$here/../.." || exit 1
fresh_root_enter "$suite" "$cache"

installed() { in_root dpkg-query -W -f='${Package} ${db:Status-Status}\n' | awk '$2 == "installed" { print $1 }' | sort; }
# The package names build/added-packages holds (its other lines have a space).
listed() { grep -v ' ' "$FRESH_ROOT/src/build/added-packages" 2>/dev/null | sort; }

e2e_case "a clean copy of the tree in the $suite root, and make"
fresh_root_copy_tree /src
e2e_expect_true "apt-get update" root_apt update
e2e_expect_true "make installs" root_apt install --no-install-recommends make
fresh_root_package_list >"$E2E_TMP/before"
installed >"$E2E_TMP/installed-before"
echo "     $(wc -l <"$E2E_TMP/installed-before") packages"

deb=orvane_1.0_$(dpkg --print-architecture).deb

e2e_case "make deb"
fresh_root_step /src "make deb" make deb
e2e_expect_true "it built the package" test -s "$FRESH_ROOT/src/build/deb/$deb"
installed >"$E2E_TMP/installed-after"
comm -13 "$E2E_TMP/installed-before" "$E2E_TMP/installed-after" >"$E2E_TMP/added"
# dpkg's Installed-Size is in KiB.
size=$(in_root dpkg-query -W -f='${Package} ${Installed-Size}\n' |
    awk 'NR == FNR { added[$1] = 1; next } $1 in added { kib += $2 } END { printf "%d", kib / 1024 }' \
        "$E2E_TMP/added" -)
echo "     make deb added $(wc -l <"$E2E_TMP/added") packages, $size MiB installed"
e2e_expect_eq "build/added-packages lists exactly what it added" "$(cat "$E2E_TMP/added")" "$(listed)"

e2e_case "make remove-build-deps"
fresh_root_step /src "make remove-build-deps" make remove-build-deps
fresh_root_package_list >"$E2E_TMP/after"
diff "$E2E_TMP/before" "$E2E_TMP/after" | grep '^[<>]' | head -20 | sed 's/^/     /'
e2e_expect_true "the package list is as it was before make deb" \
    cmp -s "$E2E_TMP/before" "$E2E_TMP/after"
e2e_expect_true "build/added-packages is gone" test ! -e "$FRESH_ROOT/src/build/added-packages"

e2e_case "the package installed in between"
fresh_root_step /src "tools/install-deps run" tools/install-deps run
installed >"$E2E_TMP/installed-before"
e2e_expect_true "the package installs" \
    root_apt install --no-install-recommends "./src/build/deb/$deb"
e2e_expect_eq "with nothing else: the rest is there already" "orvane" \
    "$(installed | comm -13 "$E2E_TMP/installed-before" - | paste -sd' ')"
fresh_root_step /src "make remove-build-deps" make remove-build-deps
e2e_expect_eq "orvane-convert 14 1 still works" "4.5359237" "$(in_root orvane-convert 14 1)"
kept=$(listed | wc -l)
e2e_expect_true "what it needs stays listed ($kept packages)" test "${kept:-0}" -gt 0
e2e_expect_true "the package purges" root_apt purge orvane
fresh_root_step /src "make remove-build-deps" make remove-build-deps
fresh_root_package_list >"$E2E_TMP/after"
diff "$E2E_TMP/before" "$E2E_TMP/after" | grep '^[<>]' | head -20 | sed 's/^/     /'
e2e_expect_true "the package list is as it was before make deb" \
    cmp -s "$E2E_TMP/before" "$E2E_TMP/after"

echo "     ($((SECONDS / 60)) minutes in all)"
fresh_root_leave
e2e_finish
