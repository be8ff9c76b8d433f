"""Headless Chromium driven through its DevTools protocol over a pipe.

The browser is Debian's `chromium` found on PATH. It talks on file descriptors 3 (commands in)
and 4 (replies and events out), each message a JSON text ended by a zero byte: no port, no
WebSocket, nothing to download. The profile lives in a fresh temporary folder that is removed
when the browser is closed. The interface every engine's driver shares is driver.Driver's.
"""

import fcntl
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading

from driver import BrowserError, Driver, Messages
from null_sink import NullSink

COMMON_FLAGS = [
    "--headless",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--disable-default-apps",
    "--remote-debugging-pipe",
    "--window-size=1280,960",
]
# Sound as a viewer's browser plays it, into a real sound server (a private null sink, see
# NullSink), and a page may start sound without a gesture.
SOUND_FLAGS = ["--autoplay-policy=no-user-gesture-required"]
# Keys as the protocol types them: (code, Windows key code) of each character the tests type.
KEY_CODES = {c: ("Key" + c.upper(), ord(c.upper())) for c in "abcdefghijklmnopqrstuvwxyz"}
KEY_CODES.update({c: ("Digit" + c, ord(c)) for c in "0123456789"})
CONTROL_MODIFIER = 2  # the protocol's modifier bit for Control


def chromium_path():
    path = shutil.which("chromium")
    if path is None:
        raise BrowserError("chromium is not on PATH (Debian package chromium)")
    return path


class Browser(Driver):
    """One Chromium process and one page in it."""

    engine = "chromium"

    def __init__(self, sound=False, extra_flags=()):
        super().__init__()
        self.profile = tempfile.mkdtemp(prefix="intro-web-profile-")
        self.messages = Messages()
        self.null_sink = None
        if sound:
            self.null_sink = NullSink()
            self.helpers = {"null sink": self.null_sink.process.pid}
        try:
            self._start(sound, list(extra_flags))
        except BaseException:
            if self.null_sink is not None:
                self.null_sink.close()
            raise
        try:
            self.session = self._open_page()
        except BaseException:
            self.close()
            raise

    # ---- process ------------------------------------------------------------------------
    def _start(self, sound, extra_flags):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()
        flags = COMMON_FLAGS + (SOUND_FLAGS if sound else []) + extra_flags
        flags.append("--user-data-dir=" + self.profile)
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium's sandbox refuses to run as root

        def plumb():
            # Out of the way first: either pipe end may itself be descriptor 3 or 4.
            high = [fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in (to_browser_r, from_browser_w)]
            os.dup2(high[0], 3)
            os.dup2(high[1], 4)

        environment = dict(os.environ)
        if self.null_sink is not None:
            environment.update(self.null_sink.environment)
        self.process = subprocess.Popen(
            [chromium_path(), *flags, "about:blank"],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=self.stderr,
            env=environment,
            close_fds=False,
            preexec_fn=plumb,
            start_new_session=True,
        )
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._from_browser, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            pending += chunk
            *messages, pending = pending.split(b"\0")
            for text in messages:
                self.messages.received(json.loads(text))
        self.messages.ended()

    def close(self):
        """Ends the browser and every process it started, and removes its profile."""
        if self.process.poll() is None:
            try:
                self.command("Browser.close", timeout=5)
            except BrowserError:
                pass
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        try:
            os.killpg(self.process.pid, signal.SIGKILL)  # helpers that outlived the browser
        except ProcessLookupError:
            pass
        os.close(self._to_browser)
        self._reader.join(timeout=5)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)
        if self.null_sink is not None:
            self.null_sink.close()
        self.close_stderr()

    # ---- protocol -----------------------------------------------------------------------
    def command(self, method, params=None, session=None, timeout=30):
        ident = self.messages.next_id()
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        except OSError as error:
            raise self.error(f"{method}: the browser is gone ({error})") from error
        reply = self.messages.reply(ident, timeout)
        if reply is None:
            raise self.error(f"{method}: no reply")
        if "error" in reply:
            raise BrowserError(f"{method}: {reply['error'].get('message')}")
        return reply.get("result", {})

    def page(self, method, params=None, timeout=30):
        """A command to the page's session."""
        return self.command(method, params, self.session, timeout)

    def _open_page(self):
        target = self.command("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.command("Target.attachToTarget", {"targetId": target, "flatten": True})[
            "sessionId"
        ]
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.command(domain + ".enable", session=session)
        return session

    def events_of(self, method):
        return self.messages.of(method)

    # ---- the page -------------------------------------------------------------------------
    def add_script_on_load(self, source):
        """Runs `source` in every document before its own scripts."""
        self.page("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def emulate_phone(self, width, height, scale=3):
        """A phone's viewport (CSS pixels, held as given) with a touch screen and no mouse."""
        self.page(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": True},
        )
        self.page("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def tap(self, x, y):
        """One finger down and up at (x, y), in CSS pixels of the viewport."""
        self.page("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.page("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def navigate(self, url):
        reply = self.page("Page.navigate", {"url": url})
        if reply.get("errorText"):
            raise BrowserError(f"cannot open {url}: {reply['errorText']}")

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression in the page (promises are awaited)."""
        reply = self.page(
            "Runtime.evaluate",
            {"expression": expression, "returnByValue": True, "awaitPromise": True},
            timeout=timeout,
        )
        if "exceptionDetails" in reply:
            details = reply["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise BrowserError(f"{expression}: {text}")
        return reply["result"].get("value")

    def console_errors(self):
        """Every error the page reported: console.error, uncaught exceptions, failed loads."""
        errors = []
        for call in self.events_of("Runtime.consoleAPICalled"):
            if call["type"] in ("error", "assert"):
                args = call.get("args", [])
                errors.append(
                    "console.error: "
                    + " ".join(str(a.get("value", a.get("description", ""))) for a in args)
                )
        for thrown in self.events_of("Runtime.exceptionThrown"):
            details = thrown["exceptionDetails"]
            errors.append(
                "exception: "
                + (details.get("exception", {}).get("description") or details.get("text", ""))
            )
        for added in self.events_of("Log.entryAdded"):
            entry = added["entry"]
            if entry["level"] == "error":
                errors.append(f"log: {entry['text']} {entry.get('url', '')}".rstrip())
        return errors

    def console_warnings(self):
        return [
            " ".join(str(a.get("value", a.get("description", ""))) for a in call.get("args", []))
            for call in self.events_of("Runtime.consoleAPICalled")
            if call["type"] == "warning"
        ]

    def requested_urls(self):
        return [r["request"]["url"] for r in self.events_of("Network.requestWillBeSent")]

    # ---- the keyboard -----------------------------------------------------------------------
    def type_keys(self, text):
        for char in text:
            code, virtual = KEY_CODES[char]
            key = {"key": char, "code": code, "windowsVirtualKeyCode": virtual}
            self.page("Input.dispatchKeyEvent", {"type": "keyDown", "text": char, **key})
            self.page("Input.dispatchKeyEvent", {"type": "keyUp", **key})

    def press_ctrl_c(self):
        for kind in ("rawKeyDown", "keyUp"):
            self.page(
                "Input.dispatchKeyEvent",
                {"type": kind, "key": "c", "code": "KeyC", "modifiers": CONTROL_MODIFIER,
                 "windowsVirtualKeyCode": 67},
            )

