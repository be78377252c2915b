# SPDX-License-Identifier: Apache-2.0
"""The exceptions of ravik_display: each says in one line what went wrong, with the program's
own reason line where it gave one, and carries the result and the pictures involved."""


class RavikDisplayError(Exception):
    """Base of every error this package raises.

    ``result`` is the program's JSON result (a :class:`ravik_display.Result`) when it gave one,
    ``status`` its exit status (None when it did not run), ``stderr`` what it said on standard
    error."""

    def __init__(self, message, *, result=None, status=None, stderr=""):
        super().__init__(message)
        self.message = message
        self.result = result
        self.status = status
        self.stderr = stderr

    def __str__(self):
        return self.message


class ProgramError(RavikDisplayError):
    """The program cannot be used: missing, too old, or it answered with something that is not
    its JSON result."""


class ProgramNotFound(ProgramError, FileNotFoundError):
    """ravik-display is not installed where it was looked for."""


class ProgramTooOld(ProgramError):
    """The installed ravik-display does not know a command or option this package needs."""


class InvalidOutput(ProgramError):
    """The program's standard output is not the one JSON object it promises."""


class ProgramTimeout(ProgramError, TimeoutError):
    """The program did not finish in the time allowed and was stopped."""


class DeviceError(RavikDisplayError):
    """The link to the device failed: it could not be opened (status 1) or the transfer broke
    off (status 2)."""


class PictureFileError(RavikDisplayError):
    """A picture, reference or template could not be read or written (status 3)."""


class UsageError(RavikDisplayError):
    """The program refused its arguments (status 64)."""


class Stopped(RavikDisplayError):
    """The program was stopped by a signal (Ctrl+C or SIGTERM)."""


class ScreenMismatch(RavikDisplayError, AssertionError):
    """The screen is not what was expected. The message is the program's comparison line;
    ``actual``, ``reference`` and ``difference`` are the paths of the pictures (None where
    there is none)."""

    def __init__(self, message, *, actual=None, reference=None, difference=None, **kwargs):
        super().__init__(message, **kwargs)
        self.actual = actual
        self.reference = reference
        self.difference = difference

    @property
    def pictures(self):
        """The pictures of this mismatch that exist, as (label, path) pairs."""
        named = (("actual", self.actual), ("reference", self.reference),
                 ("difference", self.difference))
        return [(label, path) for label, path in named if path is not None]


class WaitTimeout(ScreenMismatch, TimeoutError):
    """None of the references appeared on the screen within the time-out."""


class NotFound(ScreenMismatch):
    """The template is nowhere on the screen."""


class UnstableScreen(ScreenMismatch):
    """The screen kept changing (snapshot with ``stable``)."""
