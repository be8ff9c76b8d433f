#!/usr/bin/env bash
# Runs as root in a fresh minimal Debian root (release.sh --test): unpacks the portable archive
# and checks that, with no display libraries, the intro says what is missing in one line and
# ends; then that, with only a desktop's client libraries installed (X11 and PulseAudio; no SDL,
# no libopenmpt, no compiler), it runs its dialog and its window under Xvfb and plays the whole
# show with its music (through SDL's disk driver, which writes what it would play).
#   portable_in_root.sh ARCHIVE.tar.gz
set -euo pipefail
archive="$1"
export DEBIAN_FRONTEND=noninteractive
fail() { echo "FAILED: $*"; exit 1; }

apt-get update -qq
# A minimal root may hold libX11 for an X forwarding helper: without the display libraries.
apt-get purge -y -qq --auto-remove libx11-6 >/dev/null 2>&1 || true
mkdir -p /tmp/unpacked
tar -xzf "$archive" -C /tmp/unpacked
intro="$(find /tmp/unpacked -maxdepth 2 -name intro -type f)"
[[ -x "$intro" ]] || fail "no intro in the archive"

status=0
"$intro" </dev/null >/tmp/bare.out 2>&1 || status=$?
cat /tmp/bare.out
[[ $status -ne 0 ]] || fail "the intro ran without its display libraries"
[[ $(wc -l </tmp/bare.out) -eq 1 ]] || fail "not one line without the display libraries"
grep -q "libX11" /tmp/bare.out || fail "the line does not name libX11"
echo "without the display libraries: one line, exit code $status"

apt-get install -y -qq --no-install-recommends libx11-6 libxext6 libxrandr2 libxcursor1 libxi6 \
  libxss1 libxfixes3 libpulse0 libasound2 xvfb xauth >/dev/null 2>&1 ||
  apt-get install -y -qq --no-install-recommends libx11-6 libxext6 libxrandr2 libxcursor1 \
    libxi6 libxss1 libxfixes3 libpulse0 libasound2t64 xvfb xauth >/dev/null
for absent in libsdl2-2.0-0 libopenmpt0 libopenmpt0t64 gcc g++ cpp; do
  if dpkg-query -W -f '${db:Status-Abbrev}' "$absent" 2>/dev/null | grep -q '^ii'; then
    fail "$absent is installed"
  fi
done

mkdir -p /tmp/run && cd /tmp/run
start=$(date +%s)
status=0
printf y | ULTRASND=220 SDL_AUDIODRIVER=disk timeout 200 \
  xvfb-run -a -s "-screen 0 1024x768x24" "$intro" >/tmp/intro.out 2>&1 || status=$?
seconds=$(($(date +%s) - start))
cat /tmp/intro.out
[[ $status -eq 0 ]] || fail "the intro ended with $status"
grep -q "Have you got GUS installed" /tmp/intro.out || fail "no dialog"
[[ $seconds -ge 60 ]] || fail "the show ended after $seconds s"
# The music: SDL's disk driver wrote what it played, not silence only.
[[ -s sdlaudio.raw ]] || fail "no sound was played"
[[ -n "$(tr -d '\0' <sdlaudio.raw | head -c 1)" ]] || fail "the sound is silent"
echo "the intro played for $seconds s with $(stat -c %s sdlaudio.raw) bytes of sound, exit code 0"
echo PASSED
