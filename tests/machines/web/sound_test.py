"""Sound on the page: on the engine's fake or null output (Chromium's fake audio output stream;
Firefox and WebKit without a sound server), after the key that answers Y, the audio context runs
and the first seconds the page renders are the native renderer's; the test says which clock
the page used in this engine. The page's chunk queue, rendered offline by the engine, plays
its chunks back to back, sample for sample, and starts a new run after a late chunk."""

import array
import base64
import pathlib
import tempfile
import unittest

import engines
import intro_page
from intro_page import reached, wait_for_phase

SECONDS = 2
TOLERANCE = 1e-6
# The page's first SECONDS of sound as base64 of its float32 bytes.
SOUND_BYTES = """(() => {
  const s = introTest.sound, bytes = new Uint8Array(s.buffer, s.byteOffset, s.byteLength);
  let text = "";
  for (let at = 0; at < bytes.length; at += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  return btoa(text);
})()"""


# Chunks pushed into the page's ChunkQueue on an offline context, whose clock the script moves
# by hand: three on time, then one that comes after the clock passed the end of the queue.
# Returns where the rendered sound differs from what was pushed, and the frames heard at
# moments of the clock.
OFFLINE_QUEUE = """(async () => {
  const rate = 48000, ahead = 2048, length = 16384;
  const offline = new OfflineAudioContext(2, length, rate);
  const clock = {
    sampleRate: rate, currentTime: 0,
    createBuffer: (...args) => offline.createBuffer(...args),
    createBufferSource: () => offline.createBufferSource(),
  };
  const queue = new ChunkQueue(clock, offline.destination, ahead);
  const expected = [new Float32Array(length), new Float32Array(length)];
  let value = 0;
  const push = (frames, at) => {
    const chunk = new Float32Array(2 * frames);
    for (let i = 0; i < frames; ++i) {
      for (const c of [0, 1]) {
        value = (value * 7919 + 13) % 2003;
        chunk[2 * i + c] = expected[c][at + i] = Math.fround(value / 1002 - 1);
      }
    }
    queue.push(chunk);
  };
  push(1024, ahead);
  push(1500, ahead + 1024);
  push(2047, ahead + 2524);
  clock.currentTime = 6999.5 / rate;  // frame 7000 is next, past the queue's end at 6619
  push(1111, 7000 + ahead);
  const rendered = await offline.startRendering();
  const differing = [];
  for (const c of [0, 1]) {
    const got = rendered.getChannelData(c);
    for (let i = 0; i < length; ++i) {
      if (got[i] !== expected[c][i] && differing.length < 5) {
        differing.push([c, i, got[i], expected[c][i]]);
      }
    }
  }
  const heard = [0, ahead, ahead + 4571, 6619, 8000, 9048, 9048 + 500].map((f) => queue.frameAt(f));
  return { differing, heard };
})()"""


def native_sound():
    with tempfile.TemporaryDirectory(prefix="intro-web-sound-") as folder:
        path = pathlib.Path(folder) / "sound.f32"
        intro_page.reference(
            "--answers", "y", "--sound-seconds", str(SECONDS), "--sound-file", str(path)
        )
        return array.array("f", path.read_bytes())


class SoundTest(unittest.TestCase):
    def test_page_plays_the_native_renderers_sound(self):
        native = native_sound()
        server = engines.site_server(intro_page.site_folder())
        with server, engines.launch(sound=True) as browser:
            browser.navigate(intro_page.address(server, f"soundcheck={SECONDS}"))
            wait_for_phase(browser, ["dialog"], 30)
            browser.type_keys("y")  # the key that answers is the gesture that starts the sound
            self.assertEqual(reached(browser, ["show", "ended"], 30), "show")
            # The context resumes on its own time after the key; then it runs, or it is blocked.
            browser.wait_for("!['none', 'suspended'].includes(introTest.audio.state)", 10)
            self.assertEqual(browser.evaluate("introTest.audio.state"), "running")
            self.assertEqual(browser.evaluate("introTest.audio.sampleRate"), 48000)
            paths = browser.wait_for("introTest.paths.clock && introTest.paths", 10)
            print(f"{browser.engine}: the heard frame from {paths['clock']}")
            browser.wait_for("introTest.sound !== null", 10 + 2 * SECONDS)
            page = array.array("f", base64.b64decode(browser.evaluate(SOUND_BYTES, timeout=60)))
            self.assertEqual(browser.console_errors(), [])
        self.assertEqual(len(page), len(native))
        largest = max(abs(a - b) for a, b in zip(page, native))
        print(f"largest difference per sample over {SECONDS} s: {largest:.3g}")
        self.assertLessEqual(largest, TOLERANCE)
        self.assertGreater(max(map(abs, native)), 0.01, "the native sound is not silence")

    def test_chunks_play_back_to_back_and_a_late_one_starts_a_new_run(self):
        with engines.site_server(intro_page.site_folder()) as server, engines.launch() as browser:
            browser.navigate(intro_page.address(server))
            wait_for_phase(browser, ["dialog"], 30)
            result = browser.evaluate(OFFLINE_QUEUE, timeout=60)
        self.assertEqual(result["differing"], [], "(channel, frame, played, pushed)")
        # Before the first run, in it, at its end, in the silence after it (all of its 4571
        # frames), at the late run's start and within it.
        self.assertEqual(result["heard"], [-2048, 0, 4571, 4571, 4571, 4571, 5071])


if __name__ == "__main__":
    unittest.main()
