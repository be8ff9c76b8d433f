#!/usr/bin/env bash
# The release's files tested the way their users meet them (./release.sh --test):
#   - each Debian package installed in a fresh root of its release (tests/release/deb_in_root.sh);
#   - the portable archive unpacked in fresh Debian 11, 12 and 13 roots
#     (tests/release/portable_in_root.sh);
#   - the site archive unpacked and served by a plain static server, the page's tests run on it
#     in Chromium, Firefox and WebKit (tests/machines/web/page_test.py).
# The roots are copies of kept minimal roots (packaging/debian-root.sh), made anew for each run
# and removed after it; they run side by side. Each test's output is in dist/tests/NAME.log; a
# summary line each ends the run, and the exit code is 1 when any failed. NAMES picks tests by
# name (deb-bookworm, deb-trixie, portable-bullseye, portable-bookworm, portable-trixie, site).
#   tests/release/in_fresh_roots.sh DIST VERSION [NAMES...]
set -euo pipefail
dist="${1:?usage: in_fresh_roots.sh DIST VERSION [NAMES...]}"
version="${2:?usage: in_fresh_roots.sh DIST VERSION [NAMES...]}"
shift 2
picked=" $* "
wanted() { [[ "$picked" == "  " || "$picked" == *" $1 "* ]]; }
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=packaging/debian-root.sh
source "$here/packaging/debian-root.sh"
logs="$dist/tests"
mkdir -p "$logs"
[[ $(id -u) -eq 0 ]] || { echo "release tests: run as root (the Debian roots need it)" >&2; exit 1; }

# Runs test script $3 in a fresh copy of the kept root of release $2, on the file $4 (copied into
# the root) and the rest of the line; its output goes to the log named $1.
in_fresh_root() {
  local name="$1" release="$2" script="$3" file="$4" root
  shift 4
  root="$release_roots/test-$name"
  copy_root "$release" "$root"
  mkdir -p "$root/opt/release"
  cp "$here/tests/release/$script" "$file" "$root/opt/release/"
  local status=0
  in_root "$root" /bin/bash "/opt/release/$script" "/opt/release/$(basename "$file")" "$@" \
    >"$logs/$name.log" 2>&1 || status=$?
  rm -rf "$root"
  return $status
}

# The page's tests in each engine, on the site archive unpacked into a folder of its own.
site_in_browsers() {
  local tests="$here/build-release/tests" site engine status=0
  local reference="$tests/tests/machines/web/web-reference"
  site="$(mktemp -d)"
  tar -xzf "$dist/intro-$version-site.tar.gz" -C "$site"
  # The virtual machine's show that the page is held against, built for this checkout.
  "$here/scripts/setup.sh"
  cmake -S "$here" -B "$tests" -G Ninja -DINTRO_BENCH=OFF >/dev/null
  cmake --build "$tests" -j 6 --target web-reference >/dev/null
  for engine in chromium firefox webkit; do
    echo "== $engine"
    INTRO_WEB_SITE="$site/intro-$version-site" INTRO_WEB_ENGINE="$engine" \
      INTRO_WEB_REFERENCE="$reference" \
      python3 -B "$here/tests/machines/web/run.py" page_test --needs-site 2>&1 || status=1
  done
  rm -rf "$site"
  [[ $status -eq 0 ]] && echo PASSED
  return $status
}

declare -A started
for release in bookworm trixie; do
  number=$([[ $release == bookworm ]] && echo 12 || echo 13)
  package="$(find "$dist" -maxdepth 1 -name "intro_*~deb${number}_amd64.deb" | head -n 1)"
  [[ -n "$package" ]] || { echo "no Debian $number package in $dist" >&2; exit 1; }
  wanted "deb-$release" || continue
  in_fresh_root "deb-$release" "$release" deb_in_root.sh "$package" "$version" &
  started["deb-$release"]=$!
done
for release in bullseye bookworm trixie; do
  wanted "portable-$release" || continue
  in_fresh_root "portable-$release" "$release" portable_in_root.sh \
    "$dist/intro-$version-linux-x86_64.tar.gz" &
  started["portable-$release"]=$!
done
if wanted site; then
  site_in_browsers >"$logs/site.log" 2>&1 &
  started[site]=$!
fi

failed=0
for name in $(printf '%s\n' "${!started[@]}" | sort); do
  if wait "${started[$name]}"; then
    echo "passed: $name ($(grep -v -e PASSED -e '^==' "$logs/$name.log" | tail -n 1))"
  else
    echo "FAILED: $name (see $logs/$name.log)"
    failed=1
  fi
done
exit $failed
