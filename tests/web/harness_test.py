"""The harness itself: it must see what the page tests rely on it to see."""

import pathlib
import time
import unittest

import intro_page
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


if __name__ == "__main__":
    unittest.main()
