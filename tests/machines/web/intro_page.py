"""What the browser tests share: where the web build and the reference program are, opening the
intro's page with address parameters, and the native side of every comparison."""

import json
import os
import pathlib
import subprocess
import tempfile
import urllib.parse

HERE = pathlib.Path(__file__).resolve().parent


def site_folder():
    """The built site (index.html, JavaScript, WebAssembly), or None when it was not built."""
    folder = pathlib.Path(os.environ.get("INTRO_WEB_SITE", HERE.parents[2] / "build-web" / "site"))
    return folder if (folder / "index.html").is_file() else None


def reference(*args, sound_file=None):
    """The virtual machine's run of the intro (see web_reference.cpp), as a dict."""
    program = os.environ.get("INTRO_WEB_REFERENCE")
    if not program:
        raise RuntimeError("INTRO_WEB_REFERENCE names no program")
    with tempfile.TemporaryDirectory(prefix="intro-web-ref-") as folder:
        out = subprocess.run(
            [program, *args], cwd=folder, check=True, capture_output=True, timeout=120
        ).stdout
    return json.loads(out)


def address(server, query=""):
    """The page's address on `server`; `query` is the raw text after '?' (already encoded)."""
    return server.url("/index.html" + ("?" + query if query else ""))


def encoded(**parameters):
    return urllib.parse.urlencode(parameters, quote_via=urllib.parse.quote)


def screen_text(transcript):
    """A console transcript as a text screen shows it: rows without their trailing spaces, and
    no empty rows after the last written one."""
    rows = [row.rstrip(" ") for row in transcript.split("\n")]
    while rows and not rows[-1]:
        rows.pop()
    return "\n".join(rows)


def page_text(browser):
    return screen_text(browser.evaluate("introTest.consoleText()"))


def phase(browser):
    return browser.evaluate("window.introTest ? introTest.phase : 'none'")


def wait_for_phase(browser, phases, timeout):
    """Waits until the page is in one of `phases`; returns that phase."""
    wanted = json.dumps(list(phases))
    return browser.wait_for(
        f"window.introTest && {wanted}.includes(introTest.phase) && introTest.phase", timeout
    )


def reached(browser, phases, timeout):
    """The one of `phases` that the page reaches, waited for. A page that stops in its error
    phase instead gives "error: " and what its console shows, so that an assertion on the phase
    says why."""
    got = wait_for_phase(browser, [*phases, "error"], timeout)
    return f"error: {page_text(browser)}" if got == "error" else got


def foreign_requests(browser, server):
    """Requests that went anywhere but the test's own server."""
    own = server.origin + "/"
    return [
        url
        for url in browser.requested_urls()
        if not (url.startswith(own) or url.split(":", 1)[0] in ("data", "blob", "about"))
    ]
