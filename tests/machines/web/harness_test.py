"""The harness itself, in the engine's driver: it must see what the page tests rely on it to
see, leave nothing behind, and say why when its browser cannot start."""

import os
import pathlib
import tempfile
import time
import unittest
from unittest import mock

import engines
import intro_page
from driver import BrowserError

FIXTURES = pathlib.Path(__file__).resolve().parent / "fixtures"
# The program each engine's driver starts, as it finds it on PATH.
EXECUTABLES = {"chromium": "chromium", "firefox": "firefox-esr", "webkit": "WebKitWebDriver"}


def running(pid):
    """True while the process exists and is not a zombie waiting to be reaped."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


class HarnessTest(unittest.TestCase):
    def test_sees_console_errors_exceptions_and_foreign_requests(self):
        with engines.site_server(FIXTURES) as server, engines.launch() as browser:
            browser.navigate(server.url("/faulty.html"))
            browser.wait_for("window.done", 10)
            deadline = time.monotonic() + 10
            while len(browser.console_errors()) < 2 and time.monotonic() < deadline:
                time.sleep(0.05)
            errors = browser.console_errors()
            self.assertTrue(any("a console error" in e for e in errors), errors)
            self.assertTrue(any("an uncaught exception" in e for e in errors), errors)
            self.assertEqual(
                intro_page.foreign_requests(browser, server), ["http://192.0.2.1/elsewhere"]
            )

    def test_evaluates_values_and_reports_exceptions(self):
        with engines.site_server(FIXTURES) as server, engines.launch() as browser:
            browser.navigate(server.url("/faulty.html"))
            browser.wait_for("window.done", 10)
            cases = [
                ("[1, 'two', null, {three: 3}]", [1, "two", None, {"three": 3}]),
                ("new Promise((done) => setTimeout(() => done('later'), 50))", "later"),
                ("undefined", None),
            ]
            for expression, value in cases:
                self.assertEqual(browser.evaluate(expression), value, expression)
            with self.assertRaisesRegex(BrowserError, "no_such_name"):
                browser.evaluate("no_such_name.field")

    def test_leaves_no_process_or_profile_behind(self):
        for sound in (False, True):
            browser = engines.launch(sound=sound)
            processes = browser.process_ids() + list(browser.helpers.values())
            profile = getattr(browser, "profile", None)
            browser.close()
            self.assertGreater(len(processes), 1)
            if profile:
                self.assertFalse(pathlib.Path(profile).exists())
            self.assertEqual([pid for pid in processes if running(pid)], [], f"sound {sound}")

    def test_a_browser_that_cannot_start_is_quoted(self):
        # A stand-in for the browser that fails as a browser does without its sandbox.
        with tempfile.TemporaryDirectory(prefix="intro-web-fake-") as folder:
            fake = pathlib.Path(folder) / EXECUTABLES[engines.engine()]
            fake.symlink_to(FIXTURES / "failing-browser")
            path = folder + os.pathsep + os.environ.get("PATH", "")
            with mock.patch.dict(os.environ, {"PATH": path}):
                started = time.monotonic()
                with self.assertRaises(BrowserError) as raised:
                    engines.launch().close()
        message = str(raised.exception)
        print(f"the error: {message}")
        self.assertIn("No usable sandbox!", message)
        self.assertIn("exited with code 1", message)
        self.assertLess(time.monotonic() - started, 20, "the failure is seen when it happens")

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
