"""The page in the engine's browser: it loads cleanly, its dialog says what the native dialog
says, and garbage in its address leaves it in a sensible state."""

import time
import unittest

import engines
import intro_page
from intro_page import encoded, page_text, reached, screen_text, wait_for_phase

SETTLED = ("dialog", "show", "ended")
# Notes the document's fullscreen events in __fullscreen.
WATCH_FULLSCREEN = """(window.__fullscreen = [], ["fullscreenchange", "fullscreenerror"].forEach(
  (kind) => document.addEventListener(kind, () => __fullscreen.push(kind))), true)"""


def shows(browser, phase, text, timeout):
    """True when the page comes to `phase` with `text` on its console within `timeout` s."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if (intro_page.phase(browser), page_text(browser)) == (phase, text):
            return True
        time.sleep(0.05)
    return False


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = engines.site_server(intro_page.site_folder()).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def open(self, browser, query=""):
        browser.navigate(intro_page.address(self.server, query))

    def assert_clean(self, browser):
        self.assertEqual(browser.console_errors(), [])
        self.assertEqual(intro_page.foreign_requests(browser, self.server), [])

    def test_loads_to_the_native_question_cleanly(self):
        question = intro_page.reference()["dialog"]
        with engines.launch() as browser:
            self.open(browser)
            self.assertEqual(reached(browser, SETTLED, 20), "dialog")
            self.assertEqual(page_text(browser), screen_text(question))
            self.assertIsNone(browser.evaluate("introTest.exitCode"))
            self.assert_clean(browser)

    def test_dialog_transcripts_equal_the_native_ones(self):
        # (what, query, keys typed on the keyboard, Ctrl-C after them, reference arguments,
        #  the phase the page comes to)
        cases = [
            ("Y, the page's own ULTRASND", "answers=y", "", False, ["--answers", "y"], "show"),
            ("Y without ULTRASND", "answers=y&ULTRASND=", "", False,
             ["--answers", "y", "--no-ultrasnd"], "ended"),
            ("N and port 2", "answers=n2", "", False, ["--answers", "n2"], "show"),
            ("typed: N, a refused 7, then 3", "", "n73", False, ["--answers", "n73"], "show"),
            ("typed: N, then Ctrl-C", "", "n", True, ["--answers", "n", "--then-break"], "ended"),
        ]
        for what, query, typed, ctrl_c, reference_args, end in cases:
            with self.subTest(what), engines.launch() as browser:
                native = intro_page.reference(*reference_args)
                self.open(browser, query)
                if typed or ctrl_c:
                    wait_for_phase(browser, ["dialog"], 20)
                    browser.type_keys(typed)
                    if ctrl_c:
                        browser.press_ctrl_c()
                self.assertEqual(reached(browser, [end], 30), end)
                self.assertEqual(page_text(browser), screen_text(native["dialog"]))
                if end == "ended":
                    self.assertEqual(browser.evaluate("introTest.exitCode"), native["exitCode"])
                self.assert_clean(browser)

    def test_a_blocked_audio_context_gives_the_show_in_silence_at_the_clocks_pace(self):
        # Without autoplay allowed, the answers in the address are no gesture that may start
        # sound (each engine's own rule: Chromium's and WebKit's default, Firefox's "block
        # all").
        with engines.launch() as browser:
            self.open(browser, "answers=y")
            self.assertEqual(reached(browser, ["show", "ended"], 30), "show")
            latest = "introTest.scanouts.length && introTest.scanouts.at(-1)[0]"
            first = browser.wait_for(latest, 10)
            started = time.monotonic()
            time.sleep(2)
            retraces = browser.evaluate(latest) - first
            elapsed = time.monotonic() - started
            self.assertIn(browser.evaluate("introTest.audio.state"), ("blocked", "suspended"))
            self.assertAlmostEqual(retraces / elapsed, 70, delta=10)
            # The output is waited for up to 4 s from its start before the console says so.
            deadline = time.monotonic() + 10
            while not (warnings := browser.console_warnings()) and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertEqual(len(warnings), 1, warnings)
            self.assert_clean(browser)

    def test_the_canvas_holds_every_picture_though_only_what_changed_is_drawn(self):
        # The show's first 400 draws (about 15 s): the face, the first wipes (a few rows at a
        # time) and the first 80 frames of pictures changed whole. With ?checkcanvas the page
        # reads the canvas back after each draw, which a loaded machine slows down a long way.
        with engines.launch() as browser:
            self.open(browser, "answers=n2&checkcanvas")
            self.assertEqual(reached(browser, ["show", "ended"], 30), "show")
            browser.wait_for("introTest.draws >= 400 || introTest.phase !== 'show'", 90)
            draws, mismatches = browser.evaluate("[introTest.draws, introTest.canvasMismatches]")
            self.assert_clean(browser)
        self.assertGreaterEqual(draws, 400)
        self.assertEqual(mismatches, 0, f"draws after which the canvas differed, of {draws}")

    def test_a_key_in_the_show_toggles_fullscreen_where_the_browser_allows_it(self):
        # Headless Firefox has the interface but refuses every request: the show goes on.
        with engines.launch() as browser:
            self.open(browser, "answers=n2")
            self.assertEqual(reached(browser, ["show", "ended"], 30), "show")
            if not browser.evaluate("!!document.documentElement.requestFullscreen"):
                self.skipTest(f"{browser.engine} has no fullscreen: keys in the show do nothing")
            browser.evaluate(WATCH_FULLSCREEN)
            browser.type_keys("f")
            if browser.wait_for("__fullscreen.length && __fullscreen", 10) == ["fullscreenerror"]:
                print(f"{browser.engine}: the browser refused fullscreen")
            else:
                self.assertTrue(browser.evaluate("document.fullscreenElement !== null"))
                browser.type_keys("f")
                browser.wait_for("!document.fullscreenElement", 10)
                print(f"{browser.engine}: fullscreen on and off through requestFullscreen")
            self.assertEqual(intro_page.phase(browser), "show")
            self.assert_clean(browser)

    def test_bad_parameters_give_the_native_behaviour_or_a_clear_message(self):
        long_value = "2" * 300
        # (what, query, reference arguments, the phase of the native behaviour, a word that a
        #  clear message about the parameter would hold)
        cases = [
            ("a time out of range", "time=99:99", [], "dialog", "time"),
            ("odd bytes as answers", "answers=%00%FF%1B", ["--answers-hex", "00ff1b"], "dialog",
             "answers"),
            ("a 300-character ULTRASND", encoded(answers="y", ULTRASND=long_value),
             ["--answers", "y", "--ultrasnd", long_value], "show", "ultrasnd"),
        ]
        for what, query, reference_args, native_phase, word in cases:
            with self.subTest(what), engines.launch() as browser:
                native = intro_page.reference(*reference_args)
                self.open(browser, query)
                wait_for_phase(browser, [*SETTLED, "error"], 30)
                if not shows(browser, native_phase, screen_text(native["dialog"]), 5):
                    phase, text = intro_page.phase(browser), page_text(browser)
                    self.assertIn(word, text.lower(), f"{phase}: {text!r}")
                self.assertEqual(browser.evaluate("1 + 1"), 2)  # still answering
                self.assert_clean(browser)


if __name__ == "__main__":
    unittest.main()
