#!/usr/bin/env bash
# Builds the intro for the web (installing what it needs) into build-web/site/ and serves it on
# http://127.0.0.1:8070/.
#   ./web.sh              build and serve
#   ./web.sh --build-only only build
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$here/build-web"
"$here/scripts/web-deps.sh"
# shellcheck source=scripts/web-env.sh
source "$here/scripts/web-env.sh"
libopenmpt="$(web_libopenmpt_prefix)"

# The data-block embedder runs during the build, so it is built for this machine.
embed="$build/host/embed"
"$here/scripts/host-embed.sh" "$embed"

# Configured on every run (quick when nothing changed), so a new libopenmpt build is taken up.
if ! configured="$(emcmake cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DINTRO_WEB_LIBOPENMPT="$libopenmpt" -DINTRO_HOST_EMBED="$embed" \
  -DINTRO_WERROR="${INTRO_WERROR:-OFF}" 2>&1)"; then
  echo "$configured" >&2
  exit 1
fi
cmake --build "$build" -j 8 | { grep -v -e '^ninja: no work to do' -e 'Re-checking globbed directories' || true; }

if [[ "${1:-}" == "--build-only" ]]; then
  exit 0
fi
echo "The intro is served on http://127.0.0.1:8070/ (Ctrl-C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$build/site" 8070
