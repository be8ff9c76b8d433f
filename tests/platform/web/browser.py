"""Headless Chromium driven through its DevTools protocol over a pipe.

The browser is Debian's `chromium` found on PATH. It talks on file descriptors 3 (commands in)
and 4 (replies and events out), each message a JSON text ended by a zero byte: no port, no
WebSocket, nothing to download. The profile lives in a fresh temporary folder that is removed
when the browser is closed.
"""

import fcntl
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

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
# Sound without a sound card: Chromium's fake audio output stream consumes what Web Audio
# renders at the pace of the clock, and a page may start sound without a gesture.
SOUND_FLAGS = ["--autoplay-policy=no-user-gesture-required", "--disable-audio-output"]


class BrowserError(Exception):
    pass


def chromium_path():
    path = shutil.which("chromium")
    if path is None:
        raise BrowserError("chromium is not on PATH (Debian package chromium)")
    return path


class Browser:
    """One Chromium process and one page in it."""

    def __init__(self, sound=False, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="intro-web-profile-")
        self.events = []
        self._replies = {}
        self._next_id = 0
        self._lock = threading.Condition()
        self._closed = False
        self._start(sound, list(extra_flags))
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

        self.process = subprocess.Popen(
            [chromium_path(), *flags, "about:blank"],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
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
                self._dispatch(json.loads(text))
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def _dispatch(self, message):
        with self._lock:
            if "id" in message:
                self._replies[message["id"]] = message
            else:
                self.events.append(message)
            self._lock.notify_all()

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

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    # ---- protocol -----------------------------------------------------------------------
    def command(self, method, params=None, session=None, timeout=30):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        try:
            os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        except OSError as error:
            raise BrowserError(f"{method}: the browser is gone ({error})") from error
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._replies:
                left = deadline - time.monotonic()
                if self._closed or left <= 0:
                    raise BrowserError(f"{method}: no reply")
                self._lock.wait(left)
            reply = self._replies.pop(ident)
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
        with self._lock:
            return [e["params"] for e in self.events if e.get("method") == method]

    # ---- the page -------------------------------------------------------------------------
    def add_script_on_load(self, source):
        """Runs `source` in every document before its own scripts."""
        self.page("Page.addScriptToEvaluateOnNewDocument", {"source": source})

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

    def wait_for(self, expression, timeout, poll=0.05):
        """Polls `expression` until it is truthy; returns its value. A failed evaluation (the
        document being replaced, the page's objects not there yet) counts as not yet."""
        deadline = time.monotonic() + timeout
        last_error = None
        while True:
            try:
                value = self.evaluate(expression)
                if value:
                    return value
            except BrowserError as error:
                last_error = error
            if time.monotonic() > deadline:
                raise BrowserError(f"still false after {timeout} s: {expression} ({last_error})")
            time.sleep(poll)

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

    def requested_urls(self):
        return [r["request"]["url"] for r in self.events_of("Network.requestWillBeSent")]

    def process_ids(self):
        """The browser and every process below it, from /proc."""
        children = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        fields = stat.read().rsplit(")", 1)[1].split()
                except OSError:
                    continue
                children.setdefault(int(fields[1]), []).append(int(entry))
        tree, todo = [], [self.process.pid]
        while todo:
            pid = todo.pop()
            tree.append(pid)
            todo.extend(children.get(pid, []))
        return tree
