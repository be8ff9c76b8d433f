#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs every test.
#   ./test.sh             the normal build, the web version in Chromium, Firefox and WebKit,
#                         and the Windows version under wine
#   ./test.sh --sanitize  with AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh --tsan      the live machine's tests and the captures (labels `live`, `capture`)
#                         with ThreadSanitizer
# INTRO_WERROR=ON makes warnings errors. Arguments after the mode go to ctest
# (e.g. `./test.sh -- -LE slow` leaves out the slow tests).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh"
jobs=$(($(nproc) < 8 ? $(nproc) : 8))
build="$here/build-test"
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=(all)
tests=()
excluded=""  # labels of the tests the mode leaves out
mode="${1:-}"
case "$mode" in
  --sanitize)
    build="$here/build-sanitize"
    options=(-DCMAKE_BUILD_TYPE=Debug -DINTRO_SANITIZE=ON -DINTRO_BENCH=OFF)
    # The page and the Windows program run the same code as the normal build, compiled for
    # WebAssembly and for Windows.
    excluded="web|windows"
    ;;
  --tsan)
    build="$here/build-tsan"
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_TSAN=ON -DINTRO_BENCH=OFF)
    targets=(intro intro_live_tests intro-capture intro_tests)
    tests=(-L 'live|capture')
    ;;
esac
if [[ "$mode" == "--sanitize" || "$mode" == "--tsan" ]]; then
  shift
else
  "$here/web.sh" --build-only
  "$here/windows.sh" --build-only  # build-windows/, for the tests labelled `windows`
fi
[[ "${1:-}" == "--" ]] && shift
# ctest leaves out only the tests that match every label exclusion it is given, so one given
# here joins the mode's own.
ctest_args=()
while (($# > 0)); do
  if [[ -n "$excluded" && ("$1" == "-LE" || "$1" == "--label-exclude") && $# -ge 2 ]]; then
    excluded="$excluded|$2"
    shift 2
  else
    ctest_args+=("$1")
    shift
  fi
done
[[ -n "$excluded" ]] && tests+=(-LE "$excluded")
cmake -S "$here" -B "$build" -G Ninja "${options[@]}" -DINTRO_WERROR="${INTRO_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "${tests[@]}" "${ctest_args[@]}"
