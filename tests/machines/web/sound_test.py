"""Sound on the page, played into a private sound server (a PulseAudio null sink) as a viewer's
browser plays it: after the key that answers Y, the audio context runs and the first seconds the
page renders are the native renderer's; the test says which clock the page used in this engine.
The music reaches the sink from its start, and again after the server stopped for longer than
the page waits for a stalled output. The page's chunk queue, rendered offline by the engine, plays
its chunks back to back, sample for sample, starts a new run after a late chunk, and cuts off
what it still holds for a chunk that does not follow on in the program's frames."""

import array
import base64
import pathlib
import tempfile
import time
import unittest

import engines
import intro_page
from intro_page import reached, wait_for_phase

SECONDS = 2
TOLERANCE = 1e-6
LEVEL = 64  # of 32767: a recorded sample beyond it is sound
STALL_SECONDS = 1.4  # a sound server stopped this long stalls the output beyond its limit
# The page's first SECONDS of sound as base64 of its float32 bytes.
SOUND_BYTES = """(() => {
  const s = introTest.sound, bytes = new Uint8Array(s.buffer, s.byteOffset, s.byteLength);
  let text = "";
  for (let at = 0; at < bytes.length; at += 0x8000)
    text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
  return btoa(text);
})()"""


# Chunks pushed into the page's ChunkQueue on an offline context, whose clock the script moves
# by hand: three on time, then one that comes after the clock passed the end of the queue, then
# one from further on in the program's frames (the program went on while the output stood
# still) while the late one plays. Returns where the rendered sound differs from what should be
# heard, and the frames heard at moments of the clock.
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
  let value = 0, first = 0;
  const push = (frames, at) => {
    const chunk = new Float32Array(2 * frames);
    for (let i = 0; i < frames; ++i) {
      for (const c of [0, 1]) {
        value = (value * 7919 + 13) % 2003;
        chunk[2 * i + c] = expected[c][at + i] = Math.fround(value / 1002 - 1);
      }
    }
    queue.push(chunk, first);
    first += frames;
  };
  push(1024, ahead);
  push(1500, ahead + 1024);
  push(2047, ahead + 2524);
  clock.currentTime = 6999.5 / rate;  // frame 7000 is next, past the queue's end at 6619
  push(1111, 7000 + ahead);
  clock.currentTime = 9500 / rate;  // the late chunk plays from 9048; the rest of it is cut off
  for (const c of [0, 1]) expected[c].fill(0, 9500, 9048 + 1111);
  first = 20000;
  push(1000, 9500 + ahead);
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
  const heard = [0, ahead, ahead + 4571, 6619, 8000, 9048, 9048 + 400, 9600, 11548, 11548 + 500,
    11548 + 1500]
    .map((f) => queue.frameAt(f));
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

    def test_the_music_reaches_the_sound_server_from_its_start_and_after_it_stalled(self):
        server = engines.site_server(intro_page.site_folder())
        with server, engines.launch(sound=True) as browser:
            sink = browser.null_sink
            browser.navigate(intro_page.address(server))
            wait_for_phase(browser, ["dialog"], 30)
            recording = sink.record()
            try:
                pressed = time.monotonic()
                browser.type_keys("y")
                self.assertEqual(reached(browser, ["show", "ended"], 30), "show")
                time.sleep(4)
                warned_before = len(browser.console_warnings())
                before_stall = recording.frames()
                sink.stop()
                time.sleep(STALL_SECONDS)
                sink.carry_on()
                stalled_until = time.monotonic()
                time.sleep(3)
                state = browser.evaluate("introTest.audio.state")
                warnings = browser.console_warnings()
            finally:
                recording.stop()
        first = recording.first_sound(LEVEL)
        self.assertIsNotNone(first, "nothing was heard")
        heard_after = recording.time_of(first) - pressed
        print(f"{browser.engine}: the first sound reached the sink {heard_after:.2f} s after the key")
        self.assertEqual(warned_before, 0, f"the output was given up at the start: {warnings}")
        self.assertLess(heard_after, 4, "the music did not start with the show")
        # From its first sound to the stall the music plays on: every half second has sound.
        samples = recording.samples()
        quiet = [f / 48000 for f in range(first, before_stall - 24000, 24000)
                 if max(map(abs, samples[2 * f:2 * f + 48000])) <= LEVEL]
        self.assertEqual(quiet, [], "silent half seconds (s into the recording)")
        self.assertEqual(state, "running", warnings)
        # The last 1.5 s of the recording, more than a second after the server carried on.
        tail = samples[-2 * 72000:]
        self.assertGreater(time.monotonic() - stalled_until, 2.5)
        if browser.engine == "webkit":
            # WebKitGTK 2.50's output sends only silence once its server has stopped for a
            # while, and its context's clock runs on as if it played: nothing the page can see.
            print(f"webkit: after the server carried on, the sink's loudest sample: {max(tail)}")
            return
        self.assertGreater(max(map(abs, tail)), LEVEL, "silent after the server carried on")

    def test_chunks_play_back_to_back_a_late_one_starts_a_new_run_and_a_gap_cuts_off(self):
        with engines.site_server(intro_page.site_folder()) as server, engines.launch() as browser:
            browser.navigate(intro_page.address(server))
            wait_for_phase(browser, ["dialog"], 30)
            result = browser.evaluate(OFFLINE_QUEUE, timeout=60)
        self.assertEqual(result["differing"], [], "(channel, frame, played, pushed)")
        # Before the first run, in it, at its end, in the silence after it (all of its 4571
        # frames), at the late run's start and within it, after it was cut off (its 452 frames
        # played), at the start of the run after the gap, within it and past its end (the count
        # runs on with the clock).
        self.assertEqual(result["heard"],
                         [-2048, 0, 4571, 4571, 4571, 4571, 4971, 5023, 20000, 20500, 21500])


if __name__ == "__main__":
    unittest.main()
