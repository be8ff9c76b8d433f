"""WebKit (WebKitGTK, Debian's `webkit2gtk-driver`) driven through classic WebDriver over HTTP:
`WebKitWebDriver` on a loopback port starts its MiniBrowser in automation mode, in a private
Xvfb since WebKitGTK has no headless mode.

Classic WebDriver reports neither the page's console nor its requests, so the test server puts
watch.js first into the page (see engines.site_server) and this driver reads what it noted."""

import json
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import time
import urllib.error
import urllib.request

from driver import AS_JSON, BrowserError, Driver, ctrl_c_actions, end_processes, key_actions
from null_sink import NullSink
from xvfb import Xvfb

START_SECONDS = 60
SCRIPT_SECONDS = 600  # the session's limit for one script; each call has its own below it
WATCH = (pathlib.Path(__file__).resolve().parent / "watch.js").read_text()
# Debian's WebKitGTK 2.50.6 now and then damages a running program's memory as it moves the
# program's WebAssembly functions to compiled code on background threads: the page stops with
# "RuntimeError: Out of bounds memory access", most often as the show starts on a busy machine.
# With the engine compiling on the page's own thread, in turn, it did not once in 144 loaded
# starts, where one in twelve failed otherwise; the browser runs so unless the environment says
# otherwise.
ENGINE_OPTIONS = {"JSC_useConcurrentJIT": "false"}
# The expression's value as JSON, delivered to WebDriver's callback, or the exception's text.
ASYNC_SCRIPT = """const done = arguments[arguments.length - 1];
{json}.then((value) => done({{value}}), (failure) => done({{failure: String(failure)}}));"""


def driver_path():
    path = shutil.which("WebKitWebDriver")
    if path is None:
        raise BrowserError("WebKitWebDriver is not on PATH (Debian package webkit2gtk-driver)")
    return path


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebKit(Driver):
    """One WebKitWebDriver, its browser and one page, under a private X server."""

    engine = "webkit"

    def __init__(self, sound=False, window=(1280, 960)):
        super().__init__()
        self.session = None
        self.null_sink = None
        self.xvfb = Xvfb()
        self.helpers = {"xvfb": self.xvfb.process.pid}
        try:
            self.port = free_port()
            environment = {**ENGINE_OPTIONS, **os.environ, "DISPLAY": self.xvfb.display}
            if sound:
                self.null_sink = NullSink()
                self.helpers["null sink"] = self.null_sink.process.pid
                environment.update(self.null_sink.environment)
            environment.pop("WAYLAND_DISPLAY", None)
            self.process = subprocess.Popen(
                [driver_path(), f"--port={self.port}", "--host=local"],
                stdin=subprocess.DEVNULL,
                stdout=self.stderr,
                stderr=self.stderr,
                env=environment,
                start_new_session=True,
            )
            self._start_session(window)
        except BaseException:
            self.close()
            raise

    def _start_session(self, window):
        deadline = time.monotonic() + START_SECONDS
        while True:
            try:
                self._http("GET", "/status", timeout=2)
                break
            except (OSError, BrowserError):
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise self.error("WebDriver: the driver does not answer") from None
                time.sleep(0.1)
        options = {"webkitgtk:browserOptions": {"args": ["--automation"]}}
        try:
            reply = self._http("POST", "/session", {"capabilities": {"alwaysMatch": options}},
                               timeout=START_SECONDS)
        except BrowserError as failure:
            raise self.error(f"no session: {failure}") from None
        self.session = "/session/" + reply["sessionId"]
        self.call("POST", "/timeouts", {"script": SCRIPT_SECONDS * 1000})
        self.call("POST", "/window/rect", {"width": window[0], "height": window[1]})

    def _http(self, method, path, body=None, timeout=30):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(
            f"http://127.0.0.1:{self.port}{path}", data=data, method=method,
            headers={"Content-Type": "application/json; charset=utf-8"},
        )
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return json.load(answer).get("value")
        except urllib.error.HTTPError as failure:
            try:
                value = json.load(failure).get("value", {})
            except ValueError:
                value = {}
            raise BrowserError(
                f"{method} {path}: {value.get('error', failure.code)}: {value.get('message', '')}"
            ) from None

    def call(self, method, path, body=None, timeout=30):
        """A command of the session; a browser that stops answering is an error that quotes
        it."""
        try:
            return self._http(method, self.session + path, body, timeout)
        except OSError as failure:
            raise self.error(f"{method} {path}: {failure}") from None

    def close(self):
        """Ends the session, the driver, its browser and the X server."""
        tree = self.process_ids() if self.process is not None and self.process.poll() is None else []
        if self.session is not None and self.process.poll() is None:
            try:
                self.call("DELETE", "", timeout=10)
            except BrowserError:
                pass
        if self.process is not None:
            if self.process.poll() is None:
                self.process.terminate()
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    pass
            try:
                os.killpg(self.process.pid, signal.SIGKILL)  # a browser that outlived it
            except ProcessLookupError:
                pass
            self.process.wait()
        end_processes(tree)
        self.xvfb.close()
        if self.null_sink is not None:
            self.null_sink.close()
        self.close_stderr()

    # ---- the page -------------------------------------------------------------------------
    def navigate(self, url):
        self.call("POST", "/url", {"url": url}, timeout=START_SECONDS)

    def evaluate(self, expression, timeout=30):
        script = ASYNC_SCRIPT.format(json=AS_JSON.format(expression=expression))
        reply = self.call("POST", "/execute/async", {"script": script, "args": []}, timeout)
        if "failure" in reply:
            raise BrowserError(f"{expression}: {reply['failure']}")
        value = reply.get("value")
        return None if value is None else json.loads(value)

    def type_keys(self, text):
        self._perform(key_actions(text))

    def press_ctrl_c(self):
        self._perform(ctrl_c_actions())

    def _perform(self, actions):
        self.call("POST", "/actions", {"actions": actions})
        self.call("DELETE", "/actions")

    # ---- what the page reported (through watch.js) ----------------------------------------
    def _watched(self, what):
        return self.evaluate(f"window.__introWatch ? __introWatch.{what} : []")

    def console_errors(self):
        return self._watched("errors")

    def console_warnings(self):
        return self._watched("warnings")

    def requested_urls(self):
        return list(dict.fromkeys(self._watched("requests")))
