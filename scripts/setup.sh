#!/usr/bin/env bash
# Installs the Debian packages the intro needs to build, run and test, when any is missing:
# directly as root, through sudo otherwise, or by printing the exact command to run.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config            # build
  libsdl2-dev libopenmpt-dev                  # window, input, sound; the module player
  libgtest-dev libgmock-dev libbenchmark-dev  # checks
  xvfb xdotool x11-apps                       # the real-window test
  ffmpeg libspng-dev                          # video files and PNG pictures of the tools
  chromium                                    # the browser tests of the web version
  openmpt123 xmp                              # independent players that check the module
)
if [[ "${1:-}" == "--run-only" ]]; then
  packages=(g++ cmake ninja-build pkg-config libsdl2-dev libopenmpt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

install=(apt-get install -y --no-install-recommends "${missing[@]}")
echo "Installing: ${missing[*]}" >&2
if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  "${install[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"
else
  echo "These packages are missing; install them as root with:" >&2
  echo "  apt-get update && ${install[*]}" >&2
  exit 1
fi
