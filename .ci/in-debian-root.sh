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

# shellcheck source=packaging/debian-root.sh
source "$here/packaging/debian-root.sh"

# The root, with git for the clone; the test command installs the rest.
if [[ ! -x "$root/usr/bin/git" ]]; then
  make_minimal_root "$release" "$root"
  chroot "$root" /bin/sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends git ca-certificates >/dev/null'
fi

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
