#!/usr/bin/env bash
# Makes the private wine prefix of scripts/windows-env.sh, once per wine version: wine's X11
# driver leaves the windows unmanaged (Managed=N), so that a window closes at once on a bare X
# server instead of after two seconds. The prefix moves into place only when complete.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=scripts/windows-env.sh
source "$here/windows-env.sh"
[[ -f "$WINEPREFIX/.intro-ready" ]] && exit 0

final="$WINEPREFIX"
mkdir -p "$(dirname "$final")"
WINEPREFIX="$(mktemp -d "$final.XXXXXX")"
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
echo "Making a wine prefix in $final" >&2
# No display is needed, nor wanted: wine's first start would otherwise offer to install Mono
# and Gecko in windows of its own.
DISPLAY='' WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
DISPLAY='' wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
wineserver --wait
touch "$WINEPREFIX/.intro-ready"
trap - EXIT
rm -rf "$final"
mv -T "$WINEPREFIX" "$final"
