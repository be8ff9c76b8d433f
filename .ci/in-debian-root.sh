#!/usr/bin/env bash
# Runs a command of the project (by default the README's test command) for the commit checked
# out here in a Debian root of another release, as a new machine of that release meets it:
#   .ci/in-debian-root.sh RELEASE [COMMAND [ARGS]]   e.g. `.ci/in-debian-root.sh trixie ./test.sh`
# The root (a minimal debootstrap from the machine's own Debian mirror, with git) is made once
# and kept under ${XDG_CACHE_HOME:-~/.cache}/intro/roots/RELEASE, with the packages the test
# command installs in it and its own ~/.cache/intro (the libraries built for WebAssembly and
# Windows, the wine prefix). The project in it is a fresh clone of this commit on every run, and
# the command runs there as root in private mount and process namespaces, with a clean
# environment: whatever it starts ends with it. Run as root.
set -euo pipefail
release="${1:?usage: .ci/in-debian-root.sh RELEASE [COMMAND [ARGS]]}"
shift
(($# > 0)) || set -- ./test.sh
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
roots="${XDG_CACHE_HOME:-$HOME/.cache}/intro/roots"
root="$roots/$release"

# The machine's Debian mirror: the first deb822 stanza's URIs, or the first one-line entry.
mirror() {
  local found
  found="$(grep -h -m1 -E '^URIs:.*/debian/?$' /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk '{ print $2; exit }' || true)"
  [[ -n "$found" ]] || found="$(awk '$1 == "deb" && $2 ~ /\/debian\/?$/ { print $2; exit }' \
    /etc/apt/sources.list 2>/dev/null || true)"
  echo "${found:-http://deb.debian.org/debian}"
}

# A root made to the end moves into place in one step, so a run stopped half-way leaves none.
make_root() {
  local making="$roots/$release.making"
  echo "Making a Debian $release root in $root (once)"
  mkdir -p "$roots"
  rm -rf "$making"
  if ! debootstrap --variant=minbase "$release" "$making" "$(mirror)" >"$roots/$release.log" 2>&1; then
    tail -n 20 "$roots/$release.log" >&2
    echo "debootstrap of $release failed" >&2
    exit 1
  fi
  cp /etc/resolv.conf "$making/etc/resolv.conf"
  chroot "$making" /bin/sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends git ca-certificates >/dev/null'
  mv -T "$making" "$root"
}

[[ -d "$root/usr" ]] || make_root

# This commit, cloned afresh into the root's home.
rm -rf "$root/root/project" "$root/opt/project.git"
git clone -q --bare "$here" "$root/opt/project.git"
chroot "$root" git clone -q /opt/project.git /root/project
chroot "$root" git -C /root/project checkout -q --detach "$(git -C "$here" rev-parse HEAD)"

echo "Running $* in the Debian $release root ($(cat "$root/etc/debian_version"))"
# The inner shell expands its own arguments.
# shellcheck disable=SC2016
exec unshare --mount --propagation private --pid --fork /bin/bash -c '
  set -e
  root=$1
  shift
  mount --bind "$root" "$root"
  for m in dev dev/pts; do mount --bind "/$m" "$root/$m"; done
  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
  mount -t sysfs sysfs "$root/sys"
  cd "$root"
  mkdir -p .oldroot
  pivot_root . .oldroot
  cd /
  umount -l /.oldroot
  cd /root/project
  exec env -i HOME=/root TERM=xterm LANG=C.UTF-8 INTRO_WERROR="${INTRO_WERROR:-OFF}" \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin "$@"
' in-debian-root "$root" "$@"
