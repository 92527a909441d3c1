# shellcheck shell=bash
# Shared by the scripts that use a fresh minimal Debian root: made once with debootstrap
# from Debian's default mirror and kept as a gzipped tarball (the form piuparts takes as
# its base), unpacked anew for every run, with apt's downloads kept beside it so that
# reruns skip them. Sourced before the e2e harness.
# Needs root (through sudo for a user), chroot and mounts; where they are missing, the
# caller's check is recorded as not run (tools/not-run.sh).

# shellcheck source=tools/not-run.sh
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/not-run.sh"

# fresh_root_skip WHAT REASON: records why a check cannot run here and ends the script.
fresh_root_skip() {
    not_run "$1" "$2"
    exit 0
}

# fresh_root_require WHAT SCRIPT ARGS... CACHE: records the check as not run where a
# root cannot be used; otherwise re-runs the script as root (through sudo for a user) in
# a private mount namespace, so that its mounts go away with it.
fresh_root_require() {
    local what=$1
    shift
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null ||
            fresh_root_skip "$what" "it needs root (chroot, mount), and sudo is not installed"
        # Asks for the password where sudo wants one and there is a terminal to ask on.
        sudo -n true 2>/dev/null || sudo -v ||
            fresh_root_skip "$what" "it needs root (chroot, mount), and sudo did not allow it"
        fresh_root_as_root "$@"
    fi
    command -v debootstrap >/dev/null || fresh_root_skip "$what" "debootstrap is not installed"
    chroot / true 2>/dev/null || fresh_root_skip "$what" "chroot is not allowed here"
    if [ -z "${ORVANE_IN_NAMESPACE:-}" ]; then
        unshare --mount --propagation private true 2>/dev/null ||
            fresh_root_skip "$what" "no private mount namespace (unshare --mount) here"
        ORVANE_IN_NAMESPACE=1 exec unshare --mount --propagation private "$@"
    fi
}

# fresh_root_as_root SCRIPT ARGS... CACHE: the script run again through sudo, with
# nothing of the user's environment but where the checks that did not run are listed;
# ends with its status. What root leaves in the cache becomes the user's again, so that
# make clean still removes it (device nodes of a root kept after a failure stay root's:
# the user may still unlink them).
fresh_root_as_root() {
    local cache=${*: -1} status
    mkdir -p "$cache" "$(dirname "$ORVANE_NOT_RUN")"
    touch "$ORVANE_NOT_RUN"   # appended to by root, kept the user's
    sudo env ORVANE_NOT_RUN="$ORVANE_NOT_RUN" "$@"
    status=$?
    sudo find "$cache" -xdev ! -type b ! -type c ! -user "$(id -u)" \
        -exec chown -h "$(id -u):$(id -g)" {} +
    exit "$status"
}

# fresh_root_accept_expiry ROOT: where the release's Release file carries a Valid-Until
# date (testing and unstable do; a stable release's main archive does not), apt in ROOT,
# and in ROOT alone, accepts one past that date: the testing archive reachable here is a
# snapshot whose date has passed. debootstrap itself does not check the date.
fresh_root_accept_expiry() {
    local root=$1
    grep -qs '^Valid-Until:' "$root"/var/lib/apt/lists/*_Release || return 0
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/90orvane-snapshot"
}

# fresh_root_tarball SUITE CACHE: makes the cached root of the Debian release SUITE in
# CACHE if it is not there yet. Sets FRESH_ROOT_TARBALL.
fresh_root_tarball() {
    local suite=$1 cache=$2 start=$SECONDS
    mkdir -p "$cache/archives/partial"
    # shellcheck disable=SC2034  # read by the scripts that source this file
    FRESH_ROOT_TARBALL=$cache/root.tgz
    # A cache of the earlier, uncompressed form is compressed rather than made again.
    if [ ! -s "$cache/root.tgz" ] && [ -s "$cache/root.tar" ]; then
        gzip -1 <"$cache/root.tar" >"$cache/root.tgz.part" && mv "$cache/root.tgz.part" "$cache/root.tgz" &&
            rm -f "$cache/root.tar"
    fi
    if [ ! -s "$cache/root.tgz" ]; then
        e2e_case "debootstrap a minimal Debian root, $suite (once; kept in $cache)"
        rm -rf "$cache/bootstrap"
        debootstrap --variant=minbase "$suite" "$cache/bootstrap" >"$cache/debootstrap.log" 2>&1 ||
            { tail -20 "$cache/debootstrap.log"; e2e_die "debootstrap failed"; }
        fresh_root_accept_expiry "$cache/bootstrap"
        tar -C "$cache/bootstrap" -czf "$cache/root.tgz.part" . &&
            mv "$cache/root.tgz.part" "$cache/root.tgz"
        rm -rf "$cache/bootstrap"
        echo "     ($((SECONDS - start)) s)"
    fi
}

# fresh_root_enter SUITE CACHE: a fresh root of the Debian release SUITE at
# CACHE/run-<script> (one per script, so that two checks may run side by side), with /proc, /dev and apt's download cache mounted. Sets FRESH_ROOT.
fresh_root_enter() {
    local suite=$1 cache=$2
    fresh_root_tarball "$suite" "$cache"
    FRESH_ROOT=$cache/run-$(basename "$0" .sh)
    rm -rf --one-file-system "$FRESH_ROOT"
    mkdir -p "$FRESH_ROOT"
    tar -C "$FRESH_ROOT" -xzf "$cache/root.tgz" || e2e_die "cannot unpack $cache/root.tgz"
    mount -t proc proc "$FRESH_ROOT/proc" || fresh_root_skip "the $suite root" "cannot mount /proc"
    mount --bind /dev "$FRESH_ROOT/dev"
    mount --bind /dev/pts "$FRESH_ROOT/dev/pts"   # terminals, for the tests that need one
    mount -t tmpfs tmpfs "$FRESH_ROOT/dev/shm"
    mount --bind "$cache/archives" "$FRESH_ROOT/var/cache/apt/archives"
    cp /etc/resolv.conf "$FRESH_ROOT/etc/resolv.conf"
    # apt must keep what it downloads, for the next run.
    rm -f "$FRESH_ROOT/etc/apt/apt.conf.d/docker-clean"
}

# fresh_root_leave: unmounts; the root itself is removed when nothing failed.
fresh_root_leave() {
    # A server that xvfb-run stopped may take a moment to end; its /dev is still open.
    local p busy
    for _ in $(seq 1 100); do
        busy=0
        for p in /proc/[0-9]*; do
            [ "$(readlink "$p/root" 2>/dev/null)" = "$FRESH_ROOT" ] && { busy=1; break; }
        done
        [ $busy -eq 0 ] && break
        sleep 0.1
    done
    umount "$FRESH_ROOT/var/cache/apt/archives" "$FRESH_ROOT/dev/shm" "$FRESH_ROOT/dev/pts" \
        "$FRESH_ROOT/dev" "$FRESH_ROOT/proc"
    # Never through a mount that is still there (the bound /dev is the machine's own).
    if grep -q " $FRESH_ROOT/" /proc/self/mounts; then
        echo "     $FRESH_ROOT kept: something is still mounted in it"
    elif [ "$E2E_FAILURES" -eq 0 ]; then
        rm -rf --one-file-system "$FRESH_ROOT"
    fi
}

# fresh_root_not_run DIR WHERE: what did not run in the root's tree at DIR, recorded here
# too, as in WHERE.
fresh_root_not_run() {
    local kind check reason list=$FRESH_ROOT$1/build/not-run
    [ -s "$list" ] || return 0
    while IFS=$'\t' read -r kind check reason; do
        if [ "$kind" = n/a ]; then
            not_applicable "$2: $check" "$reason"
        else
            not_run "$2: $check" "$reason"
        fi
    done <"$list"
}

in_root() {
    chroot "$FRESH_ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
# Every package dpkg knows of in the root, config files left behind included: name,
# version, state and whether apt counts it as installed automatically.
fresh_root_package_list() {
    awk 'NR == FNR { auto[$1] = 1; next } { print $0, ($1 in auto) ? "auto" : "manual" }' \
        <(in_root apt-mark showauto) \
        <(in_root dpkg-query -W -f='${Package} ${Version} ${db:Status-Abbrev}\n') | sort
}
# apt-get in the root, its output kept in the log and shown when it fails.
root_apt() { in_root apt-get -q -y -o Dpkg::Use-Pty=0 "$@" >>"$E2E_TMP/apt.log" 2>&1 || {
    tail -20 "$E2E_TMP/apt.log" >&2
    return 1
}; }

# fresh_root_copy_tree DIR: every file git tracks, as it stands in the working tree
# (nothing built, nothing untracked), copied to DIR in the root. Run from the tree's top.
fresh_root_copy_tree() {
    mkdir -p "$FRESH_ROOT$1"
    git ls-files -z --cached |
        while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
        tar --null -T - -cf - | tar -xf - -C "$FRESH_ROOT$1"
}

# fresh_root_step DIR WHAT COMMAND...: COMMAND run in the root from DIR, its log kept in
# $E2E_TMP/step.log and shown when it fails.
fresh_root_step() {
    local dir=$1 what=$2 start=$SECONDS
    shift 2
    if in_root sh -c "cd $dir && $*" >"$E2E_TMP/step.log" 2>&1; then
        echo "ok   $what ($((SECONDS - start)) s)"
    else
        tail -40 "$E2E_TMP/step.log" | sed 's/^/     /'
        e2e_fail "$what"
    fi
}
