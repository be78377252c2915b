// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window's commands. Each device command holds the busy guard from TryBeginOperation()
// to EndOperation(), which it passes on every way out, and lets pending window messages run
// only at fixed points: a device-button click handled there does nothing, while a save click
// or a close request handled there runs to its end.

class QString;

namespace ravik {

class TMainForm;

// The status line after a save: where the file went, or why it could not be written (which the
// error report shows too).
void ShowSaved(TMainForm& form, const QString& path);
void ShowNotSaved(TMainForm& form, const QString& error);

// False, changing nothing, while a device command runs; otherwise marks one as running.
bool TryBeginOperation();
// Marks the device command as ended and closes the port.
void EndOperation();

// Takes a snapshot of the device's screen into the picture area.
void ScreenButtonClick(TMainForm& form);
// Saves the picture area into a file the user chooses, in the format its name's extension says,
// else the one of the dialog's chosen filter.
void SaveScreenButtonClick(TMainForm& form);
// Chooses the start-up picture file and shows it.
void LogoOpenButtonClick(TMainForm& form);
// Loads the chosen start-up picture and programs it into the device.
void LogoProgButtonClick(TMainForm& form);

// True once a stop request (Ctrl+C, SIGTERM: the window's port stopped) ended the start-up
// picture's programming before the device had it.
bool LogoProgrammingStopped();

// Live view (F5 and the picture area's menu entry): snapshots one after another, each frame
// drawn as it comes, until this is called again, a snapshot fails ("Error 1!" / "Error 2!") or
// the window closes; it stops after the frame under way. It is a device command like a click on
// ScreenButton: it holds the busy guard for its whole run and lets pending window messages run
// only between frames.
void LiveViewClick(TMainForm& form);
// True while live view runs.
bool LiveViewRunning();

}  // namespace ravik
