#!/usr/bin/env bash
# Whole-process CPU of the live window next to an emulator of the old PC running a retrace-locked
# full-screen redraw (retrace_fill.asm), under one private X server, alternating runs.
#
#   bench/live/cpu_against_emulator.sh INTRO SCREEN SCALER [RUNS]
#   e.g. bench/live/cpu_against_emulator.sh build-test/intro 800x600 normal2x 3
#        bench/live/cpu_against_emulator.sh build-test/intro 1600x1200 normal3x 3
#
# Needs Xvfb, Debian's dosbox and nasm (measuring tools only: the project does not install them).
# The intro's window takes the largest 4:3 size that fits the screen (640 x 480 on 800 x 600,
# 1280 x 960 on 1600 x 1200); the emulator's window is 320 x 200 through SCALER. Each intro run
# answers n2 and is measured over 10 s from 5 s after the answer (music waits: most frames
# equal) and over 10 s from 27 s (the dot object: every frame new); each emulator run over 10 s
# after 3 s. Prints each run's share of one core and the threads that used the most.
# Extra environment for the intro run can be given in INTRO_ENV (e.g. SDL_RENDER_DRIVER=opengl
# for the renderer even on a software rasteriser).
set -euo pipefail
intro="$(realpath "$1")"
screen="$2"
scaler="$3"
runs="${4:-3}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT

nasm -f bin -o "$work/fill.com" "$here/retrace_fill.asm"
cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[render]
scaler=$scaler
aspect=false
frameskip=0
[mixer]
nosound=true
CONF

exec 3< <(Xvfb -displayfd 1 -screen 0 "${screen}x24" -nolisten tcp 2>/dev/null)
xvfb=$!
read -r display <&3
export DISPLAY=":$display"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Per thread (by name): ticks so far, one "name ticks" line each.
thread_ticks() {
  for t in /proc/"$1"/task/*; do
    printf '%s %s\n' "$(tr ' ' '_' <"$t/comm")" "$(awk '{print $14 + $15}' "$t/stat")"
  done | awk '{sum[$1] += $2} END {for (n in sum) print n, sum[n]}' | sort
}
hz=$(getconf CLK_TCK)

# Prints the share of one core that process $1 used over the next $2 seconds, and its threads.
measure() {
  local pid=$1 seconds=$2 before after
  thread_ticks "$pid" >"$work/t0"
  before=$(ticks "$pid")
  sleep "$seconds"
  after=$(ticks "$pid")
  thread_ticks "$pid" >"$work/t1"
  awk -v d=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN {printf "%.1f %%", 100 * d / hz / s}'
  join "$work/t0" "$work/t1" | awk -v hz="$hz" -v s="$seconds" \
    '{d = $3 - $2; if (d > 0) printf "%s %.1f\n", $1, 100 * d / hz / s}' | sort -k2 -rn |
    awk 'NR <= 4 {printf "  %s %s%%", $1, $2} END {print ""}'
}

read -ra intro_env <<<"${INTRO_ENV:-}"  # NAME=VALUE words
for run in $(seq "$runs"); do
  (cd "$work" && exec env SDL_AUDIODRIVER=dummy "${intro_env[@]}" "$intro" < <(printf n2) \
     >/dev/null 2>&1) &
  pid=$!
  sleep 5
  echo "run $run intro  5-15 s: $(measure "$pid" 10)"
  sleep 12
  echo "run $run intro 27-37 s: $(measure "$pid" 10)"
  kill -INT "$pid" 2>/dev/null || true
  wait "$pid" || true

  (cd "$work" && exec env SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" "$work/fill.com" \
     >/dev/null 2>&1) &
  pid=$!
  sleep 3
  if kill -0 "$pid" 2>/dev/null; then
    echo "run $run emulator   : $(measure "$pid" 10)"
  else
    echo "run $run emulator   : did not start"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
done
