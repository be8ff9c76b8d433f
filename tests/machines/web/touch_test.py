"""The page where Chromium's DevTools protocol sets the scene: a phone (a 390 x 844 touch screen
held upright, with no keyboard), other viewports, a slow network and a hidden tab. The dialog's
answers are tap targets for a finger, a tap types its key as the keyboard does, the tap that
answers starts the sound, and a tap on the picture toggles fullscreen, however quickly the
taps follow each other. Every line of the dialog is seen whole in every viewport, the loading
shows its progress, and a hidden page keeps the show's time."""

import json
import re
import time
import unittest

import intro_page
import show_frames
from browser import Browser
from intro_page import page_text, reached, screen_text
from site_server import SiteServer

WIDTH, HEIGHT = 390, 844
FINGER_PX = 44  # the smallest side of a target a finger hits reliably
READABLE_PX = 12  # the smallest console text read without zooming
# Entering and leaving fullscreen resizes the page; on a busy machine that can take seconds.
FULLSCREEN_SECONDS = 20
TIME = "12:34:56.78"
HIDDEN_SECONDS = 10
SYNC_SPREAD_RETRACES = 4  # 57 ms: the page's pictures against the virtual machine's, as the show's

TARGETS = """[...document.querySelectorAll('#keys button')].map((b) => {
  const r = b.getBoundingClientRect();
  return { label: b.textContent, x: r.x + r.width / 2, y: r.y + r.height / 2,
           width: r.width, height: r.height };
})"""
# The console's font size and the width of its longest written line, in CSS pixels.
CONSOLE_FIT = """(() => {
  const element = document.getElementById('console');
  const probe = document.createElement('span');
  probe.style.font = getComputedStyle(element).font;
  probe.style.whiteSpace = 'pre';
  const longest = introTest.consoleText().split('\\n').map((l) => l.trimEnd())
    .reduce((a, b) => (b.length > a.length ? b : a), '');
  probe.textContent = longest;
  document.body.appendChild(probe);
  const width = probe.getBoundingClientRect().width;
  probe.remove();
  return { fontPx: parseFloat(getComputedStyle(element).fontSize), longestPx: width,
           left: element.getBoundingClientRect().left };
})()"""


# Counts the page's clicks (each tap makes one, and a second tap at the same place a double
# click with it, in the same task) and its fullscreen changes under way: once every tap's click
# has come and no change is under way or waiting (the page spaces them), the page's fullscreen
# state is the one it stays in.
FULLSCREEN_PROBE = """(() => {
  const probe = { clicks: 0, changing: 0 };
  window.fullscreenProbe = probe;
  document.addEventListener('click', () => { ++probe.clicks; }, true);
  const counted = (change) => function (...args) {
    ++probe.changing;
    const promise = change.apply(this, args);
    promise.then(() => { --probe.changing; }, () => { --probe.changing; });
    return promise;
  };
  Element.prototype.requestFullscreen = counted(Element.prototype.requestFullscreen);
  Document.prototype.exitFullscreen = counted(Document.prototype.exitFullscreen);
})()"""


# Each written line of the console that is not seen whole: cut by the viewport, by the console's
# own box or hidden under the tap targets; and each tap target outside the viewport.
UNSEEN = """(() => {
  const element = document.getElementById('console');
  const box = element.getBoundingClientRect();
  const keys = document.getElementById('keys').getBoundingClientRect();
  const floor = Math.min(innerHeight, box.bottom, keys.height > 0 ? keys.top : innerHeight);
  const text = element.firstChild;
  const unseen = [];
  let start = 0;
  for (const line of text.data.split('\\n')) {
    const length = line.trimEnd().length;
    if (length > 0) {
      const range = document.createRange();
      range.setStart(text, start);
      range.setEnd(text, start + length);
      const r = range.getBoundingClientRect();
      if (r.left < 0 || r.top < Math.max(0, box.top) || r.right > Math.min(innerWidth, box.right) ||
          r.bottom > floor) {
        unseen.push({ line, left: r.left, top: r.top, right: r.right, bottom: r.bottom, floor });
      }
    }
    start += line.length + 1;
  }
  for (const b of document.querySelectorAll('#keys button')) {
    const r = b.getBoundingClientRect();
    if (r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight) {
      unseen.push({ button: b.textContent, bottom: r.bottom });
    }
  }
  return unseen;
})()"""
# A throttled network as a phone may have it: 400 kbit/s each way, 400 ms of latency.
SLOW_NETWORK = {"offline": False, "latency": 400, "downloadThroughput": 50_000,
                "uploadThroughput": 50_000}


def targets(browser, wanted):
    """The tap targets once their labels are `wanted`."""
    labels = json.dumps(json.dumps(wanted, separators=(",", ":")))
    browser.wait_for(f"JSON.stringify(({TARGETS}).map((t) => t.label)) === {labels}", 10)
    return browser.evaluate(TARGETS)


class TouchTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = cls.enterClassContext(SiteServer(intro_page.site_folder()))

    def open_phone(self, browser):
        browser.emulate_phone(WIDTH, HEIGHT)
        browser.navigate(intro_page.address(self.server))
        self.assertEqual(reached(browser, ["dialog"], 20), "dialog")

    def tap_answers(self, browser, answers):
        """Taps each (targets shown, label to tap) in turn, checking each target's size."""
        for shown, label in answers:
            found = {t["label"]: t for t in targets(browser, shown)}
            for target in found.values():
                self.assertGreaterEqual(min(target["width"], target["height"]), FINGER_PX, target)
                self.assertLessEqual(target["y"] + target["height"] / 2, HEIGHT, target)
            browser.tap(found[label]["x"], found[label]["y"])

    def test_taps_answer_the_dialog_as_typed_keys_do(self):
        yes_no, ports = ["Y", "N", "Ctrl-C"], ["1", "2", "3", "4", "5", "6", "Ctrl-C"]
        # (what, (targets shown, target tapped)..., reference arguments, the phase it ends in)
        cases = [
            ("N, then port 2", [(yes_no, "N"), (ports, "2")], ["--answers", "n2"], "show"),
            ("Ctrl-C at the first question", [(yes_no, "Ctrl-C")],
             ["--answers", "", "--then-break"], "ended"),
            ("N, then Ctrl-C at the port", [(yes_no, "N"), (ports, "Ctrl-C")],
             ["--answers", "n", "--then-break"], "ended"),
        ]
        for what, answers, reference_args, end in cases:
            with self.subTest(what), Browser() as browser:
                native = intro_page.reference(*reference_args)
                self.open_phone(browser)
                self.tap_answers(browser, answers)
                self.assertEqual(reached(browser, [end], 30), end)
                self.assertEqual(page_text(browser), screen_text(native["dialog"]))
                if end == "ended":
                    self.assertEqual(browser.evaluate("introTest.exitCode"), native["exitCode"])
                self.assertEqual(browser.console_errors(), [])

    def test_an_upright_phone_reads_the_dialog_and_sees_the_picture_across_its_width(self):
        with Browser() as browser:
            self.open_phone(browser)
            targets(browser, ["Y", "N", "Ctrl-C"])
            fit = browser.evaluate(CONSOLE_FIT)
            self.assertGreaterEqual(fit["fontPx"], READABLE_PX, fit)
            self.assertLessEqual(fit["left"] + fit["longestPx"], WIDTH, fit)
            self.tap_answers(browser, [(["Y", "N", "Ctrl-C"], "N")])
            targets(browser, ["1", "2", "3", "4", "5", "6", "Ctrl-C"])
            fit = browser.evaluate(CONSOLE_FIT)
            self.assertGreaterEqual(fit["fontPx"], READABLE_PX, fit)
            self.assertLessEqual(fit["left"] + fit["longestPx"], WIDTH, fit)
            self.tap_answers(browser, [(["1", "2", "3", "4", "5", "6", "Ctrl-C"], "2")])
            self.assertEqual(reached(browser, ["show"], 20), "show")
            picture = browser.evaluate(
                "(({width, height, x}) => ({width, height, x}))"
                "(document.getElementById('picture').getBoundingClientRect())"
            )
            self.assertAlmostEqual(picture["width"], WIDTH, delta=1)
            self.assertAlmostEqual(picture["height"], WIDTH * 3 / 4, delta=1)
            self.assertEqual(browser.evaluate("document.querySelectorAll('#keys button').length"), 0)

    def test_every_line_of_the_dialog_is_seen_whole_in_every_viewport(self):
        # (width, height, a phone's touch screen or a desktop window); the desktop's keyboard
        # types the answers, so its tap targets are shown too.
        viewports = [
            (844, 390, True), (390, 844, True), (320, 240, True), (240, 320, True),
            (1280, 450, False), (1024, 480, False), (320, 240, False), (1280, 960, False),
        ]
        yes_no, ports = ["Y", "N", "Ctrl-C"], ["1", "2", "3", "4", "5", "6", "Ctrl-C"]
        with Browser() as browser:
            for width, height, phone in viewports:
                with self.subTest(width=width, height=height, phone=phone):
                    if phone:
                        browser.emulate_phone(width, height)
                    else:
                        browser.page("Emulation.setTouchEmulationEnabled", {"enabled": False})
                        browser.page("Emulation.setDeviceMetricsOverride", {
                            "width": width, "height": height, "deviceScaleFactor": 1,
                            "mobile": False})
                    browser.navigate(intro_page.address(self.server))
                    self.assertEqual(reached(browser, ["dialog"], 20), "dialog")
                    browser.evaluate("document.fonts.ready.then(() => true)")
                    targets(browser, yes_no)
                    self.assertEqual(browser.evaluate(UNSEEN), [], "the first question")
                    browser.type_keys("n")
                    targets(browser, ports)
                    self.assertEqual(browser.evaluate(UNSEEN), [], "the port's question")

    def test_a_slow_network_shows_the_loading_progress(self):
        with Browser() as browser:
            browser.page("Network.emulateNetworkConditions", SLOW_NETWORK)
            browser.navigate(intro_page.address(self.server))
            shown = set()
            deadline = time.monotonic() + 20
            while len(shown) < 3 and time.monotonic() < deadline:
                text = browser.evaluate("document.getElementById('console').textContent")
                if re.fullmatch(r"Loading\.\.\. \d+ % \([\d,]+ of [\d,]+ KB\)", text):
                    shown.add(text)
                time.sleep(0.1)
            self.assertGreaterEqual(len(shown), 3, f"progress shown: {sorted(shown)}")
            self.assertEqual(browser.console_errors(), [])

    def test_a_hidden_page_keeps_the_shows_time(self):
        # The page hidden behind another tab for a while, from a scene paced by retraces (the
        # first wipes, 3.5 s into the show): each picture it shows comes as long after the
        # show's start as on the virtual machine, before the page was hidden and after it is
        # seen again (a page whose retrace waits stood still while hidden falls behind by that
        # while).
        native = intro_page.reference("--answers", "n2", "--time", TIME)
        native_runs = show_frames.runs(native["scanouts"])
        shown_once = {h for h, _ in native_runs if [g for g, _ in native_runs].count(h) == 1}
        native_retrace = {h: r for h, r in native_runs if h in shown_once}
        with Browser() as browser:
            browser.navigate(intro_page.address(self.server, f"answers=n2&time={TIME}&scanouts"))
            self.assertEqual(reached(browser, ["show"], 20), "show")
            time.sleep(4)
            front = browser.command("Target.createTarget", {"url": "about:blank"})["targetId"]
            browser.command("Target.activateTarget", {"targetId": front})
            browser.wait_for("document.visibilityState === 'hidden'", 10)
            time.sleep(HIDDEN_SECONDS)
            browser.command("Target.closeTarget", {"targetId": front})
            browser.wait_for("document.visibilityState === 'visible'", 10)
            time.sleep(1)
            scanouts = browser.evaluate("introTest.scanouts", timeout=60)
            self.assertEqual(browser.console_errors(), [])
        # From the show's first second on, after its first wait on the music: a busy page may
        # start the music late, which moves every later picture alike.
        # What the viewer sees is held to the time before the page was hidden: the pictures
        # shown while it was hidden may come late (a hidden page's thread is held now and then),
        # the ones after it is seen again must not.
        lags = [r - native_retrace[h] for h, r in show_frames.runs(scanouts)
                if native_retrace.get(h, 0) >= 70]
        self.assertGreater(len(lags), 20)
        seen = lags[:10] + lags[-10:]
        self.assertLessEqual(max(seen) - min(seen), SYNC_SPREAD_RETRACES,
                             f"the page's pictures behind the virtual machine's, in retraces: {lags}")

    def test_the_tap_that_answers_starts_the_sound_and_taps_on_the_picture_toggle_fullscreen(self):
        # (what, taps made one after the other at once, fullscreen after them), each from the
        # state the one before left: quick taps come while a change is under way, and two taps
        # in a row make a double click as well.
        cases = [
            ("a tap enters", 1, True),
            ("a tap leaves", 1, False),
            ("two quick taps enter and leave", 2, False),
            ("three quick taps end in fullscreen", 3, True),
            ("a tap leaves again", 1, False),
        ]
        with Browser() as browser:
            browser.add_script_on_load(FULLSCREEN_PROBE)
            self.open_phone(browser)
            self.assertEqual(browser.evaluate("introTest.audio.state"), "none")
            self.tap_answers(browser, [(["Y", "N", "Ctrl-C"], "Y")])
            self.assertEqual(reached(browser, ["show"], 20), "show")
            self.assertEqual(browser.wait_for("introTest.audio.state === 'running'", 10), True)
            middle = browser.evaluate(
                "(({x, y, width, height}) => [x + width / 2, y + height / 2])"
                "(document.getElementById('picture').getBoundingClientRect())"
            )
            clicks = browser.evaluate("fullscreenProbe.clicks")
            for what, taps, fullscreen in cases:
                with self.subTest(what):
                    for _ in range(taps):
                        browser.tap(*middle)
                    clicks += taps
                    settled = browser.wait_for(
                        f"fullscreenProbe.clicks === {clicks} && fullscreenProbe.changing === 0"
                        " && !introTest.fullscreenPending() && [document.fullscreenElement !== null]",
                        FULLSCREEN_SECONDS,
                    )
                    self.assertEqual(settled, [fullscreen])
            self.assertEqual(browser.evaluate("introTest.audio.state"), "running")
            self.assertEqual(browser.console_errors(), [])


if __name__ == "__main__":
    unittest.main()
