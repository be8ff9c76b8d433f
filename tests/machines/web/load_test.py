"""The whole show on a loaded page: a worker spinning beside it and the page's own thread held
busy now and then, so that the page's timers wake late. Every picture the page scans out is
still one of the virtual machine's, in silence and with sound, and the canvas read back after
each draw holds the picture, though only what changed was drawn."""

import unittest

import intro_page
from browser import Browser
from intro_page import reached
from site_server import SiteServer

TIME = "12:34:56.78"
SHOW_SECONDS = 70
# A worker that never rests, and the page's thread busy for 23 ms of every 61: the timers that
# end the program's waits then fire up to a retrace and a half late, at every phase of the
# retrace.
LOAD = """
new Worker(URL.createObjectURL(new Blob(['for (;;) {}'])));
setInterval(() => {
  const until = performance.now() + 23;
  while (performance.now() < until) {}
}, 61);
"""


class LoadTest(unittest.TestCase):
    def test_every_picture_of_a_loaded_page_is_one_of_the_virtual_machines(self):
        for what, answers, sound in (("silent", "n2", False), ("with sound", "y", True)):
            with self.subTest(what):
                native = intro_page.reference("--answers", answers, "--time", TIME)
                expected = {h for _, h in native["scanouts"]}
                with SiteServer(intro_page.site_folder()) as server, Browser(sound) as browser:
                    browser.add_script_on_load(LOAD)
                    browser.navigate(
                        intro_page.address(server, f"answers={answers}&time={TIME}&checkcanvas&scanouts")
                    )
                    reached(browser, ["show", "ended"], 30)
                    ended = reached(browser, ["ended"], 2 * SHOW_SECONDS)
                    scanouts = browser.evaluate("introTest.scanouts", timeout=60)
                    audio = browser.evaluate("introTest.audio.state")
                    draws = browser.evaluate("[introTest.draws, introTest.canvasMismatches]")
                    errors = browser.console_errors()
                self.assertEqual(ended, "ended")
                self.assertEqual(errors, [])
                if sound:
                    self.assertEqual(audio, "suspended", "the output ran and rests at the end")
                strangers = [(r, h) for r, h in scanouts if h not in expected]
                self.assertGreater(len(scanouts), (SHOW_SECONDS - 5) * 70)
                self.assertEqual(strangers[:5], [], f"{len(strangers)} pictures not the VM's")
                drawn, differing = draws
                self.assertGreater(drawn, 1000)
                self.assertEqual(differing, 0, f"draws after which the canvas differed, of {drawn}")


if __name__ == "__main__":
    unittest.main()
