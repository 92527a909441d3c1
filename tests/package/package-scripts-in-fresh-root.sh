#!/usr/bin/env bash
# tools/install-deps and tools/remove-build-deps touch only what the tree installed,
# checked in a few minutes: in a fresh minimal root of the given release, a small tree
# (this tree's two scripts and Makefile; a debian/control and a tools/debian-packages.txt
# that name a few small packages, and one no release has). install-deps check runs with
# apt-get install bc beside it, then install-deps test, and with one package named; one
# package it installed is installed again by hand; then build/added-packages gets, in
# turn, the list of another machine and lines it must not trust (*, git, less, libc6,
# bc). make remove-build-deps must refuse those, say what it purges, purge that and
# nothing else, and leave the package list (names, versions, states, automatic or not)
# and /etc/locale.gen as they were, but for what the user installed. Then install-deps
# and remove-build-deps once more as a user with sudo, with an arm64 package named as
# tests/cross/run.sh names them: dpkg's arm64 is added, kept while a package of it the
# user installed is there, and removed with the last of ours once that is gone.
# Needs root, chroot and mounts; elsewhere it says why and skips.
# Usage: package-scripts-in-fresh-root.sh <release: bookworm, trixie> [cache dir, default build/<release>]
set -u
suite=$1
here=$(cd "$(dirname "$0")" && pwd)
cache=$(realpath -m "${2:-$here/../../build/$suite}")
source "$here/fresh_root.sh"
fresh_root_require "install-deps and remove-build-deps in a fresh $suite root" "$0" "$suite" "$cache"

source "$here/../e2e/harness.sh"
cd "$here/../.." || exit 1
fresh_root_enter "$suite" "$cache"

installed() { in_root dpkg-query -W -f='${Package} ${db:Status-Status}\n' | awk '$2 == "installed" { print $1 }' | sort; }
list=$FRESH_ROOT/src/build/added-packages
listed() { grep -v ' ' "$list" 2>/dev/null | sort; }
# The list without the lines of the packages named.
without() { awk -v names="$*" 'BEGIN { n = split(names, a, " "); for (i = 1; i <= n; i++) drop[a[i]] = 1 }
    !($1 in drop)'; }
# A log without dpkg's progress.
shown() {
    grep -vE '^(debconf:|\(Reading database|Selecting|Preparing|Unpacking|Setting up|Removing|Purging|Processing|update-alternatives)' \
        "$1" | sed 's/^/     /'
}
make_remove() { in_root sh -c 'cd /src && make remove-build-deps' >"$E2E_TMP/remove.log" 2>&1; }

e2e_case "a small tree in the $suite root; make, less and locales (de_DE.UTF-8) there before it"
mkdir -p "$FRESH_ROOT/src/tools" "$FRESH_ROOT/src/debian"
cp tools/install-deps tools/remove-build-deps tools/added-packages.sh "$FRESH_ROOT/src/tools/"
cp Makefile "$FRESH_ROOT/src/"
# jq brings two libraries; the Recommends names a package no release has.
cat >"$FRESH_ROOT/src/debian/control" <<'EOF'
Source: fixture
Maintainer: Orvane maintainers <maintainers@example.org>
Build-Depends: jq

Package: fixture
Architecture: all
Depends: ${misc:Depends}, ed
Recommends: orvane-no-such-package
EOF
printf '%s\n' '[check]' locales tree '[test]' pv >"$FRESH_ROOT/src/tools/debian-packages.txt"
od -An -tx1 -N16 /dev/urandom | tr -d ' \n' >"$FRESH_ROOT/etc/machine-id"
e2e_expect_true "apt-get update" root_apt update
e2e_expect_true "make, less and locales install" root_apt install --no-install-recommends make less locales
sed -i 's/^# *de_DE.UTF-8 UTF-8$/de_DE.UTF-8 UTF-8/' "$FRESH_ROOT/etc/locale.gen"
e2e_expect_true "de_DE.UTF-8 is generated" in_root locale-gen
fresh_root_package_list >"$E2E_TMP/before"
installed >"$E2E_TMP/installed-before"
cp "$FRESH_ROOT/etc/locale.gen" "$E2E_TMP/locale.gen-before"
in_root locale -a >"$E2E_TMP/locales-before"
echo "     $(wc -l <"$E2E_TMP/installed-before") packages"
# What apt-get install bc brings here, the user's.
mapfile -t bc_set < <(in_root apt-get -s install bc | awk '$1 == "Inst" { print $2 }')
echo "     apt-get install bc brings: ${bc_set[*]}"

e2e_case "install-deps check, with apt-get install bc run by hand beside it"
start=$SECONDS
in_root sh -c 'cd /src && tools/install-deps check' >"$E2E_TMP/install-deps.log" 2>&1 &
install_deps=$!
e2e_expect_true "apt-get install bc" root_apt -o DPkg::Lock::Timeout=900 install bc
wait $install_deps
status=$?
e2e_expect_eq "install-deps check succeeds ($((SECONDS - start)) s)" 0 $status
shown "$E2E_TMP/install-deps.log"
e2e_expect_true "it leaves out the package the release lacks, saying so" grep -qx \
    "install-deps: this release ($suite) has no package orvane-no-such-package; left out" \
    "$E2E_TMP/install-deps.log"
installed | comm -13 "$E2E_TMP/installed-before" - | without "${bc_set[@]}" >"$E2E_TMP/added"
e2e_expect_eq "build/added-packages lists what it installed ($(wc -l <"$E2E_TMP/added") packages), and not bc" \
    "$(cat "$E2E_TMP/added")" "$(listed)"
e2e_expect_eq "first the machine's id" "machine-id $(cat "$FRESH_ROOT/etc/machine-id")" "$(head -n 1 "$list")"
e2e_expect_eq "and the locale lines it appended, not the one that was there" \
    "locale ps_AF.UTF-8 UTF-8 locale en_US.UTF-8 UTF-8" "$(grep '^locale ' "$list" | paste -sd' ')"
e2e_expect_eq "what it installed is marked automatic but for its dependency packages" \
    "orvane-check-deps orvane-run-deps" \
    "$(comm -23 "$E2E_TMP/added" <(in_root apt-mark showauto | sort) | paste -sd' ')"

e2e_case "install-deps test: the test layer in a run of its own, then one package named"
fresh_root_step /src "install-deps test" tools/install-deps test
installed | comm -13 "$E2E_TMP/installed-before" - | without "${bc_set[@]}" >"$E2E_TMP/added"
e2e_expect_eq "the list has its packages too" "$(cat "$E2E_TMP/added")" "$(listed)"
e2e_expect_eq "and both runs" 2 "$(grep -c '^run ' "$list")"
fresh_root_step /src "install-deps test lzip: one package named" tools/install-deps test lzip
installed | comm -13 "$E2E_TMP/installed-before" - | without "${bc_set[@]}" >"$E2E_TMP/added"
e2e_expect_eq "the list has it too" "$(cat "$E2E_TMP/added")" "$(listed)"
e2e_expect_eq "what the test layer installed before is still wanted: apt autoremove keeps it" "" \
    "$(in_root apt-get -s autoremove | awk '$1 == "Remv" { print $2 }' | paste -sd' ')"

e2e_case "install-deps check once more: quiet, and apt-get is not run"
mkdir -p "$FRESH_ROOT/tmp/stub"
printf '#!/bin/sh\ntouch /tmp/apt-get-ran\nexit 1\n' >"$FRESH_ROOT/tmp/stub/apt-get"
chmod +x "$FRESH_ROOT/tmp/stub/apt-get"
e2e_expect_eq "it prints the one line about the package the release lacks" \
    "install-deps: this release ($suite) has no package orvane-no-such-package; left out" \
    "$(in_root sh -c 'cd /src && PATH=/tmp/stub:$PATH tools/install-deps check' 2>&1)"
e2e_expect_true "apt-get was not run" test ! -e "$FRESH_ROOT/tmp/apt-get-ran"

e2e_case "a package install-deps installed, installed again by hand"
e2e_expect_true "apt-get install libonig5" root_apt install libonig5
e2e_expect_true "it is marked manual now" grep -qx libonig5 <(in_root apt-mark showmanual)

e2e_case "lists from another machine: refused whole, nothing purged"
cp "$list" "$E2E_TMP/list"
other_id=0123456789abcdef0123456789abcdef
for variant in "machine-id $other_id" "machine-id -"; do
    if [ "$variant" = "machine-id -" ]; then
        # A machine without an id: its apt runs are not in this machine's history.
        { echo "$variant"; echo "run $(cat /proc/sys/kernel/random/uuid)"; grep -v ' ' "$E2E_TMP/list"; } >"$list"
    else
        { echo "$variant"; tail -n +2 "$E2E_TMP/list"; } >"$list"
    fi
    fresh_root_package_list >"$E2E_TMP/list-before"
    make_remove
    e2e_expect_eq "$variant: make remove-build-deps fails" 2 $?
    shown "$E2E_TMP/remove.log"
    e2e_expect_true "$variant: it says so" grep -qE "another machine|made elsewhere" "$E2E_TMP/remove.log"
    e2e_expect_true "$variant: the package list is as it was" cmp -s "$E2E_TMP/list-before" <(fresh_root_package_list)
done
cp "$E2E_TMP/list" "$list"

e2e_case "lines that are not the tree's: *, git, less, libc6, bc"
printf '%s\n' '*' git less libc6 bc >>"$list"
installed >"$E2E_TMP/installed-mid"
make_remove
e2e_expect_eq "make remove-build-deps succeeds" 0 $?
shown "$E2E_TMP/remove.log"
for refusal in "'*': not a package name" "git: no apt run" "less: no apt run" "libc6: no apt run" \
    "bc: no apt run"; do
    e2e_expect_true "it refuses ${refusal%%:*}" grep -qF "refused: $refusal" "$E2E_TMP/remove.log"
done
e2e_expect_true "it keeps libonig5, saying why" grep -qF "kept: libonig5: installed by hand" "$E2E_TMP/remove.log"
e2e_expect_eq "it purged what it said it would purge, first" \
    "$(sed -n '/purging the/,$p' "$E2E_TMP/remove.log" | grep '^  ' | tr ' ' '\n' | grep -v '^$' | sort | paste -sd' ')" \
    "$(installed | comm -23 "$E2E_TMP/installed-mid" - | paste -sd' ')"
fresh_root_package_list >"$E2E_TMP/after"
diff <(without libonig5 "${bc_set[@]}" <"$E2E_TMP/before") <(without libonig5 "${bc_set[@]}" <"$E2E_TMP/after") |
    grep '^[<>]' | head -20 | sed 's/^/     /'
e2e_expect_true "the package list is as it was, but for what the user installed" \
    cmp -s <(without libonig5 "${bc_set[@]}" <"$E2E_TMP/before") <(without libonig5 "${bc_set[@]}" <"$E2E_TMP/after")
e2e_expect_eq "bc and libonig5 are there, the user's" "bc manual libonig5 manual" \
    "$(awk '$1 == "bc" || $1 == "libonig5" { print $1, $NF }' "$E2E_TMP/after" | paste -sd' ')"
e2e_expect_true "/etc/locale.gen is as it was" cmp -s "$E2E_TMP/locale.gen-before" "$FRESH_ROOT/etc/locale.gen"
e2e_expect_true "and so are the locales" cmp -s "$E2E_TMP/locales-before" <(in_root locale -a)
e2e_expect_true "build/added-packages is gone" test ! -e "$list"

e2e_case "the same as a user with sudo: install-deps check, and test libgmp10:arm64 as tests/cross/run.sh does"
# Root's own steps go through sudo; apt's history readable by root alone, as with adm.
e2e_expect_true "sudo installs" root_apt install --no-install-recommends sudo
in_root useradd --create-home user
echo 'user ALL=(ALL) NOPASSWD: ALL' >"$FRESH_ROOT/etc/sudoers.d/user"
echo "127.0.1.1 $(hostname)" >>"$FRESH_ROOT/etc/hosts"  # sudo looks its host up
chmod 640 "$FRESH_ROOT/var/log/apt/history.log"
cp -a "$FRESH_ROOT/src" "$FRESH_ROOT/home/user/src"
rm -rf "$FRESH_ROOT/home/user/src/build"
in_root chown -R user:user /home/user/src
fresh_root_package_list >"$E2E_TMP/before"
cp "$FRESH_ROOT/etc/locale.gen" "$E2E_TMP/locale.gen-before"
in_root locale -a >"$E2E_TMP/locales-before"
foreign_before=$(in_root dpkg --print-foreign-architectures)
as_user() {
    chroot "$FRESH_ROOT" env -i PATH=/usr/bin:/bin HOME=/home/user LC_ALL=C.UTF-8 \
        setpriv --reuid=user --regid=user --init-groups sh -c "cd /home/user/src && $1" >"$E2E_TMP/user.log" 2>&1
}
as_user 'tools/install-deps check'
e2e_expect_eq "install-deps check succeeds" 0 $?
shown "$E2E_TMP/user.log"
list=$FRESH_ROOT/home/user/src/build/added-packages
e2e_expect_true "the list is the user's, and names the locale lines" \
    test "$(in_root stat -c %U /home/user/src/build/added-packages)" = user -a "$(grep -c '^locale ' "$list")" -eq 2
e2e_expect_eq "dpkg had no foreign architecture" "" "$foreign_before"
as_user 'tools/install-deps test libgmp10:arm64'
e2e_expect_eq "install-deps test libgmp10:arm64 succeeds" 0 $?
shown "$E2E_TMP/user.log"
e2e_expect_eq "dpkg has arm64 now" arm64 "$(in_root dpkg --print-foreign-architectures)"
e2e_expect_eq "the list names the architecture and what the run installed of it" \
    "architecture arm64 $(in_root dpkg-query -W -f='${Package}:${Architecture}\n' | grep ':arm64$' | sort | paste -sd' ')" \
    "$(grep -e '^architecture ' -e ':arm64$' "$list" | paste -sd' ')"
e2e_expect_true "apt-get install zlib1g:arm64 by hand" root_apt install zlib1g:arm64

e2e_case "make remove-build-deps keeps arm64 while the user's zlib1g:arm64 is there"
as_user 'make remove-build-deps'
e2e_expect_eq "make remove-build-deps succeeds" 0 $?
shown "$E2E_TMP/user.log"
e2e_expect_true "it says it keeps arm64, naming zlib1g:arm64" \
    grep -qE '^remove-build-deps: kept: the architecture arm64, .*zlib1g:arm64' "$E2E_TMP/user.log"
e2e_expect_eq "dpkg still has arm64" arm64 "$(in_root dpkg --print-foreign-architectures)"
e2e_expect_eq "libgmp10:arm64 is purged" "" \
    "$(in_root dpkg-query -W -f='${db:Status-Status}' libgmp10:arm64 2>/dev/null | grep -v not-installed)"
e2e_expect_true "the list keeps the architecture and the libc6:arm64 zlib1g:arm64 needs" \
    test "$(grep -cx -e 'architecture arm64' -e 'libc6:arm64' "$list")" -eq 2
e2e_expect_true "apt-get purge zlib1g:arm64 by hand" root_apt purge zlib1g:arm64
as_user 'make remove-build-deps'
e2e_expect_eq "make remove-build-deps succeeds" 0 $?
shown "$E2E_TMP/user.log"
e2e_expect_eq "dpkg's foreign architectures are as they were" "$foreign_before" \
    "$(in_root dpkg --print-foreign-architectures)"
e2e_expect_true "build/added-packages is gone" test ! -e "$list"
diff "$E2E_TMP/before" <(fresh_root_package_list) | grep '^[<>]' | head -20 | sed 's/^/     /'
e2e_expect_true "the package list is as it was" cmp -s "$E2E_TMP/before" <(fresh_root_package_list)
e2e_expect_true "/etc/locale.gen is as it was" cmp -s "$E2E_TMP/locale.gen-before" "$FRESH_ROOT/etc/locale.gen"
e2e_expect_true "and so are the locales" cmp -s "$E2E_TMP/locales-before" <(in_root locale -a)

echo "     ($SECONDS s in all)"
fresh_root_leave
e2e_finish
