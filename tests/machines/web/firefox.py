"""Headless Firefox (Debian's `firefox-esr`) driven through WebDriver BiDi, which it serves
itself on a WebSocket: no separate driver program, nothing to download.

The browser picks a free port and writes it into the profile (WebDriverBiDiServer.json); the
profile, with the preferences below, lives in a fresh temporary folder removed on close. Firefox's
audio context runs only where a sound server answers: with `sound`, it plays into a private
PulseAudio's null sink."""

import json
import os
import pathlib
import shutil
import signal
import subprocess
import tempfile
import threading
import time

from driver import AS_JSON, BrowserError, Driver, Messages, ctrl_c_actions, key_actions
from null_sink import NullSink
from websocket import WebSocket, WebSocketError

START_SECONDS = 60
# Quiet and self-contained: no updates, reports or remote settings, and no first-run pages.
# The sound: Web Audio may start without a gesture only when `sound` asks for it.
PREFERENCES = {
    "app.update.disabledForTesting": True,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "services.settings.server": "http://127.0.0.1:9/",
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "extensions.update.enabled": False,
}
SOUND_PREFERENCES = {"media.autoplay.default": 0, "media.autoplay.block-webaudio": False}
SILENT_PREFERENCES = {"media.autoplay.default": 5, "media.autoplay.block-webaudio": True}


def firefox_path():
    path = shutil.which("firefox-esr") or shutil.which("firefox")
    if path is None:
        raise BrowserError("firefox-esr is not on PATH (Debian package firefox-esr)")
    return path


class Firefox(Driver):
    """One Firefox process and its first tab."""

    engine = "firefox"

    def __init__(self, sound=False, window=(1280, 960)):
        super().__init__()
        self.profile = tempfile.mkdtemp(prefix="intro-web-firefox-")
        self.messages = Messages()
        self._socket = None
        self._reader = None
        self.null_sink = None
        try:
            self._start(sound, window)
            self._connect()
            self.command("session.new", {"capabilities": {}})
            self.command(
                "session.subscribe", {"events": ["log.entryAdded", "network.beforeRequestSent"]}
            )
            self.context = self.command("browsingContext.getTree", {})["contexts"][0]["context"]
        except BaseException:
            self.close()
            raise

    def _start(self, sound, window):
        environment = dict(os.environ)
        if sound:
            self.null_sink = NullSink()
            self.helpers = {"null sink": self.null_sink.process.pid}
            environment.update(self.null_sink.environment)
        preferences = {**PREFERENCES, **(SOUND_PREFERENCES if sound else SILENT_PREFERENCES)}
        lines = [f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in preferences.items()]
        pathlib.Path(self.profile, "user.js").write_text("".join(lines))
        self.process = subprocess.Popen(
            [firefox_path(), "--headless", "--no-remote", "--profile", self.profile,
             f"--window-size={window[0]},{window[1]}", "--remote-debugging-port=0",
             "about:blank"],
            stdin=subprocess.DEVNULL,
            stdout=self.stderr,
            stderr=self.stderr,
            env=environment,
            start_new_session=True,
        )

    def _connect(self):
        endpoint = pathlib.Path(self.profile, "WebDriverBiDiServer.json")
        deadline = time.monotonic() + START_SECONDS
        while True:
            try:
                port = json.loads(endpoint.read_text())["ws_port"]
                self._socket = WebSocket(f"ws://127.0.0.1:{port}/session")
                break
            except (OSError, ValueError, KeyError, WebSocketError):
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise self.error("WebDriver BiDi: the browser does not answer") from None
                time.sleep(0.1)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        try:
            while True:
                self.messages.received(json.loads(self._socket.receive()))
        except (OSError, WebSocketError):
            pass
        self.messages.ended()

    def close(self):
        """Ends the browser and every process it started, and removes its profile."""
        if self.process is not None:
            self._end_process()
        if self._socket is not None:
            self._socket.close()
            self._reader.join(timeout=5)
        shutil.rmtree(self.profile, ignore_errors=True)
        if self.null_sink is not None:
            self.null_sink.close()
        self.close_stderr()

    def _end_process(self):
        if self._socket is not None and self.process.poll() is None:
            try:
                self.command("browser.close", {}, timeout=5)
            except BrowserError:
                pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        try:
            os.killpg(self.process.pid, signal.SIGKILL)  # whatever outlived the browser
        except ProcessLookupError:
            pass
        self.process.wait()

    # ---- protocol -----------------------------------------------------------------------
    def command(self, method, params, timeout=30):
        ident = self.messages.next_id()
        try:
            self._socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        except OSError as error:
            raise self.error(f"{method}: the browser is gone ({error})") from error
        reply = self.messages.reply(ident, timeout)
        if reply is None:
            raise self.error(f"{method}: no reply")
        if reply.get("type") == "error":
            raise BrowserError(f"{method}: {reply.get('error')}: {reply.get('message')}")
        return reply.get("result", {})

    def events_of(self, method):
        return self.messages.of(method)

    # ---- the page -------------------------------------------------------------------------
    def navigate(self, url):
        self.command(
            "browsingContext.navigate", {"context": self.context, "url": url, "wait": "interactive"}
        )

    def evaluate(self, expression, timeout=30):
        reply = self.command(
            "script.evaluate",
            {"expression": AS_JSON.format(expression=expression), "awaitPromise": True,
             "target": {"context": self.context}, "resultOwnership": "none"},
            timeout=timeout,
        )
        if reply.get("type") == "exception":
            details = reply["exceptionDetails"]
            raise BrowserError(f"{expression}: {details.get('text')}")
        result = reply["result"]
        return json.loads(result["value"]) if result.get("type") == "string" else None

    def type_keys(self, text):
        self._perform(key_actions(text))

    def press_ctrl_c(self):
        self._perform(ctrl_c_actions())

    def _perform(self, actions):
        self.command("input.performActions", {"context": self.context, "actions": actions})
        self.command("input.releaseActions", {"context": self.context})

    # ---- what the page reported -----------------------------------------------------------
    def _entries(self, level):
        return [e for e in self.events_of("log.entryAdded") if e.get("level") == level]

    def console_errors(self):
        errors = []
        for entry in self._entries("error"):
            kind = "exception" if entry.get("type") == "javascript" else "console.error"
            errors.append(f"{kind}: {entry.get('text', '')}")
        return errors

    def console_warnings(self):
        return [e.get("text", "") for e in self._entries("warn")]

    def requested_urls(self):
        return [e["request"]["url"] for e in self.events_of("network.beforeRequestSent")]
