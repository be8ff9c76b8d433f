#!/usr/bin/env bash
# Builds the intro (installing what it needs) and starts it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh" --run-only
cmake -S "$here" -B "$here/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DINTRO_BENCH=OFF >/dev/null
cmake --build "$here/build-release" --target intro
exec "$here/build-release/intro" "$@"
