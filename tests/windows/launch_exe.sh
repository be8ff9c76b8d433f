#!/usr/bin/env bash
# Starts INTRO_EXE under wine, for the tests of the real program. With INTRO_PIPED_INPUT set,
# its value is piped into the program's standard input, and its output goes through a pipe too,
# so that it arrives as written, not as wine's console draws it on a terminal. With
# INTRO_IN_WINECONSOLE set it runs in a console window of wine's own (wineconsole), which takes
# keys from the X server as a Windows console does.
set -o pipefail
if [[ -n "${INTRO_IN_WINECONSOLE:-}" ]]; then
  exec wineconsole "$INTRO_EXE"
fi
if [[ -n "${INTRO_PIPED_INPUT+set}" ]]; then
  printf '%s' "$INTRO_PIPED_INPUT" | wine "$INTRO_EXE" 2>&1 | cat
  exit $?
fi
exec wine "$INTRO_EXE"
