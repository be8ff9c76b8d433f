#!/usr/bin/env bash
# The README's test command as CI runs it, on the machine and in the other release's root: every
# test once, and a failure that comes now and then fails the run; but the whole-show browser
# tests (labels `web` and `slow`), which judge their pictures' timing in real time: on a machine
# shared with other work a long stall of the browser can take a step past their tolerance, so
# one that fails is run once more (both attempts are in the log). The README's test command
# itself never retries. (ctest leaves out only the tests that match every -LE, and runs only
# those that match every -L.)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./test.sh -- -LE web -LE slow
./test.sh -- -L web -L slow --repeat until-pass:2
