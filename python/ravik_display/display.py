# SPDX-License-Identifier: Apache-2.0
"""The Ravik display as a test sees it: each method runs one ravik-display command with --json,
reads its one JSON result and either returns it or raises the exception that fits."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
from pathlib import Path
from typing import NamedTuple

from . import errors

PROGRAM_ENVIRONMENT = "RAVIK_DISPLAY_PROGRAM"
PROGRAM_NAME = "ravik-display"

# Results that mean the command did what was asked.
SUCCESSES = frozenset({"ok", "equal", "matched", "found"})

# Exit statuses of ravik-display.
STATUS_LINK = 1
STATUS_TRANSFER = 2
STATUS_FILE = 3
STATUS_DIFFERENT = 4
STATUS_UNSTABLE = 5
STATUS_USAGE = 64
STATUS_STOPPED = frozenset({130, 143})

# Seconds a command may take beyond its own time-out before it is stopped: a snapshot is under
# a second, but a busy machine, retries and a slow network port stretch that a lot.
DEFAULT_COMMAND_TIMEOUT = 120.0
# Seconds between SIGTERM (the program closes its link the normal way) and SIGKILL.
STOP_GRACE = 5.0


class Box(NamedTuple):
    x: int
    y: int
    width: int
    height: int


class Position(NamedTuple):
    x: int
    y: int


def _box(value):
    if isinstance(value, dict):
        try:
            return Box(*(int(value[k]) for k in ("x", "y", "width", "height")))
        except (KeyError, TypeError, ValueError):
            return None
    return None


def _position(value):
    if isinstance(value, dict) and "x" in value and "y" in value:
        return Position(int(value["x"]), int(value["y"]))
    if isinstance(value, (list, tuple)) and len(value) == 2 and all(
            isinstance(v, int) for v in value):
        return Position(*value)
    if isinstance(value, str) and value.count(",") == 1:
        x, y = value.split(",")
        if x.strip().isdigit() and y.strip().isdigit():
            return Position(int(x), int(y))
    return None


class Result:
    """One command's JSON result. The fields are attributes in Python's spelling
    (``frame_sha256``, ``differing_pixels``) and items in the JSON's (``result["frameSha256"]``);
    a field the command did not give is None. ``box`` is a :class:`Box`, ``position`` a
    :class:`Position` (``positions`` lists every one ``find(all=True)`` found)."""

    FIELDS = {
        "command": "command",
        "status": "status",
        "result": "result",
        "reason": "reason",
        "device": "device",
        "files": "files",
        "frameSha256": "frame_sha256",
        "differingPixels": "differing_pixels",
        "box": "box",
        "matched": "matched",
        "position": "position",
        "attempts": "attempts",
        "milliseconds": "milliseconds",
        "line": "line",
        "reference": "reference",
        "actual": "actual",
        "diff": "diff",
    }

    def __init__(self, data, stderr=""):
        self.data = dict(data)
        self.stderr = stderr
        for json_name, name in self.FIELDS.items():
            setattr(self, name, self.data.get(json_name))
        self.box = _box(self.box)
        self.position = _position(self.data.get("position"))
        listed = self.data.get("positions")
        if isinstance(listed, list):
            self.positions = [p for p in map(_position, listed) if p is not None]
        else:
            self.positions = [self.position] if self.position else []
        if self.position is None and self.positions:
            self.position = self.positions[0]

    @property
    def ok(self):
        return self.status == 0 and (self.result is None or self.result in SUCCESSES)

    def __getitem__(self, name):
        return self.data[name]

    def get(self, name, default=None):
        return self.data.get(name, default)

    def __repr__(self):
        shown = ", ".join(f"{name}={getattr(self, name)!r}" for name in self.FIELDS.values()
                          if getattr(self, name) is not None)
        return f"Result({shown})"


def _last_line(text):
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    return lines[-1] if lines else ""


def _file_stamp(path):
    try:
        stat = os.stat(path)
    except OSError:
        return None
    return stat.st_size, stat.st_mtime_ns


class Display:
    """A Ravik display reached by the ravik-display program.

    ``device`` is what ``--device`` takes (``usb``, ``usb:SERIAL``, ``/dev/ttyUSB0``,
    ``rfc2217://HOST:PORT``, ``sim``); None leaves the program's default (the first FTDI device).
    ``program`` is the program to run; by default ``$RAVIK_DISPLAY_PROGRAM``, else
    ``ravik-display`` on ``PATH``. Pictures the methods name themselves (actual frames,
    differences) go to ``workdir``, a new temporary folder when none is given; they are kept,
    so a failed comparison can be looked at. ``update`` makes :meth:`expect` accept the actual
    picture as the new reference instead of failing. ``timeout`` bounds each command, in
    seconds (for :meth:`wait`, on top of its own time-out).

    The methods hide their own frames from pytest's tracebacks (``__tracebackhide__``), so a
    failed assertion shows the test's line and the program's message."""

    def __init__(self, device=None, program=None, *, workdir=None, update=False,
                 timeout=DEFAULT_COMMAND_TIMEOUT, environment=None):
        self.device = device
        self.program = self._find_program(program)
        self.update = update
        self.timeout = timeout
        self.environment = environment
        self._workdir = Path(workdir) if workdir is not None else None
        self._count = 0
        # Every picture this display wrote or compared with, as (label, path), oldest first.
        self.pictures = []
        # References that expect() wrote or replaced under update.
        self.updated = []

    @staticmethod
    def _find_program(program):
        if program is None:
            program = os.environ.get(PROGRAM_ENVIRONMENT) or shutil.which(PROGRAM_NAME)
        if program is None:
            raise errors.ProgramNotFound(
                f"{PROGRAM_NAME} is not installed (not on PATH): install the ravik-display "
                f"package, or name the program with program=PATH or ${PROGRAM_ENVIRONMENT}")
        return str(program)

    @property
    def workdir(self):
        if self._workdir is None:
            self._workdir = Path(tempfile.mkdtemp(prefix="ravik-display-"))
        self._workdir.mkdir(parents=True, exist_ok=True)
        return self._workdir

    def __repr__(self):
        return f"Display(device={self.device!r}, program={self.program!r})"

    # The commands.

    def snapshot(self, path=None, *, retries=None, stable=None, format=None, scale=None):
        """Captures the screen into ``path`` (by default a new PNG in ``workdir``)."""
        __tracebackhide__ = True
        path = Path(path) if path is not None else self._new_path("snapshot", ".png")
        args = self._device_args() + self._options(retries=retries, stable=stable,
                                                   format=format, scale=scale)
        result = self._run("snapshot", args + [str(path)], written=[("actual", path)])
        return self._check(result)

    def expect(self, reference, *, tolerance=None, max_diff_pixels=None, mask=None,
               actual=None, diff=True, retries=None, update=None):
        """Captures the screen and compares it with ``reference`` (a picture, an ``.rgb555``
        frame or a region reference). Raises :class:`ScreenMismatch` when it differs."""
        __tracebackhide__ = True
        reference = Path(reference)
        actual = Path(actual) if actual is not None else self._new_path(reference.stem + "-actual",
                                                                        ".png")
        difference = self._difference_path(diff, reference.stem)
        update = self.update if update is None else update
        args = self._device_args() + ["--expect", str(reference)]
        args += self._options(tolerance=tolerance, max_diff_pixels=max_diff_pixels, mask=mask,
                              diff=difference, retries=retries)
        if update:
            args.append("--update")
        before = _file_stamp(reference)
        result = self._run("snapshot", args + [str(actual)],
                           written=[("actual", actual), ("difference", difference)],
                           used=[("reference", reference)])
        if update and result.ok and _file_stamp(reference) != before:
            self.updated.append(reference)
        return self._check(result, actual=actual, reference=reference, difference=difference)

    def compare(self, reference, actual, *, tolerance=None, max_diff_pixels=None, mask=None,
                diff=True):
        """Compares two picture files; no device is involved."""
        __tracebackhide__ = True
        reference, actual = Path(reference), Path(actual)
        difference = self._difference_path(diff, reference.stem)
        args = self._options(tolerance=tolerance, max_diff_pixels=max_diff_pixels, mask=mask,
                             diff=difference)
        result = self._run("compare", args + [str(reference), str(actual)],
                           written=[("difference", difference)],
                           used=[("reference", reference), ("actual", actual)])
        return self._check(result, actual=actual, reference=reference, difference=difference)

    def wait(self, references, *, timeout=10, interval=None, tolerance=None, save=None,
             diff=True):
        """Takes snapshots until the screen matches one of ``references`` (a path or a list of
        them); the result's ``matched`` says which. Raises :class:`WaitTimeout` when none
        appeared within ``timeout`` seconds."""
        __tracebackhide__ = True
        if isinstance(references, (str, os.PathLike)):
            references = [references]
        references = [Path(r) for r in references]
        if not references:
            raise ValueError("wait needs at least one reference")
        save = Path(save) if save is not None else self._new_path("wait-last", ".png")
        difference = self._difference_path(diff, "wait")
        args = self._device_args() + self._options(timeout=timeout, interval=interval,
                                                   tolerance=tolerance, save=save,
                                                   diff=difference)
        result = self._run("wait", args + [str(r) for r in references],
                           timeout=self.timeout + float(timeout),
                           written=[("actual", save), ("difference", difference)],
                           used=[("reference", r) for r in references])
        # The program names the reference matched, or on a time-out the closest one.
        closest = references[0] if len(references) == 1 else None
        return self._check(result, actual=save, reference=closest, difference=difference)

    def find(self, template, screen=None, *, tolerance=None, region=None, all=False):
        """Where ``template`` is on the screen (a fresh snapshot, or the picture file
        ``screen``): the result's ``position``. Raises :class:`NotFound` when it is nowhere."""
        __tracebackhide__ = True
        template = Path(template)
        args = [] if screen is not None else self._device_args()
        if region is not None and not isinstance(region, str):
            region = ",".join(str(int(v)) for v in region)
        args += self._options(tolerance=tolerance, region=region)
        if all:
            args.append("--all")
        args.append(str(template))
        used = [("template", template)]
        if screen is not None:
            args.append(str(screen))
            used.append(("actual", Path(screen)))
        result = self._run("find", args, used=used)
        return self._check(result, actual=Path(screen) if screen is not None else None,
                           reference=template)

    def logo(self, path, *, fit=False, crop=False, dither=False, dry_run=None):
        """Programs the picture ``path`` as the device's start-up picture; with ``dry_run=OUT``
        writes the frame the device would receive to OUT instead, with no device."""
        __tracebackhide__ = True
        args = [] if dry_run is not None else self._device_args()
        for flag, wanted in (("--fit", fit), ("--crop", crop), ("--dither", dither)):
            if wanted:
                args.append(flag)
        written = []
        if dry_run is not None:
            args += ["--dry-run", str(dry_run)]
            written.append(("actual", Path(dry_run)))
        result = self._run("logo", args + [str(path)], written=written,
                           used=[("logo", Path(path))])
        return self._check(result)

    def devices(self):
        """The FTDI devices the program sees, as the list of its JSON result's ``devices``."""
        __tracebackhide__ = True
        result = self._check(self._run("devices", []))
        listed = result.get("devices")
        return listed if isinstance(listed, list) else []

    # Running the program.

    def _device_args(self):
        return ["--device", str(self.device)] if self.device is not None else []

    @staticmethod
    def _options(**options):
        args = []
        for name, value in options.items():
            if value is None or value is False:
                continue
            flag = "--" + name.replace("_", "-")
            if value is True:
                args.append(flag)
            else:
                args += [flag, f"{value:g}" if isinstance(value, float) else str(value)]
        return args

    def _new_path(self, stem, suffix):
        self._count += 1
        return self.workdir / f"{self._count:03d}-{stem}{suffix}"

    def _difference_path(self, diff, stem):
        if diff is True:
            return self._new_path(stem + "-difference", ".png")
        return Path(diff) if diff else None

    def _run(self, command, args, *, timeout=None, written=(), used=()):
        __tracebackhide__ = True
        argv = [self.program, command, *args, "--json"]
        environment = None
        if self.environment is not None:
            environment = {**os.environ, **self.environment}
        limit = self.timeout if timeout is None else timeout
        try:
            process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, env=environment)
        except OSError as error:
            raise errors.ProgramNotFound(
                f"cannot run {self.program}: {error.strerror or error}; install the "
                f"ravik-display package, or name the program with program=PATH or "
                f"${PROGRAM_ENVIRONMENT}") from None
        try:
            out, err = process.communicate(timeout=limit)
        except subprocess.TimeoutExpired:
            out, err = self._stop(process)
            said = _last_line(err.decode(errors="replace"))
            raise errors.ProgramTimeout(
                f"{PROGRAM_NAME} {command} did not finish within {limit:g} s and was stopped"
                + (f"; it last said: {said}" if said else ""),
                status=process.returncode, stderr=err.decode(errors="replace")) from None
        except BaseException:
            self._stop(process)
            raise
        stderr = err.decode(errors="replace")
        result = self._parse(command, process.returncode, out, stderr)
        self._remember(written, used)
        return result

    @staticmethod
    def _stop(process):
        process.send_signal(signal.SIGTERM)
        try:
            return process.communicate(timeout=STOP_GRACE)
        except subprocess.TimeoutExpired:
            process.kill()
            return process.communicate()

    def _parse(self, command, status, out, stderr):
        __tracebackhide__ = True
        text = out.decode(errors="replace").strip()
        said = _last_line(stderr)
        if not text and status == STATUS_USAGE:
            raise errors.ProgramTooOld(
                f"{self.program} does not know '{command} --json'"
                + (f" (it says: {said})" if said else "")
                + "; install a ravik-display that does (0.1.0 or later with --json)",
                status=status, stderr=stderr)
        try:
            data = json.loads(text)
        except ValueError as error:
            shown = text if len(text) <= 80 else text[:77] + "..."
            raise errors.InvalidOutput(
                f"{PROGRAM_NAME} {command} printed no JSON result (exit status {status}, "
                f"{error.msg} in {shown!r})" + (f": {said}" if said else ""),
                status=status, stderr=stderr) from None
        if not isinstance(data, dict):
            raise errors.InvalidOutput(
                f"{PROGRAM_NAME} {command} printed JSON that is not one object: {text[:80]!r}",
                status=status, stderr=stderr)
        # The exit status is the truth, whatever the object says.
        data["status"] = status
        return Result(data, stderr)

    def _remember(self, written, used):
        for label, path in list(used) + list(written):
            if path is None:
                continue
            entry = (label, Path(path))
            if entry not in self.pictures and Path(path).is_file():
                self.pictures.append(entry)

    # From a result to a return or an exception.

    def _check(self, result, *, actual=None, reference=None, difference=None):
        __tracebackhide__ = True
        if result.ok:
            return result
        kind = result.result
        mismatch = kind in ("different", "timeout", "not-found") or result.status in (
            STATUS_DIFFERENT, STATUS_UNSTABLE)
        # A comparison's own line for a mismatch, the reason for a failure.
        line = ((result.line if mismatch else None) or result.reason or result.line
                or _last_line(result.stderr)
                or f"{PROGRAM_NAME} {result.command or ''} ended with exit status {result.status}")
        common = {"result": result, "status": result.status, "stderr": result.stderr}
        # The pictures the program names win over those asked for.
        actual = Path(result.actual) if result.actual else actual
        reference = Path(result.reference) if result.reference else reference
        difference = Path(result.diff) if result.diff else difference
        pictures = {
            "actual": actual if actual is not None and Path(actual).is_file() else None,
            "reference": reference,
            "difference": difference if difference is not None and Path(difference).is_file()
            else None,
        }
        if kind == "timeout":
            raise errors.WaitTimeout(line, **pictures, **common)
        if kind == "not-found":
            raise errors.NotFound(line, **pictures, **common)
        if kind == "different" or result.status == STATUS_DIFFERENT:
            raise errors.ScreenMismatch(line, **pictures, **common)
        if result.status == STATUS_UNSTABLE:
            raise errors.UnstableScreen(line, **pictures, **common)
        if result.status in (STATUS_LINK, STATUS_TRANSFER):
            raise errors.DeviceError(line, **common)
        if result.status == STATUS_FILE:
            raise errors.PictureFileError(line, **common)
        if result.status == STATUS_USAGE:
            raise errors.UsageError(line, **common)
        if result.status in STATUS_STOPPED:
            raise errors.Stopped(line, **common)
        raise errors.RavikDisplayError(line, **common)
