#!/bin/sh
# Starts INTRO_EXE under wine, for the tests of the real program: with INTRO_PIPED_INPUT set, its
# value is piped into the program's standard input instead of the terminal's.
if [ -n "${INTRO_PIPED_INPUT+set}" ]; then
  printf '%s' "$INTRO_PIPED_INPUT" | wine "$INTRO_EXE"
  exit $?
fi
exec wine "$INTRO_EXE"
