# SPDX-License-Identifier: Apache-2.0
"""Screen assertions on the Ravik display, over the ravik-display program's --json results.

    from ravik_display import Display
    display = Display(device="/dev/ttyUSB0")
    display.wait("refs/boot.json", timeout=20)
    display.expect("refs/menu.png", tolerance=1)

The pytest plugin (fixture ``ravik_display``) and the labgrid driver (``RavikDisplayDriver``,
in ``ravik_display.labgrid_driver``) use the same class."""

from .display import Box, Display, Position, Result
from .errors import (DeviceError, InvalidOutput, NotFound, PictureFileError, ProgramError,
                     ProgramNotFound, ProgramTimeout, ProgramTooOld, RavikDisplayError,
                     ScreenMismatch, Stopped, UnstableScreen, UsageError, WaitTimeout)

__version__ = "0.1.0"

__all__ = [
    "Box", "Display", "Position", "Result", "DeviceError", "InvalidOutput", "NotFound",
    "PictureFileError", "ProgramError", "ProgramNotFound", "ProgramTimeout", "ProgramTooOld",
    "RavikDisplayError", "ScreenMismatch", "Stopped", "UnstableScreen", "UsageError",
    "WaitTimeout",
]
