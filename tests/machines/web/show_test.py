"""The whole show on the page, in real time, once: its pictures are the virtual machine's, in
order, and it ends with the farewell."""

import statistics
import unittest

import engines
import intro_page
import show_frames
from intro_page import page_text, reached, screen_text

ANSWERS, TIME = "n2", "12:34:56.78"
SHOW_SECONDS = 70
SYNC_SPREAD_RETRACES = 4  # 57 ms


class ShowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.native = intro_page.reference("--answers", ANSWERS, "--time", TIME)
        with engines.site_server(intro_page.site_folder()) as server, engines.launch() as browser:
            browser.navigate(intro_page.address(server, f"answers={ANSWERS}&time={TIME}&scanouts"))
            cls.started = reached(browser, ["show", "ended"], 30)
            cls.ended = reached(browser, ["ended"], 2 * SHOW_SECONDS)
            cls.exit_code = browser.evaluate("introTest.exitCode")
            cls.text = page_text(browser)
            cls.scanouts = browser.evaluate("introTest.scanouts", timeout=60)
            cls.errors = browser.console_errors()
            cls.foreign = intro_page.foreign_requests(browser, server)
        cls.web_hashes = [h for _, h in cls.scanouts]

    def test_runs_to_the_farewell_cleanly(self):
        self.assertEqual((self.started, self.ended, self.exit_code), ("show", "ended", 0))
        self.assertEqual(self.text, screen_text(self.native["farewell"]))
        self.assertEqual(self.errors, [])
        self.assertEqual(self.foreign, [])

    def test_every_retrace_in_graphics_mode_has_its_scanout(self):
        retraces = [r for r, _ in self.scanouts]
        self.assertGreater(len(retraces), 0)
        self.assertEqual(retraces, sorted(set(retraces)), "scanouts out of order or repeated")
        self.assertEqual(show_frames.missing_retraces(retraces), [], "retraces without a scanout")

    def test_every_picture_is_one_of_the_virtual_machines_in_its_order(self):
        native = self.native["scanouts"]
        self.assertEqual(show_frames.foreign_pictures(self.scanouts, native), [])
        self.assertTrue(show_frames.in_native_order(self.scanouts, native))

    def test_held_pictures_are_the_virtual_machines_in_order(self):
        chosen = show_frames.moments(self.native["steps"], self.native["scanouts"])
        retraces = [retrace for _, _, retrace in chosen]
        self.assertGreaterEqual(len(chosen), 4)
        self.assertGreater(retraces[-1] - retraces[0], 50 * 70, "moments spread over the show")
        found = show_frames.find_in_order(self.web_hashes, [h for _, h, _ in chosen])
        self.assertIsNotNone(found, f"moments (step, hash, retrace): {chosen}")

    def test_every_step_shows_the_virtual_machines_pictures_in_order_and_in_time(self):
        web_runs = show_frames.runs(self.scanouts)
        web = [h for h, _ in web_runs]
        at = 0
        offsets = {}
        for step, pictures, retraces in show_frames.stretches(
            self.native["steps"], self.native["scanouts"]
        ):
            with self.subTest(step=step, pictures=len(pictures)):
                found = show_frames.find_run(web, pictures, at)
                if found is None:
                    self.fail(self.describe_difference(web, pictures, retraces, at))
                offsets[step] = statistics.median(
                    web_runs[found + k][1] - retraces[k] for k in range(len(pictures))
                )
                at = found + len(pictures)
        # Each step's pictures come as long after the show's start on the page as on the
        # virtual machine: the page's offset (the median over the step's pictures, so that one
        # late frame on a busy machine does not count) is the same for all steps, give or take
        # the retraces where a wait on the music ends on a real clock. A page whose thread the
        # browser holds for a few retraces (WebKitGTK under Xvfb on a busy machine) catches up
        # at once: its frames that overran still end on their own retraces; before, it lost
        # them for good, 24-52 retraces by the end of the show at a load average of 16-19.
        print(f"page retrace - virtual machine retrace at each step's pictures: {offsets}")
        values = list(offsets.values())
        self.assertGreater(len(values), 0)
        self.assertLessEqual(max(values) - min(values), SYNC_SPREAD_RETRACES, offsets)
        # To the retrace: the silent music starts on a retrace on both machines, so a picture
        # that follows a wait on the music comes as many retraces after the mode's first
        # picture on the page as on the virtual machine. Most steps are exact (a timer late by
        # more than the music poll's lead costs its step a retrace).
        # WebKitGTK 2.52 (Debian 13) fires the page's timers later than the poll's lead more
        # often than not, so there the steps may come a retrace late, within the spread above.
        first = self.scanouts[0][0] - self.native["scanouts"][0][0]
        late = [step for step, value in offsets.items() if value != first]
        if engines.engine() != "webkit":
            self.assertLessEqual(len(late), len(offsets) // 4,
                                 f"steps not {first} retraces after the virtual machine's: {late}")
        elif late:
            print(f"steps a retrace late in WebKit, its timers late: {late}")

    @staticmethod
    def describe_difference(web, pictures, retraces, start):
        difference = show_frames.first_difference(web, pictures, start)
        if difference is None:
            return f"the first of {len(pictures)} pictures ({pictures[0]}) never appears"
        k, shown = difference
        return (
            f"picture {k} of {len(pictures)}, {pictures[k]} at the virtual machine's retrace"
            f" {retraces[k]}, is {shown} on the page"
        )


if __name__ == "__main__":
    unittest.main()
