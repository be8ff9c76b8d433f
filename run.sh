#!/usr/bin/env bash
# Builds the intro (installing what it needs) and starts it. Says nothing when the intro is up to
# date, one line while it builds, and the build's own output only when the build fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$here/build-release"
log="$build/run-build.log"
"$here/scripts/setup.sh" --run-only
mkdir -p "$build"

if [[ ! -f "$build/build.ninja" ]] &&
  ! cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DINTRO_BENCH=OFF >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
# The build's output goes to $log; the first compile or link step says that the intro is built.
if ! cmake --build "$build" --target intro 2>&1 | tee "$log" |
  awk '/^\[[0-9]+\/[0-9]+\] (Building|Linking)/ && !said { print "Building the intro..." > "/dev/stderr"; said = 1 }'; then
  cat "$log" >&2
  exit 1
fi
exec "$build/intro" "$@"
