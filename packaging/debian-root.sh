# shellcheck shell=bash
# Sourced by release.sh and .ci/in-debian-root.sh: minimal Debian roots of each release
# (debootstrap from the machine's own Debian mirror), made once and kept, and commands run in them.
#   ${INTRO_RELEASE_ROOTS:-${XDG_CACHE_HOME:-~/.cache}/intro/release/roots}/RELEASE
# A kept root is never changed: the builds and tests work in a copy of it. Needs root.

release_roots="${INTRO_RELEASE_ROOTS:-${XDG_CACHE_HOME:-$HOME/.cache}/intro/release/roots}"

# The machine's Debian mirror: the first deb822 stanza's URIs, or the first one-line entry.
debian_mirror() {
  local found
  found="$(grep -h -m1 -E '^URIs:.*/debian/?$' /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk '{ print $2; exit }' || true)"
  [[ -n "$found" ]] || found="$(awk '$1 == "deb" && $2 ~ /\/debian\/?$/ { print $2; exit }' \
    /etc/apt/sources.list 2>/dev/null || true)"
  echo "${found:-http://deb.debian.org/debian}"
}

# Makes a minimal root of RELEASE ($1) at folder $2, unless one is there. A root made to the end
# moves into place in one step, so a run stopped half-way leaves none.
make_minimal_root() {
  local release="$1" root="$2"
  [[ -d "$root/usr" ]] && return 0
  echo "Making a minimal Debian $release root in $root (once)" >&2
  mkdir -p "$(dirname "$root")"
  rm -rf "$root.making"
  if ! debootstrap --variant=minbase "$release" "$root.making" "$(debian_mirror)" \
    >"$root.log" 2>&1; then
    tail -n 20 "$root.log" >&2
    echo "debootstrap of $release failed" >&2
    exit 1
  fi
  cp /etc/resolv.conf "$root.making/etc/resolv.conf"
  mv -T "$root.making" "$root"
}

# The kept minimal root of RELEASE ($1, e.g. bullseye), made when missing; prints its folder.
kept_root() {
  make_minimal_root "$1" "$release_roots/$1"
  echo "$release_roots/$1"
}

# A fresh copy of the kept root of RELEASE ($1) at folder $2, replacing what was there.
copy_root() {
  local kept
  kept="$(kept_root "$1")"
  rm -rf "$2"
  cp -a "$kept" "$2"
}

# Runs the rest of the line as root in the root at folder $1, in private mount and process
# namespaces (whatever it starts ends with it) with a clean environment.
in_root() {
  local root="$1"
  shift
  # The inner shell expands its own arguments.
  # shellcheck disable=SC2016
  unshare --mount --propagation private --pid --fork /bin/bash -c '
    set -e
    root=$1
    shift
    for m in dev dev/pts; do mount --bind "/$m" "$root/$m"; done
    mount -t proc proc "$root/proc"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmp "$root/tmp"
    exec chroot "$root" /usr/bin/env -i HOME=/root TERM=xterm LANG=C.UTF-8 \
      PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/sbin:/usr/sbin:/sbin "$@"
  ' in-root "$root" "$@"
}
