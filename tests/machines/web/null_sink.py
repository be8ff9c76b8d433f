"""A private PulseAudio server whose only output is a null sink: a sound output that consumes
what it is given at the pace of the clock, for a browser that plays only where a sound server
answers (Firefox). Its folder (socket, state) is temporary; `environment` points clients at it."""

import pathlib
import shutil
import subprocess
import tempfile
import time

START_SECONDS = 20
# Without rewinds a new stream on the null sink starts playing in tens of milliseconds; with
# them, Firefox's first stream in a document waited about 2 s, longer than the page allows an
# output to start.
NULL_SINK = "module-null-sink sink_name=null norewinds=1"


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

    def close(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log.close()
        shutil.rmtree(self.folder, ignore_errors=True)
