"""The page in the engine's browser: it loads cleanly, its dialog says what the native dialog
says, and garbage in its address leaves it in a sensible state."""

import json
import pathlib
import shutil
import tempfile
import time
import unittest

import engines
import intro_page
from intro_page import encoded, page_text, reached, screen_text, wait_for_phase

SETTLED = ("dialog", "show", "ended")
# Notes the document's fullscreen events in __fullscreen.
WATCH_FULLSCREEN = """(window.__fullscreen = [], ["fullscreenchange", "fullscreenerror"].forEach(
  (kind) => document.addEventListener(kind, () => __fullscreen.push(kind))), true)"""

# Whether the page's own font loaded, and the width of eight zeros at 1000 px in the console's
# font, in CSS pixels. DejaVu Sans Mono's advance is 1233/2048 em (WebKit rounds it to whole
# pixels); the usual system monospace fonts have 0.6 em, 4800 px here.
CONSOLE_FONT_WIDTH = """document.fonts.ready.then(() => {
  const probe = document.createElement('span');
  probe.style.font = '1000px ' + getComputedStyle(document.getElementById('console')).fontFamily;
  probe.textContent = '0'.repeat(8);
  document.body.appendChild(probe);
  const width = probe.getBoundingClientRect().width;
  probe.remove();
  return [[...document.fonts].some((f) => f.family.includes('Intro Mono') && f.status === 'loaded'),
          width];
})"""
DEJAVU_MONO_8_ZEROS_PX = 8 * 1000 * 1233 / 2048
# A key pressed where the page's keyboard events go (the focused element, else the body): true
# when the page left the key to the browser (did not prevent its default).
PRESS = """((key, code, ctrl, repeat) => (document.activeElement || document.body).dispatchEvent(
  new KeyboardEvent('keydown', { key, code, ctrlKey: ctrl, repeat, bubbles: true, cancelable: true })))"""
# Fullscreen as a model the page cannot tell from the browser's: each change takes 20 ms and
# is noted with its time in __changes.
FAKE_FULLSCREEN = """(() => {
  let shown = null;
  window.__changes = [];
  const change = (to) => {
    __changes.push([to !== null, performance.now()]);
    return new Promise((done) => setTimeout(() => { shown = to; done(); }, 20));
  };
  Object.defineProperty(document, 'fullscreenElement', { get: () => shown, configurable: true });
  document.documentElement.requestFullscreen = function () { return change(this); };
  document.exitFullscreen = () => change(null);
  return true;
})()"""


def presses(keys, gap_ms):
    """A script that presses each (key, code, ctrl, repeat) of `keys` in turn, `gap_ms` apart."""
    return f"""(async () => {{
      for (const k of {json.dumps(keys)}) {{
        {PRESS}(...k);
        await new Promise((done) => setTimeout(done, {gap_ms}));
      }}
      return true;
    }})()"""


def site_copy(folder, changes):
    """A copy of the built site in `folder` (not links: Firefox opens a linked page from where
    the link points), with `changes`: name -> bytes, or None for a file left out."""
    site = intro_page.site_folder()
    for file in site.iterdir():
        if file.name not in changes:
            shutil.copy(file, folder)
    for name, content in changes.items():
        if content is not None:
            (pathlib.Path(folder) / name).write_bytes(content)
    return pathlib.Path(folder)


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
            loaded, width = browser.evaluate(CONSOLE_FONT_WIDTH)
            self.assertTrue(loaded, "the page's own font")
            self.assertAlmostEqual(width, DEJAVU_MONO_8_ZEROS_PX, delta=1)
            self.assert_clean(browser)

    def test_opened_from_disk_the_page_runs_the_show(self):
        page = intro_page.site_folder() / "index.html"
        with engines.launch() as browser:
            browser.navigate(page.as_uri() + "?answers=n2&scanouts")
            self.assertEqual(reached(browser, ["show", "ended"], 30), "show")
            browser.wait_for("introTest.scanouts.length > 70", 20)
            self.assertTrue(browser.evaluate(CONSOLE_FONT_WIDTH)[0], "the page's own font")
            self.assertEqual(browser.console_errors(), [])

    def test_a_program_that_cannot_load_is_said_in_whole_sentences(self):
        # (what, the site's files changed, opened from disk, words the message holds)
        cases = [
            ("intro.wasm missing", {"intro.wasm": None}, False, ["intro.wasm", "404"]),
            ("intro.wasm damaged", {"intro.wasm": b"\0asm" + bytes(range(256)) * 8}, False,
             ["intro.wasm", "damaged"]),
            ("intro-wasm.js missing on disk", {"intro-wasm.js": None}, True,
             ["intro-wasm.js", "web server"]),
        ]
        for what, changes, from_disk, words in cases:
            with self.subTest(what), tempfile.TemporaryDirectory(prefix="intro-site-") as folder:
                site = site_copy(folder, changes)
                with engines.site_server(site) as server, engines.launch() as browser:
                    if from_disk:
                        browser.navigate((site / "index.html").as_uri())
                    else:
                        browser.navigate(intro_page.address(server))
                    self.assertEqual(wait_for_phase(browser, [*SETTLED, "error"], 30), "error")
                    text = page_text(browser)
                lines = text.strip("\n").split("\n")
                self.assertTrue(all(len(line) <= 80 for line in lines), text)
                self.assertTrue(text.rstrip().endswith("."), f"a whole sentence: {text!r}")
                for word in words:
                    self.assertIn(word, text)

    def test_keys_count_by_the_character_they_type_or_their_place_on_other_scripts(self):
        # (what, keys pressed: (key, code, Ctrl), reference arguments, the phase it ends in)
        cases = [
            ("a German keyboard's Y", [("y", "KeyZ", False)], ["--answers", "y"], "show"),
            ("a German keyboard's Z asks again", [("z", "KeyY", False), ("n", "KeyN", False),
                                                  ("2", "Digit2", False)],
             ["--answers", "zn2"], "show"),
            ("a Russian N, then 2", [("т", "KeyN", False), ("2", "Digit2", False)],
             ["--answers", "n2"], "show"),
            ("a Greek N, then 2", [("ν", "KeyN", False), ("2", "Digit2", False)],
             ["--answers", "n2"], "show"),
            ("a Russian Ctrl-C", [("с", "KeyC", True)], ["--answers", "", "--then-break"],
             "ended"),
        ]
        for what, keys, reference_args, end in cases:
            with self.subTest(what), engines.launch() as browser:
                native = intro_page.reference(*reference_args)
                self.open(browser)
                wait_for_phase(browser, ["dialog"], 20)
                for key, code, ctrl in keys:
                    self.assertFalse(browser.evaluate(f"{PRESS}({json.dumps(key)}, '{code}', "
                                                      f"{json.dumps(ctrl)}, false)"), key)
                self.assertEqual(reached(browser, [end], 30), end)
                self.assertEqual(page_text(browser), screen_text(native["dialog"]))
                self.assert_clean(browser)

    def test_tab_and_a_focused_targets_enter_are_left_to_the_browser(self):
        question = screen_text(intro_page.reference()["dialog"])
        with engines.launch() as browser:
            self.open(browser)
            wait_for_phase(browser, ["dialog"], 20)
            browser.wait_for("document.querySelectorAll('#keys button').length === 3", 10)
            self.assertTrue(browser.evaluate(f"{PRESS}('Tab', 'Tab', false, false)"), "Tab")
            browser.evaluate("document.querySelector('#keys button').focus()")
            for key in ("Enter", " "):
                self.assertTrue(browser.evaluate(f"{PRESS}('{key}', 'Enter', false, false)"), key)
            self.assertEqual(page_text(browser), question, "no key typed")
            browser.evaluate("document.activeElement.click()")  # the target's own press: Y
            self.assertEqual(reached(browser, ["show", "ended"], 30), "show")
            self.assert_clean(browser)

    def test_a_held_key_toggles_fullscreen_once_and_a_storm_at_most_four_times_a_second(self):
        # (what, keys pressed 33 ms apart as (repeated), fullscreen after them)
        cases = [
            ("one press and 20 repeats", [False] + [True] * 20, True),
            ("a storm of nine presses", [False] * 9, False),
            ("a storm of four presses", [False] * 4, False),
        ]
        with engines.launch() as browser:
            self.open(browser, "answers=n2")
            self.assertEqual(reached(browser, ["show", "ended"], 30), "show")
            browser.evaluate(FAKE_FULLSCREEN)
            for what, repeats, fullscreen in cases:
                with self.subTest(what):
                    before = browser.evaluate("__changes.length")
                    browser.evaluate(presses([["f", "KeyF", False, r] for r in repeats], 33))
                    browser.wait_for("!introTest.fullscreenPending()", 10)
                    changes = browser.evaluate("__changes")[before:]
                    self.assertEqual(browser.evaluate("document.fullscreenElement !== null"),
                                     fullscreen, changes)
                    if what.startswith("one press"):
                        self.assertEqual(len(changes), 1, changes)
                    times = [t for _, t in changes]
                    gaps = [b - a for a, b in zip(times, times[1:])]
                    # 250 ms apart, on clocks that count whole milliseconds (WebKit's).
                    self.assertTrue(all(gap > 248.5 for gap in gaps), f"gaps (ms): {gaps}")
            self.assertEqual(intro_page.phase(browser), "show")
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
            self.open(browser, "answers=y&scanouts")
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
            kept = browser.evaluate("introTest.scanouts.length")
            self.assert_clean(browser)
        self.assertEqual(kept, 0, "scanouts hashed without ?scanouts")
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
