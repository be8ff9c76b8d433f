"""What every browser engine's driver gives the tests, and what the drivers share.

A driver starts its browser (with a fresh profile, removed again by `close`), opens one page,
and offers: navigate, evaluate (a JavaScript expression's value; promises are awaited), wait_for,
type_keys and press_ctrl_c (as a keyboard would type them), console_errors and
console_warnings, requested_urls, process_ids (the browser's process tree) and helpers (the
processes beside it that serve it, by name: an X server, a sound server). When the browser
cannot start or stops answering, the error carries what the browser itself said on its standard
error."""

import os
import signal
import subprocess
import tempfile
import threading
import time

STDERR_LINES = 12  # of the browser's own output, quoted in an error
LONG_WAIT_SECONDS, LONG_WAIT_POLL = 2, 0.25
CONTROL = "\ue009"  # WebDriver's key value for Control

# A JavaScript expression's value as JSON text, for the engines whose protocol returns values in
# a form of its own.
AS_JSON = "(async () => JSON.stringify(await ({expression})))()"


class BrowserError(Exception):
    pass


def key_actions(text):
    """WebDriver's input actions that type `text`, one key at a time."""
    steps = []
    for char in text:
        steps += [{"type": "keyDown", "value": char}, {"type": "keyUp", "value": char}]
    return [{"type": "key", "id": "keyboard", "actions": steps}]


def ctrl_c_actions():
    steps = [
        {"type": "keyDown", "value": CONTROL},
        {"type": "keyDown", "value": "c"},
        {"type": "keyUp", "value": "c"},
        {"type": "keyUp", "value": CONTROL},
    ]
    return [{"type": "key", "id": "keyboard", "actions": steps}]


def process_tree(root):
    """`root` and every process below it, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            children.setdefault(int(fields[1]), []).append(int(entry))
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def alive(pid):
    """True while the process exists and is not a zombie waiting to be reaped."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def end_processes(pids, patience=5):
    """Kills what is left of `pids` and waits, up to `patience` seconds, until none is alive: a
    browser's helper that left its parent's process group (a sandboxed web process) or dies
    slowly after it (one holding the sound server) is gone before the caller goes on."""
    for pid in pids:
        if alive(pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    until = time.monotonic() + patience
    while any(alive(pid) for pid in pids) and time.monotonic() < until:
        time.sleep(0.02)


class Messages:
    """The replies and events of a protocol that numbers its commands and answers each once,
    as a reader thread receives them."""

    def __init__(self):
        self.events = []
        self._replies = {}
        self._next_id = 0
        self._lock = threading.Condition()
        self._closed = False

    def next_id(self):
        with self._lock:
            self._next_id += 1
            return self._next_id

    def received(self, message):
        with self._lock:
            if message.get("id") is not None:
                self._replies[message["id"]] = message
            else:
                self.events.append(message)
            self._lock.notify_all()

    def ended(self):
        with self._lock:
            self._closed = True
            self._lock.notify_all()

    def reply(self, ident, timeout):
        """The reply to command `ident`, or None when none came in time or the connection
        ended."""
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._replies:
                left = deadline - time.monotonic()
                if self._closed or left <= 0:
                    return None
                self._lock.wait(left)
            return self._replies.pop(ident)

    def of(self, method):
        """The parameters of every event of `method` so far."""
        with self._lock:
            return [e["params"] for e in self.events if e.get("method") == method]


class Driver:
    """The part of a driver that does not depend on the engine. Subclasses set `engine` and
    `process` (the browser's root process) and implement the protocol's calls."""

    engine = None

    def __init__(self):
        # Appended to by the browser whatever the offset of this side's reading.
        self.stderr = tempfile.TemporaryFile(mode="a+b", prefix="intro-web-stderr-")
        self.process = None
        self.helpers = {}

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    # ---- errors that quote the browser -----------------------------------------------------
    def browser_said(self):
        """The last lines the browser wrote on its standard error, and how it ended if it did."""
        self.stderr.seek(0)
        lines = self.stderr.read().decode(errors="replace").splitlines()[-STDERR_LINES:]
        ended = None
        if self.process is not None:
            try:
                ended = self.process.wait(timeout=0.5)  # a browser that is just ending
            except subprocess.TimeoutExpired:
                pass
        status = "" if ended is None else f"it exited with code {ended}"
        said = "\n  ".join(lines)
        if said:
            status += ("; " if status else "") + "it said:\n  " + said
        return status

    def error(self, text):
        """A BrowserError that says `text` and what the browser said."""
        said = self.browser_said()
        return BrowserError(f"{self.engine}: {text}" + (f" ({said})" if said else ""))

    # ---- shared behaviour -------------------------------------------------------------------
    def wait_for(self, expression, timeout, poll=0.05):
        """Polls `expression` until it is truthy; returns its value. A failed evaluation (the
        document being replaced, the page's objects not there yet) counts as not yet. After the
        first seconds it polls less often, to leave the page alone during a long wait."""
        started = time.monotonic()
        deadline = started + timeout
        last_error = None
        while True:
            try:
                value = self.evaluate(expression)
                if value:
                    return value
            except BrowserError as error:
                last_error = error
            now = time.monotonic()
            if now > deadline:
                raise BrowserError(f"still false after {timeout} s: {expression} ({last_error})")
            time.sleep(poll if now - started < LONG_WAIT_SECONDS else LONG_WAIT_POLL)

    def process_ids(self):
        return process_tree(self.process.pid)

    def close_stderr(self):
        self.stderr.close()
