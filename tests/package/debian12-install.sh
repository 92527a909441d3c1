#!/usr/bin/env bash
# The package as a new user meets it: installed with apt into a fresh minimal Debian 12
# root (debootstrap, bookworm), which must pull every dependency; both programs run
# there, the window under xvfb-run; then apt-get purge must leave none of its files.
# Needs root, chroot and mounts; elsewhere it says why and skips.
# The bootstrapped root is kept as a tarball in the cache directory, and so are the
# packages apt downloads, so that reruns are quick; each run starts from a fresh copy.
# Usage: debian12-install.sh <orvane_*.deb> [cache dir, default build/debian12]
set -u
deb=$(realpath "$1")
cache=$(realpath -m "${2:-$(dirname "$0")/../../build/debian12}")

skip() {
    echo "SKIPPED: the install test in a fresh Debian 12 root: $*"
    exit 0
}
[ "$(id -u)" -eq 0 ] || skip "it needs root (chroot, mount)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
chroot / true 2>/dev/null || skip "chroot is not allowed here"
# Mounts in a private mount namespace go away with this script, whatever happens.
if [ -z "${ORVANE_IN_NAMESPACE:-}" ]; then
    unshare --mount --propagation private true 2>/dev/null ||
        skip "no private mount namespace (unshare --mount) here"
    ORVANE_IN_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$deb" "$cache"
fi

source "$(dirname "$0")/../e2e/harness.sh"
seconds() { echo "     ($((SECONDS - $1)) s)"; }

mkdir -p "$cache/archives/partial"
if [ ! -s "$cache/root.tar" ]; then
    e2e_case "debootstrap a minimal Debian 12 root (once; kept in $cache)"
    start=$SECONDS
    rm -rf "$cache/bootstrap"
    # debootstrap's own default mirror, the one a new Debian 12 installation uses.
    debootstrap --variant=minbase bookworm "$cache/bootstrap" \
        >"$cache/debootstrap.log" 2>&1 || { tail -20 "$cache/debootstrap.log"; e2e_die "debootstrap failed"; }
    tar -C "$cache/bootstrap" -cf "$cache/root.tar.part" . && mv "$cache/root.tar.part" "$cache/root.tar"
    rm -rf "$cache/bootstrap"
    seconds $start
fi

root=$cache/run
rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xf "$cache/root.tar" || e2e_die "cannot unpack $cache/root.tar"
mount -t proc proc "$root/proc" || skip "cannot mount /proc in the root"
mount --bind /dev "$root/dev"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
package=/tmp/$(basename "$deb")
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
apt() { in_root apt-get -q -y -o Dpkg::Use-Pty=0 "$@" >>"$E2E_TMP/apt.log" 2>&1; }
apt_failed() { tail -20 "$E2E_TMP/apt.log" >&2; return 1; }

e2e_case "apt-get install ./$(basename "$deb")"
start=$SECONDS
apt update || apt_failed
e2e_expect_true "installs with its dependencies" eval 'apt install "$package" || apt_failed'
seconds $start
e2e_expect_eq "orvane is installed" "install ok installed" \
    "$(in_root dpkg-query -W -f='${Status}' orvane 2>&1)"
for dependency in libqt6widgets6 fonts-wine fonts-dejavu-extra qt6-wayland; do
    e2e_expect_eq "$dependency came with it" "install ok installed" \
        "$(in_root dpkg-query -W -f='${Status}' "$dependency" 2>&1)"
done
e2e_expect_true "the window's font is there" test -s "$root/usr/share/wine/fonts/ms_sans_serif.ttf"

e2e_case "orvane-convert in the root"
e2e_expect_eq "one conversion" "25.4" "$(in_root orvane-convert "in to mm" 1 2>&1)"
e2e_expect_eq "a stream of lines" "$(printf 'ok\t25.4\nok\t98.6\nbad-input')" \
    "$(printf '0\t1\n19\t37\n1\tabc\n' | in_root orvane-convert 2>&1)"

e2e_case "the window in the root, under xvfb-run"
start=$SECONDS
# Only for looking at the window; installed after orvane so they pull none of its needs.
e2e_expect_true "xvfb and x11-utils install" \
    eval 'apt install --no-install-recommends xvfb xauth x11-utils || apt_failed'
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
seconds $start

e2e_case "apt-get purge orvane"
in_root dpkg-query -L orvane >"$E2E_TMP/files" 2>&1
e2e_expect_true "purges" eval 'apt purge orvane || apt_failed'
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

umount "$root/var/cache/apt/archives" "$root/dev" "$root/proc"
[ "$E2E_FAILURES" -eq 0 ] && rm -rf "$root"
e2e_finish
