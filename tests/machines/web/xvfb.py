"""A private X server (Xvfb) for a program that needs a display: its own display number,
chosen by the server itself, no TCP, ended on close."""

import os
import subprocess


class Xvfb:
    def __init__(self, size="1280x1024x24"):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-nolisten", "tcp"],
                pass_fds=[write_end],
                stdin=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
            )
        except OSError:
            os.close(read_end)
            raise
        finally:
            os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            self.process.wait()
            raise RuntimeError(f"Xvfb did not start (exit code {self.process.returncode})")
        self.display = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()
