"""The page in headless Chromium: it loads cleanly, its dialog says what the native dialog says,
and garbage in its address leaves it in a sensible state."""

import time
import unittest

import intro_page
from browser import Browser
from intro_page import encoded, page_text, screen_text, wait_for_phase
from site_server import SiteServer

SETTLED = ("dialog", "show", "ended", "error")
# Keys as the protocol types them: (key, code, Windows key code).
KEYS = {
    "n": ("n", "KeyN", 78),
    "y": ("y", "KeyY", 89),
    "3": ("3", "Digit3", 51),
    "7": ("7", "Digit7", 55),
}


def type_keys(browser, text):
    for char in text:
        key, code, virtual = KEYS[char]
        browser.page(
            "Input.dispatchKeyEvent",
            {"type": "keyDown", "key": key, "code": code, "text": char,
             "windowsVirtualKeyCode": virtual},
        )
        browser.page("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code})


def press_ctrl_c(browser):
    ctrl = 2  # the protocol's modifier bit for Control
    for kind in ("rawKeyDown", "keyUp"):
        browser.page(
            "Input.dispatchKeyEvent",
            {"type": kind, "key": "c", "code": "KeyC", "modifiers": ctrl,
             "windowsVirtualKeyCode": 67},
        )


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
        cls.server = SiteServer(intro_page.site_folder()).__enter__()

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
        with Browser() as browser:
            self.open(browser)
            self.assertEqual(wait_for_phase(browser, SETTLED, 20), "dialog")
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
            with self.subTest(what), Browser() as browser:
                native = intro_page.reference(*reference_args)
                self.open(browser, query)
                if typed or ctrl_c:
                    wait_for_phase(browser, ["dialog"], 20)
                    type_keys(browser, typed)
                    if ctrl_c:
                        press_ctrl_c(browser)
                self.assertEqual(wait_for_phase(browser, [end, "error"], 30), end)
                self.assertEqual(page_text(browser), screen_text(native["dialog"]))
                if end == "ended":
                    self.assertEqual(browser.evaluate("introTest.exitCode"), native["exitCode"])
                self.assert_clean(browser)

    def test_a_blocked_audio_context_gives_the_show_in_silence_at_the_clocks_pace(self):
        # Without autoplay allowed, the answers in the address are no gesture that may start
        # sound.
        with Browser() as browser:
            self.open(browser, "answers=y")
            self.assertEqual(wait_for_phase(browser, ["show", "ended", "error"], 30), "show")
            latest = "introTest.scanouts.length && introTest.scanouts.at(-1)[0]"
            first = browser.wait_for(latest, 10)
            started = time.monotonic()
            time.sleep(2)
            retraces = browser.evaluate(latest) - first
            elapsed = time.monotonic() - started
            self.assertIn(browser.evaluate("introTest.audio.state"), ("blocked", "suspended"))
            self.assertAlmostEqual(retraces / elapsed, 70, delta=10)
            warnings = [
                call for call in browser.events_of("Runtime.consoleAPICalled")
                if call["type"] == "warning"
            ]
            self.assertEqual(len(warnings), 1, warnings)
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
            with self.subTest(what), Browser() as browser:
                native = intro_page.reference(*reference_args)
                self.open(browser, query)
                wait_for_phase(browser, SETTLED, 30)
                if not shows(browser, native_phase, screen_text(native["dialog"]), 5):
                    reached, text = intro_page.phase(browser), page_text(browser)
                    self.assertIn(word, text.lower(), f"{reached}: {text!r}")
                self.assertEqual(browser.evaluate("1 + 1"), 2)  # still answering
                self.assert_clean(browser)


if __name__ == "__main__":
    unittest.main()
