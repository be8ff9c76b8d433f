#!/usr/bin/env bash
# Builds the data-block embedder (tools/embed) for this machine as the file $1, when it is missing
# or older than its source: the cross builds (web, Windows) run it during their builds.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
embed="$1"
if [[ ! -x "$embed" || "$here/tools/embed/embed.cpp" -nt "$embed" ]]; then
  mkdir -p "$(dirname "$embed")"
  c++ -std=c++20 -O2 -Wall -Wextra -o "$embed" "$here/tools/embed/embed.cpp"
fi
