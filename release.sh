#!/usr/bin/env bash
# Makes the files of a release in dist/, from the commit checked out here (the tree must hold no
# uncommitted change), and tests them the way their users meet them:
#   ./release.sh          makes dist/ (as root: the other Debian release's package and the
#                         portable intro are built in minimal Debian roots)
#   ./release.sh --deb    only the Debian package of this machine's release, into dist/
#   ./release.sh --test [NAMES]  tests what dist/ holds in fresh Debian 11, 12 and 13 roots and
#                         in the three browsers (slow: a few minutes; NAMES picks some of them,
#                         see tests/release/in_fresh_roots.sh)
# dist/ then holds, each named with the project's version (the top CMakeLists.txt):
#   intro_VERSION-1~deb12_amd64.deb, intro_VERSION-1~deb13_amd64.deb   for Debian 12 and 13
#   intro-VERSION-linux-x86_64.tar.gz     the portable intro, for any x86-64 Linux with glibc 2.31+
#   intro-VERSION-windows-x86_64.zip      intro.exe and how to start it
#   intro-VERSION-site.tar.gz             the page's site, each file also gzip-compressed
#   SHA256SUMS                            the checksum of each of them
# Every file is dated the commit's date (SOURCE_DATE_EPOCH), so the same commit gives the same
# bytes. The roots are kept under ~/.cache/intro/release/roots (INTRO_RELEASE_ROOTS names
# another folder); the library builds of the portable intro are kept in its root.
set -euo pipefail
case "${1:-}" in
  "" | --deb | --test) ;;
  *)
    echo "usage: ./release.sh [--deb | --test [NAMES]]" >&2
    exit 2
    ;;
esac
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=packaging/release-env.sh
source "$here/packaging/release-env.sh"
# shellcheck source=packaging/archive.sh
source "$here/packaging/archive.sh"
# shellcheck source=packaging/debian-root.sh
source "$here/packaging/debian-root.sh"
dist="$here/dist"
build="$here/build-release"
jobs=$(($(nproc) < 6 ? $(nproc) : 6))

if [[ "${1:-}" == "--test" ]]; then
  shift
  exec "$here/tests/release/in_fresh_roots.sh" "$dist" "$project_version" "$@"
fi

# What the build prints goes to its log, shown when it fails.
quietly() {
  local log
  log="$(mktemp)"
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    rm -f "$log"
    echo "release: $* failed" >&2
    exit 1
  fi
  rm -f "$log"
}

# The Debian package of this machine's release: a Release build of the intro and intro-capture,
# hardened as Debian builds its own packages, with no path of this checkout in the programs.
debian_package() {
  "$here/scripts/setup.sh" --release
  quietly cmake -S "$here" -B "$build/native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DINTRO_BENCH=OFF -DBUILD_TESTING=OFF -DINTRO_WERROR="${INTRO_WERROR:-OFF}" \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$here=. -D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now"
  quietly cmake --build "$build/native" -j "$jobs" --target intro intro-capture
  package="$("$here/packaging/make-deb.sh" "$build/native" "$dist")"
  if ! findings="$(lintian --fail-on error,warning "$package" 2>&1)"; then
    echo "$findings" >&2
    echo "release: lintian finds faults in $package" >&2
    exit 1
  fi
  basename "$package"
}

if [[ "${1:-}" == "--deb" ]]; then
  mkdir -p "$dist"
  debian_package
  exit 0
fi

if [[ -n "$(git -C "$here" status --porcelain --untracked-files=no)" ]]; then
  echo "release: the tree has uncommitted changes; a release is made from a commit" >&2
  exit 1
fi
[[ $(id -u) -eq 0 ]] || { echo "release: run as root (the builds in Debian roots need it)" >&2; exit 1; }

# The other supported release's package, made by this script in a root of that release (kept,
# with the packages the build installs), from this commit.
other_release_package() {
  local other root
  case "$(. /etc/os-release && echo "$VERSION_ID")" in
    12) other=trixie ;;
    13) other=bookworm ;;
    *) echo "release: this machine runs no supported Debian release (12 or 13)" >&2; exit 1 ;;
  esac
  root="$release_roots/$other-build"
  [[ -d "$root/usr" ]] || copy_root "$other" "$root"
  rm -rf "$root/opt/project"
  mkdir -p "$root/opt/project"
  git -C "$here" archive HEAD | tar -x -C "$root/opt/project"
  echo "Building the Debian package in the $other root" >&2
  quietly in_root "$root" env SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" \
    INTRO_WERROR="${INTRO_WERROR:-OFF}" /opt/project/release.sh --deb
  cp "$root/opt/project/dist/"*.deb "$dist/"
}

# The portable intro: this machine's compiler against a Debian 11 root's glibc
# (cmake/linux-portable.cmake), SDL2 and libopenmpt built static into that root once.
portable_archive() {
  local root="$release_roots/bullseye-build" name="intro-$project_version-linux-x86_64"
  local folder="$build/$name"
  # A root is ready once it has the headers and its links point inside it (the mark), so that a
  # run stopped half-way makes it anew.
  if [[ ! -f "$root/.ready" ]]; then
    copy_root bullseye "$root"
    in_root "$root" /bin/sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq --no-install-recommends libc6-dev libx11-dev libxext-dev \
      libxrandr-dev libxcursor-dev libxi-dev libxss-dev libxfixes-dev libpulse-dev \
      libasound2-dev >/dev/null'
    # The root's links to absolute paths would lead this machine's linker out of it.
    find "$root/usr/lib" "$root/usr/lib64" -type l -lname '/*' | while read -r link; do
      ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$root$(readlink "$link")")" "$link"
    done
    touch "$root/.ready"
  fi
  "$here/packaging/portable-deps.sh" "$root"
  quietly env INTRO_PORTABLE_SYSROOT="$root" cmake -S "$here" -B "$build/portable" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/linux-portable.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DINTRO_PORTABLE=ON -DBUILD_TESTING=OFF -DINTRO_BENCH=OFF \
    -DINTRO_WERROR="${INTRO_WERROR:-OFF}" -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$here=."
  quietly cmake --build "$build/portable" -j "$jobs" --target intro
  rm -rf "$folder"
  mkdir -p "$folder/licences"
  install -m 0755 "$build/portable/intro" "$folder/intro"
  strip --strip-unneeded --remove-section=.comment "$folder/intro"
  sed "s/@VERSION@/$project_version/" "$here/packaging/portable/README.txt" >"$folder/README.txt"
  cp "$root/usr/local/share/doc/intro-licences/"* "$folder/licences/"
  reproducible_tar "$folder" "$dist/$name.tar.gz"
}

# The Windows program, linked anew so that its header carries SOURCE_DATE_EPOCH as its date.
windows_archive() {
  local name="intro-$project_version-windows-x86_64" folder
  folder="$build/$name"
  rm -f "$here/build-windows/intro.exe"
  "$here/windows.sh" --build-only >/dev/null
  rm -rf "$folder"
  mkdir -p "$folder"
  cp "$here/build-windows/intro.exe" "$folder/intro.exe"
  sed -e "s/@VERSION@/$project_version/" -e 's/$/\r/' "$here/packaging/windows/README.txt" \
    >"$folder/README.txt"
  reproducible_zip "$folder" "$dist/$name.zip"
}

# The page's site as built, with a gzip form of each file beside it.
site_archive() {
  local name="intro-$project_version-site" folder
  folder="$build/$name"
  "$here/web.sh" --build-only >/dev/null
  rm -rf "$folder"
  cp -r "$here/build-web/site" "$folder"
  find "$folder" -type f -exec chmod 0644 {} +  # the compiler marks its WebAssembly executable
  precompress_site "$folder"
  reproducible_tar "$folder" "$dist/$name.tar.gz"
}

rm -rf "$dist"
mkdir -p "$dist" "$build"
debian_package >/dev/null
other_release_package
portable_archive
windows_archive
site_archive
sums="$(cd "$dist" && find . -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | xargs sha256sum)"
echo "$sums" >"$dist/SHA256SUMS"
find "$dist" -maxdepth 1 -type f -printf '%10s  %f\n' | LC_ALL=C sort -k 2
