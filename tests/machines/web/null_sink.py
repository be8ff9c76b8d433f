"""A private PulseAudio server whose only output is a null sink: a sound output that consumes
what it is given at the pace of the clock, as a viewer's sound server does (every engine plays
into one in the tests). Its folder (socket, state) is temporary; `environment` points clients
at it. The server can be stopped for a while (a sound server that stalls), and what reaches the
sink can be recorded from its monitor."""

import array
import os
import pathlib
import shutil
import signal
import subprocess
import tempfile
import threading
import time

START_SECONDS = 20
# Without rewinds a new stream on the null sink starts playing in tens of milliseconds; with
# them, Firefox's first stream in a document waited about 2 s, longer than the page allows an
# output to start.
NULL_SINK = "module-null-sink sink_name=null"


class NullSink:
    def __init__(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="intro-web-pulse-"))
        socket = self.folder / "native"
        self.environment = {"PULSE_SERVER": f"unix:{socket}"}
        private = {"HOME": str(self.folder), "XDG_RUNTIME_DIR": str(self.folder),
                   "PULSE_RUNTIME_PATH": str(self.folder), "PATH": "/usr/bin:/bin"}
        self._log = tempfile.TemporaryFile(mode="a+b", prefix="intro-web-pulse-log-")
        self.process = None
        try:
            self.process = subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                 "--use-pid-file=no", "--disable-shm=yes",
                 "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1",
                 "-L", NULL_SINK],
                stdin=subprocess.DEVNULL, stdout=self._log, stderr=self._log, env=private,
                start_new_session=True,
            )
        except OSError as failure:
            self.close()
            raise RuntimeError(f"no sound server: {failure} (Debian package pulseaudio)") from None
        deadline = time.monotonic() + START_SECONDS
        while not socket.exists():
            if self.process.poll() is not None or time.monotonic() > deadline:
                self._log.seek(0)
                said = self._log.read().decode(errors="replace").strip()
                self.close()
                raise RuntimeError(f"the sound server did not start: {said}")
            time.sleep(0.05)

    def stop(self):
        """Stops the server (SIGSTOP): its clients' outputs stand still until `carry_on`."""
        os.kill(self.process.pid, signal.SIGSTOP)

    def carry_on(self):
        os.kill(self.process.pid, signal.SIGCONT)

    def record(self):
        """Starts recording what reaches the sink; see Recording."""
        return Recording(self)

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.carry_on()  # a stopped server could not end
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class Recording:
    """What reaches the null sink from now on, as 16-bit stereo at 48 kHz from its monitor, with
    the monotonic time of each read: `samples()` and `time_of(frame)` once `stop` was called."""

    RATE = 48000

    def __init__(self, sink):
        self._process = subprocess.Popen(
            ["parec", "--device=null.monitor", "--raw", "--format=s16le", f"--rate={self.RATE}",
             "--channels=2", "--latency-msec=5"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            env={**os.environ, **sink.environment}, start_new_session=True,
        )
        self._data = bytearray()
        self._reads = []  # (monotonic time, frames recorded by then)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        while chunk := self._process.stdout.read1(1 << 14):
            self._data += chunk
            self._reads.append((time.monotonic(), len(self._data) // 4))

    def stop(self):
        self._process.terminate()
        self._process.wait()
        self._reader.join()

    def frames(self):
        """The frames recorded so far."""
        return len(self._data) // 4

    def samples(self):
        return array.array("h", self._data[: len(self._data) // 4 * 4])

    def first_sound(self, level=64):
        """The first frame with a sample beyond `level` (of 32767), or None."""
        for i, value in enumerate(self.samples()):
            if abs(value) > level:
                return i // 2
        return None

    def time_of(self, frame):
        """The monotonic time at which `frame` reached the sink: the reads' times, counted back
        from the first read that delivered it."""
        for at, frames in self._reads:
            if frames > frame:
                return at - (frames - 1 - frame) / self.RATE
        return None
