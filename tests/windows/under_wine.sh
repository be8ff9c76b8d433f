#!/usr/bin/env bash
# Runs a command in the environment of the Windows tests: the private wine prefix (made first,
# when it is not there yet) and wine's diagnostics off. Exits with 77 (skipped) when the
# Windows program the command needs ($1 names it) was not built: ./windows.sh builds them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [[ ! -f "$1" ]]; then
  echo "skipped: $1 is not built (./windows.sh builds it)"
  exit 77
fi
shift
# shellcheck source=scripts/windows-env.sh
source "$here/scripts/windows-env.sh"
"$here/scripts/wine-prefix.sh"
exec "$@"
