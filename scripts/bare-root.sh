#!/usr/bin/env bash
# A bare Debian root, made from Debian's archive, and commands run inside it as on a booted
# system: what CI uses to prove that the project's own files install everything it needs.
#
#   scripts/bare-root.sh make RELEASE DIR [PACKAGE ...]   bookworm or trixie (or 12, 13)
#   scripts/bare-root.sh run DIR COMMAND [ARG ...]         as root, in fresh namespaces
#
# GD_DEBIAN_MIRROR names another mirror of Debian's archive (its security archive is the same
# address with "-security" appended).
#
# `run` gives the root its own /proc, /dev/shm, /tmp and /run, the X11 and ICE socket folders a
# booted system makes, and a clean environment (that keeps GD_DEBIAN_MIRROR, for roots made
# inside); every process it starts ends with it. It runs inside such a root too.
set -euo pipefail

die() {
  echo "bare-root: $*" >&2
  exit 2
}

release_name() {
  case "$1" in
    12 | bookworm) echo bookworm ;;
    13 | trixie) echo trixie ;;
    *) die "knows Debian 12 (bookworm) and 13 (trixie), not '$1'" ;;
  esac
}

make_root() {
  local release dir
  release=$(release_name "$1")
  dir=$2
  shift 2
  command -v mmdebstrap >/dev/null || die "needs mmdebstrap (apt-get install mmdebstrap)"
  local include=()
  if (($#)); then
    local IFS=,
    include=("--include=$*")
    unset IFS
  fi
  local mirror=${GD_DEBIAN_MIRROR:-http://deb.debian.org/debian}
  rm -rf "$dir"
  mmdebstrap --variant=apt --quiet "${include[@]}" "$release" "$dir" \
    "deb $mirror $release main" "deb $mirror $release-updates main" \
    "deb $mirror-security $release-security main"
  # Name resolution for apt inside, as on the machine itself.
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
}

run_in_root() {
  local dir
  dir=$(realpath "$1")
  shift
  [ -x "$dir/bin/sh" ] || die "$dir is not a root made by '$0 make'"
  # The inner script runs in new mount and PID namespaces: mounts and processes end with it.
  exec unshare --mount --pid --fork --kill-child -- bash -euo pipefail -c '
    dir=$1
    shift
    mount --make-rprivate /
    # The root a mount of its own, so that inside it "/" is a mount point: unshare and mount
    # there need one to run this script again, for a root inside the root.
    mount --rbind "$dir" "$dir"
    mount -t proc proc "$dir/proc"
    mount --rbind /dev "$dir/dev"
    mount --make-rslave "$dir/dev"
    mount --rbind /sys "$dir/sys"
    mount --make-rslave "$dir/sys"
    mount -t tmpfs -o mode=1777,size=50% tmpfs "$dir/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$dir/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$dir/run"
    install -d -m 1777 "$dir/tmp/.X11-unix" "$dir/tmp/.ICE-unix"
    exec chroot "$dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" \
      GD_TEST_JOBS="${GD_TEST_JOBS:-}" GD_TEST_SKIP="${GD_TEST_SKIP:-}" \
      GD_DEBIAN_MIRROR="${GD_DEBIAN_MIRROR:-}" \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
  ' bare-root "$dir" "$@"
}

case "${1:-}" in
  make)
    (($# >= 3)) || die "usage: $0 make RELEASE DIR [PACKAGE ...]"
    shift
    make_root "$@"
    ;;
  run)
    (($# >= 3)) || die "usage: $0 run DIR COMMAND [ARG ...]"
    shift
    run_in_root "$@"
    ;;
  *) die "usage: $0 make RELEASE DIR [PACKAGE ...] | run DIR COMMAND [ARG ...]" ;;
esac
