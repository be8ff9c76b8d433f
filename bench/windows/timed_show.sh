#!/usr/bin/env bash
# The whole show of a Windows build under wine, timed: each run answers the dialog from a pipe in
# a scratch folder under a private Xvfb and prints its wall-clock seconds and exit code.
#   bench/windows/timed_show.sh EXE RUNS [ANSWERS]
# ANSWERS defaults to `y` (with ULTRASND=220: the music through SDL's audio driver, which
# SDL_AUDIODRIVER picks); `n2` runs the show in silence on the clock.
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: bench/windows/timed_show.sh EXE RUNS [ANSWERS]" >&2
  exit 2
fi
exe="$(realpath "$1")"
runs="$2"
answers="${3:-y}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=scripts/windows-env.sh
source "$here/scripts/windows-env.sh"
"$here/scripts/wine-prefix.sh"

scratch="$(mktemp -d)"
display=":$((200 + RANDOM % 300))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
sleep 1
echo "load: $(uptime)"
for ((run = 1; run <= runs; run++)); do
  start=$(date +%s.%N)
  code=0
  (cd "$scratch" && printf '%s' "$answers" | DISPLAY="$display" ULTRASND=220 wine "$exe" \
    >/dev/null 2>&1) || code=$?
  end=$(date +%s.%N)
  printf 'run %d: %.2f s, exit %d\n' "$run" "$(echo "$end - $start" | bc)" "$code"
done
