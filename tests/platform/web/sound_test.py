"""Sound on the page: on the engine's fake or null output (Chromium's fake audio output stream;
Firefox and WebKit without a sound server), after the key that answers Y, the audio context runs
and the first seconds the page renders are the native renderer's. The test says which output
and which clock the page used in this engine."""

import array
import base64
import pathlib
import tempfile
import unittest

import engines
import intro_page
from intro_page import wait_for_phase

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
            self.assertEqual(wait_for_phase(browser, ["show", "ended", "error"], 30), "show")
            browser.wait_for("introTest.audio.state !== 'none'", 10)
            self.assertEqual(browser.evaluate("introTest.audio.state"), "running")
            self.assertEqual(browser.evaluate("introTest.audio.sampleRate"), 48000)
            paths = browser.wait_for("introTest.paths.clock && introTest.paths", 10)
            print(f"{browser.engine}: sound through {paths['output']}, the heard frame from"
                  f" {paths['clock']}")
            browser.wait_for("introTest.sound !== null", 10 + 2 * SECONDS)
            page = array.array("f", base64.b64decode(browser.evaluate(SOUND_BYTES, timeout=60)))
            self.assertEqual(browser.console_errors(), [])
        self.assertEqual(len(page), len(native))
        largest = max(abs(a - b) for a, b in zip(page, native))
        print(f"largest difference per sample over {SECONDS} s: {largest:.3g}")
        self.assertLessEqual(largest, TOLERANCE)
        self.assertGreater(max(map(abs, native)), 0.01, "the native sound is not silence")


if __name__ == "__main__":
    unittest.main()
