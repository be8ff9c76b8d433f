"""The harness itself: it must see what the page tests rely on it to see."""

import pathlib
import time
import unittest

import intro_page
import show_frames
from browser import Browser
from site_server import SiteServer

FIXTURES = pathlib.Path(__file__).resolve().parent / "fixtures"


def running(pid):
    """True while the process exists and is not a zombie waiting to be reaped."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class HarnessTest(unittest.TestCase):
    def test_sees_console_errors_exceptions_and_foreign_requests(self):
        with SiteServer(FIXTURES) as server, Browser() as browser:
            browser.navigate(server.url("/faulty.html"))
            browser.wait_for("window.done", 10)
            deadline = time.monotonic() + 10
            while len(browser.console_errors()) < 2 and time.monotonic() < deadline:
                time.sleep(0.05)
            errors = browser.console_errors()
            self.assertTrue(any("a console error" in e for e in errors), errors)
            self.assertTrue(any("an uncaught exception" in e for e in errors), errors)
            self.assertEqual(
                intro_page.foreign_requests(browser, server), ["http://192.0.2.1:9/elsewhere"]
            )

    def test_leaves_no_process_or_profile_behind(self):
        browser = Browser()
        tree = browser.process_ids()
        profile = pathlib.Path(browser.profile)
        browser.close()
        self.assertGreater(len(tree), 1)
        self.assertFalse(profile.exists())
        self.assertEqual([pid for pid in tree if running(pid)], [])

    def test_screen_text_trims_rows_and_the_empty_end(self):
        cases = [
            ("\nAsk? (Y/N)\n\n", "\nAsk? (Y/N)"),
            (" lead kept  \n\n", " lead kept"),
            ("", ""),
        ]
        for transcript, shown in cases:
            self.assertEqual(intro_page.screen_text(transcript), shown, repr(transcript))


class ShowFramesTest(unittest.TestCase):
    def test_finds_pictures_in_order_and_runs_whole(self):
        web = list("abcbd")
        cases = [
            (show_frames.find_in_order, list("bb"), [1, 3]),
            (show_frames.find_in_order, list("ba"), None),  # out of order
            (show_frames.find_run, list("cbd"), 2),
            (show_frames.find_run, list("bd"), 3),
            (show_frames.find_run, list("bcd"), None),  # a picture missing between
            (show_frames.find_run, list("abcbdx"), None),  # one more than was shown
        ]
        for find, needles, expected in cases:
            self.assertEqual(find(web, needles), expected, (find.__name__, needles))

    def test_chooses_held_moments_and_the_inner_pictures_of_long_steps(self):
        # Step 1: "a" held 9 retraces, then "b"; step 2: "c" once, "d" held 8; step 3: ten
        # pictures of eight retraces each.
        hashes = list("a" * 9 + "b" + "c" + "d" * 8 + "e")
        hashes += [str(k) for k in range(10) for _ in range(8)]
        scanouts = list(enumerate(hashes))
        steps = [[1, 0], [2, 10], [3, 20], [4, 100]]
        self.assertEqual(
            show_frames.moments(steps, scanouts), [(1, "a", 0), (2, "d", 11), (3, "0", 20)]
        )
        self.assertEqual(
            show_frames.stretches(steps, scanouts),
            [(3, [str(k) for k in range(3, 7)], list(range(44, 76, 8)))],
        )

    def test_tells_where_pictures_part_and_which_retraces_lack_a_scanout(self):
        web = list("abcxe")
        self.assertEqual(show_frames.first_difference(web, list("bcde")), (2, "x"))
        self.assertEqual(show_frames.first_difference(web, list("xef")), (2, None))
        self.assertIsNone(show_frames.first_difference(web, list("q")))
        self.assertEqual(show_frames.missing_retraces([7, 22, 23, 25]), [(8, 21), (24, 24)])


if __name__ == "__main__":
    unittest.main()
