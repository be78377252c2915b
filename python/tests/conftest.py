# SPDX-License-Identifier: Apache-2.0
# What the Python package's tests share: the real programs (ravik-display and the emulator
# ravik-display-sim on a pseudo-terminal, Debian's ser2net in front of it on loopback), each
# started by the test that needs it and stopped by its pid, and small picture files made here.

import os
import re
import shutil
import struct
import subprocess
import sys
import threading
import time
import zlib
from pathlib import Path

import pytest

pytest_plugins = ["pytester"]

SOURCE = Path(__file__).resolve().parents[2]
PYTHON_SOURCE = SOURCE / "python"
SER2NET_EXAMPLE = SOURCE / "packaging" / "ser2net.yaml"

WIDTH, HEIGHT = 640, 480
START_TIMEOUT = 30.0


def _required_program(variable, name):
    value = os.environ.get(variable) or shutil.which(name)
    if not value:
        pytest.fail(f"{name} not found: ctest sets ${variable}; else put it on PATH",
                    pytrace=False)
    return value


@pytest.fixture(scope="session")
def program():
    return _required_program("RAVIK_DISPLAY_PROGRAM", "ravik-display")


@pytest.fixture(scope="session")
def emulator_program():
    return _required_program("RAVIK_DISPLAY_SIM", "ravik-display-sim")


# Frames of the device: 640 x 480 words, bits 0-4 red, 5-9 green, 10-14 blue, low byte first.

def word(red, green, blue):
    return red | green << 5 | blue << 10


class Frame:
    def __init__(self, colour=(31, 31, 31)):
        self.words = [word(*colour)] * (WIDTH * HEIGHT)

    def fill(self, x, y, width, height, colour):
        value = word(*colour)
        for row in range(y, y + height):
            self.words[row * WIDTH + x:row * WIDTH + x + width] = [value] * width
        return self

    def invert(self, x, y, width, height):
        for row in range(y, y + height):
            start = row * WIDTH + x
            self.words[start:start + width] = [w ^ 0x7FFF for w in self.words[start:start + width]]
        return self

    def rgb555(self):
        return struct.pack(f"<{len(self.words)}H", *self.words)

    def write_rgb555(self, path):
        Path(path).write_bytes(self.rgb555())
        return Path(path)

    def write_png(self, path, box=None):
        """The frame, or its box (x, y, width, height), as a PNG whose 8-bit channels are the
        device's 5 bits widened by bit replication, as the program writes them."""
        x0, y0, width, height = box or (0, 0, WIDTH, HEIGHT)
        rows = bytearray()
        for row in range(y0, y0 + height):
            rows.append(0)
            for value in self.words[row * WIDTH + x0:row * WIDTH + x0 + width]:
                for level in (value & 31, value >> 5 & 31, value >> 10 & 31):
                    rows.append(level << 3 | level >> 2)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        Path(path).write_bytes(
            b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                              0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 1)) + chunk(b"IEND", b""))
        return Path(path)


def boot_frame():
    """A screen with something on it: blue, a white bar and a red square at (200, 120)."""
    return Frame((0, 0, 20)).fill(0, 0, WIDTH, 40, (31, 31, 31)).fill(200, 120, 48, 48,
                                                                      (31, 0, 0))


class Emulator:
    """ravik-display-sim on a pseudo-terminal: ``device`` is the terminal's path."""

    def __init__(self, program, arguments):
        self.process = subprocess.Popen([program, *arguments], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.device = None
        self._lines = []
        self._ready = threading.Event()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self._ready.wait(START_TIMEOUT)
        if not self.device:
            self.stop()
            raise RuntimeError("ravik-display-sim printed no terminal path: "
                               + self.process.stderr.read().decode(errors="replace"))

    def _read(self):
        for line in self.process.stdout:
            self._lines.append(line.decode(errors="replace").strip())
            if self.device is None:
                self.device = self._lines[0]
                self._ready.set()
        self._ready.set()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._reader.join(10)
        self.process.stdout.close()
        self.process.stderr.close()


@pytest.fixture
def start_emulator(emulator_program):
    started = []

    def start(*arguments):
        emulator = Emulator(emulator_program, [str(a) for a in arguments])
        started.append(emulator)
        return emulator

    yield start
    for emulator in started:
        emulator.stop()


@pytest.fixture
def screen(tmp_path):
    """The boot frame as a .rgb555 file, for the emulator's --screen and as a reference."""
    return boot_frame().write_rgb555(tmp_path / "boot.rgb555")


@pytest.fixture
def emulator(start_emulator, screen):
    return start_emulator("--screen", screen)


# ser2net in front of the emulator, as the packaged example sets it up.

def _listening(port):
    wanted = f"0100007F:{port:04X}"
    with open("/proc/net/tcp") as table:
        next(table)
        return any(fields[1] == wanted and fields[3] == "0A"
                   for fields in (line.split() for line in table))


def _free_port():
    import socket
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Ser2net:
    def __init__(self, program, device, folder):
        text = SER2NET_EXAMPLE.read_text()
        for attempt in range(3):
            self.port = _free_port()
            config = folder / "ser2net.yaml"
            config.write_text(text.replace("/dev/ttyUSB0", device).replace(
                "127.0.0.1,7000", f"127.0.0.1,{self.port}"))
            self.process = subprocess.Popen([program, "-n", "-u", "-c", str(config)],
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
            deadline = time.monotonic() + START_TIMEOUT
            while time.monotonic() < deadline and self.process.poll() is None:
                if _listening(self.port):
                    return
                time.sleep(0.01)
            self.stop()
        raise RuntimeError("ser2net did not start listening")

    @property
    def url(self):
        return f"rfc2217://127.0.0.1:{self.port}"

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


@pytest.fixture
def ser2net(emulator, tmp_path):
    program = shutil.which("ser2net") or "/usr/sbin/ser2net"
    if not os.access(program, os.X_OK):
        pytest.fail("ser2net is not installed: run scripts/install-deps", pytrace=False)
    server = Ser2net(program, emulator.device, tmp_path)
    yield server
    server.stop()


# Stand-ins for a program this package cannot use: they answer as such a program would.

@pytest.fixture
def fake_program(tmp_path):
    def make(body):
        path = tmp_path / "ravik-display"
        path.write_text("#!/bin/sh\n" + body + "\n")
        path.chmod(0o755)
        return str(path)

    return make


@pytest.fixture
def plugin_run(pytester, program):
    """Runs pytest on the given test files in a new process, with this package's plugin and
    Debian's Python, and returns the outcome."""
    pytester.syspathinsert(PYTHON_SOURCE)

    def run(*arguments, environment=None):
        saved = dict(os.environ)
        os.environ["RAVIK_DISPLAY_PROGRAM"] = program
        os.environ["PYTHONPATH"] = os.pathsep.join(
            [str(PYTHON_SOURCE)] + [p for p in saved.get("PYTHONPATH", "").split(os.pathsep)
                                    if p])
        os.environ.pop("RAVIK_DEVICE", None)
        os.environ.update(environment or {})
        try:
            return pytester.runpytest_subprocess("-p", "ravik_display.pytest_plugin",
                                                 "-p", "no:cacheprovider", *arguments)
        finally:
            os.environ.clear()
            os.environ.update(saved)

    return run


def junit_attachments(path):
    return re.findall(r"\[\[ATTACHMENT\|([^\]]+)\]\]", Path(path).read_text())


@pytest.fixture(autouse=True, scope="session")
def debian_python():
    # The frameworks under test are Debian's: the interpreter must be Debian's too.
    assert sys.executable.startswith("/usr/bin/python3"), (
        f"run these tests with /usr/bin/python3, not {sys.executable}")
