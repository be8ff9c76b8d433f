#!/usr/bin/env bash
# Installs the Debian packages the intro needs, all that are missing at once: directly as root,
# through sudo where it can be used, or by printing the exact command to run as root.
#   scripts/setup.sh             to build, run and test (the web and Windows versions and the
#                                release's packaging too)
#   scripts/setup.sh --run-only  to build and run the intro
#   scripts/setup.sh --web       to build the web version
#   scripts/setup.sh --windows   to build the Windows version and run it under wine
#   scripts/setup.sh --ci        to test, and to check the formatting and the scripts
#   scripts/setup.sh --release   to make the release files (./release.sh) and test them
# It has no result to give: everything it and apt-get print goes to standard error, so that a
# caller's standard output carries only what the caller itself prints.
set -euo pipefail
exec >&2

run_packages=(
  g++ cmake ninja-build pkg-config            # build
  libsdl2-dev libx11-dev libopenmpt-dev       # window, input, sound; X errors; the module player
)
web_packages=(
  g++ cmake ninja-build libopenmpt-dev        # the host's build tool, the library's version
  emscripten dpkg-dev python3                 # the compiler, the library's source, the server
  fonts-dejavu-core                           # the page's console font
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev  # checks
  xvfb                                        # the real-window test, the WebKit browser tests
  ffmpeg libspng-dev                          # video files and PNG pictures of the tools
  chromium                                    # the browser tests of the web version
  firefox-esr webkit2gtk-driver pulseaudio    # ... in Firefox (a null sink) and WebKit too
  openmpt123 xmp                              # independent players that check the module
  libpipewire-0.3-dev                         # a sound library kept off the terminal
)
ci_packages=(
  clang-format                                # the format check
  shellcheck nodejs                           # the scripts' check, the page's JavaScript syntax
  pyflakes3                                   # the Python scripts' check
  debootstrap                                 # the test command in a root of the other release
)
release_packages=(
  g++ cmake ninja-build pkg-config make       # the builds of the package and the portable intro
  libsdl2-dev libx11-dev libopenmpt-dev       # ... with the libraries of the package
  libspng-dev dpkg-dev                        # intro-capture's PNG; the packages' dependencies
  lintian                                     # the Debian package's check
  debootstrap python3                         # the roots of other releases; the zip, the server
)
windows_packages=(
  g++ cmake ninja-build pkg-config make       # the host's build tool, the libraries' builds
  libsdl2-dev libopenmpt-dev dpkg-dev         # the libraries' versions and their sources
  libgtest-dev                                # GoogleTest's source, built for Windows
  g++-mingw-w64-x86-64-posix                  # the compiler (posix threads)
  wine wine64 xvfb xdotool                    # running and testing the .exe
)

case "${1:-}" in
  --run-only) packages=("${run_packages[@]}") ;;
  --web) packages=("${web_packages[@]}") ;;
  --windows) packages=("${windows_packages[@]}") ;;
  --release) packages=("${release_packages[@]}") ;;
  --ci) packages=("${run_packages[@]}" "${web_packages[@]}" "${windows_packages[@]}" "${test_packages[@]}" "${release_packages[@]}" "${ci_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${web_packages[@]}" "${windows_packages[@]}" "${test_packages[@]}" "${release_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh [--run-only | --web | --windows | --ci | --release]"
    exit 2
    ;;
esac

# Every name is one that each supported Debian release has under the same name: -dev packages
# and programs, never a runtime library's package, which a release may rename (Debian 13's
# libpipewire-0.3-0t64 for Debian 12's libpipewire-0.3-0), so that a package installed once is
# found installed on every later run.
missing=()
for p in "${packages[@]}"; do
  [[ " ${missing[*]} " == *" $p "* ]] && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

install=(apt-get install -y -q --no-install-recommends "${missing[@]}")
print_root_command() {
  echo "Install them as root with:"
  echo "  apt-get update && ${install[*]}"
  exit 1
}

# sudo is used when it needs no password, or when it asks on a terminal someone answers and the
# user is in the group that Debian's sudoers lets in; otherwise its prompt would only end in "not
# in the sudoers file" or a read error, so the line to run as root is printed instead.
sudo_usable() {
  command -v sudo >/dev/null 2>&1 || return 1
  sudo -n true 2>/dev/null && return 0
  [[ -t 0 && -t 2 ]] && id -nG | tr ' ' '\n' | grep -qx sudo
}

echo "Missing Debian packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  echo "Running: apt-get update && ${install[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  "${install[@]}"
elif sudo_usable; then
  echo "Running: sudo apt-get update && sudo ${install[*]}"
  if ! sudo apt-get update -qq || ! sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"; then
    echo "sudo could not install them."
    print_root_command
  fi
else
  print_root_command
fi
