"""The shared video played in headless Chromium: a <video> drawn into a canvas shows a held
picture in the scanout's colours (flat areas within 4 levels of 255), as browsers decode it.

Run by ctest with the capture tool's path in INTRO_CAPTURE; exit 77 (skipped) without Chromium.
"""

import json
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "machines" / "web"))

import browser  # noqa: E402  (the shared Chromium driver of the browser tests)
import site_server  # noqa: E402

WIDTH, HEIGHT = 320, 200
RECORD = WIDTH * HEIGHT + 768
SHOWN_FRAME = 70  # a second in: the title, held for seconds before the eye first blinks
FLAT = 3  # a pixel is in a flat area when every pixel within 3 of it has its colour index
TOLERANCE = 4

# Seeks to the middle of the 1/60 s frame that shows SHOWN_FRAME, draws the video into a canvas
# at its own size and reads the centre of every 5 x 6 block, the picture's 320 x 200 pixels.
PAGE = """<!doctype html><meta charset="utf-8"><video id="v" src="show.mp4" muted preload="auto"></video>
<script>
async function grab(seconds) {
  const video = document.getElementById("v");
  if (video.readyState < 1)
    await new Promise((ok, fail) => { video.onloadedmetadata = ok; video.onerror = fail; });
  video.currentTime = seconds;
  await new Promise((ok) => { video.onseeked = ok; });
  const canvas = document.createElement("canvas");
  canvas.width = video.videoWidth;
  canvas.height = video.videoHeight;
  const context = canvas.getContext("2d");
  context.drawImage(video, 0, 0);
  const all = context.getImageData(0, 0, canvas.width, canvas.height).data;
  const rgb = [];
  for (let y = 0; y < %(h)d; ++y)
    for (let x = 0; x < %(w)d; ++x) {
      const at = 4 * ((6 * y + 3) * canvas.width + 5 * x + 2);
      rgb.push(all[at], all[at + 1], all[at + 2]);
    }
  return JSON.stringify({width: canvas.width, height: canvas.height, rgb});
}
</script>""" % {"w": WIDTH, "h": HEIGHT}


def byte(level):
    level &= 63
    return (level << 2) | (level >> 4)


def flat_pixels(indices):
    """The positions whose whole neighbourhood of radius FLAT has their colour index."""
    for y in range(FLAT, HEIGHT - FLAT):
        for x in range(FLAT, WIDTH - FLAT):
            index = indices[y * WIDTH + x]
            if all(
                indices[(y + dy) * WIDTH + x + dx] == index
                for dy in range(-FLAT, FLAT + 1)
                for dx in range(-FLAT, FLAT + 1)
            ):
                yield x, y


class VideoInChromium(unittest.TestCase):
    def test_a_held_picture_shows_the_scanout_colours(self):
        with tempfile.TemporaryDirectory(prefix="intro-mp4-page-") as folder:
            folder = pathlib.Path(folder)
            subprocess.run(
                [os.environ["INTRO_CAPTURE"], "--frames", "2s", "--mp4", folder / "show.mp4",
                 "--raw", folder / "show.raw"],
                check=True, capture_output=True, timeout=300,
            )
            raw = (folder / "show.raw").read_bytes()
            (folder / "page.html").write_text(PAGE)
            with site_server.SiteServer(folder) as server, browser.Browser() as chromium:
                chromium.navigate(server.url("/page.html"))
                chromium.wait_for("typeof grab === 'function'", timeout=30)
                tick = SHOWN_FRAME * 60 // 70 + 1  # the first 1/60 s frame begun after it
                shown = json.loads(chromium.evaluate(f"grab({(tick + 0.5) / 60})", timeout=60))
        self.assertEqual((shown["width"], shown["height"]), (1600, 1200))
        frames = [raw[k * RECORD:(k + 1) * RECORD] for k in (SHOWN_FRAME - 1, SHOWN_FRAME,
                                                                SHOWN_FRAME + 1)]
        self.assertTrue(frames[0] == frames[1] == frames[2], "the picture is not held there")
        indices, colours = frames[1][: WIDTH * HEIGHT], frames[1][WIDTH * HEIGHT:]
        worst, count = 0, 0
        for x, y in flat_pixels(indices):
            count += 1
            index = indices[y * WIDTH + x]
            for c in range(3):
                got = shown["rgb"][3 * (y * WIDTH + x) + c]
                worst = max(worst, abs(got - byte(colours[3 * index + c])))
        print(f"{count} pixels in flat areas, the largest difference {worst} of 255")
        self.assertGreater(count, 20000)
        self.assertLessEqual(worst, TOLERANCE)


if __name__ == "__main__":
    try:
        browser.chromium_path()
    except browser.BrowserError as error:
        print("skipped:", error)
        sys.exit(77)
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)
