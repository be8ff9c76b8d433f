#!/usr/bin/env bash
# Each capture beside its limit, in alternating whole runs on one memory file system:
#   --raw    beside dd writing the same bytes (its three files);
#   --video  beside ffmpeg alone storing the same frames as palette PNG in Matroska, from memory;
#   --mp4    alone (its limit is the machine's cores).
# Prints each run and the medians with their ratios. Usage:
#   bench/capture_limits.sh [build-test/tools/capture/intro-capture] [runs] [folder]
set -euo pipefail
capture="${1:-build-test/tools/capture/intro-capture}"
runs="${2:-5}"
work="$(mktemp -d "${3:-/dev/shm}/capture-limits-XXXXXX")"
trap 'rm -rf "$work"' EXIT

seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The limits' inputs: the raw dump's files, and its frames as ffmpeg's pal8 (indices, then the
# 256 colours as 0xAARRGGBB words, each 6-bit component as (v << 2) | (v >> 4)).
"$capture" --raw "$work/source.raw" >/dev/null 2>&1
python3 - "$work/source.raw" "$work/frames.pal8" <<'PY'
import struct, sys
record = 64000 + 768
with open(sys.argv[1], "rb") as raw, open(sys.argv[2], "wb") as out:
    while len(frame := raw.read(record)) == record:
        out.write(frame[:64000])
        levels = [((v & 63) << 2) | ((v & 63) >> 4) for v in frame[64000:]]
        out.write(b"".join(struct.pack("<I", 0xFF000000 | r << 16 | g << 8 | b)
                           for r, g, b in zip(*[iter(levels)] * 3)))
PY

write_raw_bytes() {
  for f in source.raw source.raw.wav source.raw.txt; do dd if="$work/$f" of="$work/copy-$f" bs=1M status=none; done
}
store_pngs() {
  ffmpeg -hide_banner -loglevel error -y -f rawvideo -pixel_format pal8 -video_size 320x200 \
    -framerate 70 -i "$work/frames.pal8" -c:v png -f matroska "$work/limit.mkv"
}

: >"$work/times"
for _ in $(seq "$runs"); do
  rm -f "$work"/show.* "$work"/copy-* "$work/limit.mkv"
  {
    echo "raw $(seconds "$capture" --raw "$work/show.raw")"
    echo "dd $(seconds write_raw_bytes)"
    echo "video $(seconds "$capture" --video "$work/show.mkv")"
    echo "ffmpeg-png $(seconds store_pngs)"
    echo "mp4 $(seconds "$capture" --mp4 "$work/show.mp4")"
  } >>"$work/times"
done
cat "$work/times"
for what in raw dd video ffmpeg-png mp4; do
  printf '%s %s\n' "$what" "$(awk -v w="$what" '$1 == w { print $2 }' "$work/times" | median)"
done | awk '{ m[$1] = $2; print "median", $1, $2, "s" }
  END { printf "raw %.2f x its limit; video %.2f x its limit; mp4 %.1f x real time (67.97 s)\n",
        m["raw"] / m["dd"], m["video"] / m["ffmpeg-png"], 67.97 / m["mp4"] }'
for f in show.raw show.raw.wav show.mkv show.mp4 limit.mkv; do echo "$(stat -c %s "$work/$f") bytes $f"; done
