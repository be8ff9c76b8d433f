#!/usr/bin/env bash
# Holds the Windows build's whole show (show-digest.exe under wine, $2) against the native
# build's ($1): every scanout's hash and the sound's hash must be the same.
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$1" >native.txt)
(cd "$work" && wine "$2" | tr -d '\r' >windows.txt)
echo "native:  $(wc -l <"$work/native.txt") lines, $(tail -n 1 "$work/native.txt")"
echo "windows: $(wc -l <"$work/windows.txt") lines, $(tail -n 1 "$work/windows.txt")"
diff "$work/native.txt" "$work/windows.txt" | head -n 20
cmp -s "$work/native.txt" "$work/windows.txt"
