#pragma once
// The window's commands. Each device command holds the busy guard from TryBeginOperation()
// to EndOperation(), which it passes on every way out, and lets pending window messages run
// only at fixed points: a device-button click handled there does nothing, while a save click
// or a close request handled there runs to its end.

namespace ravik {

class TMainForm;

// False, changing nothing, while a device command runs; otherwise marks one as running.
bool TryBeginOperation();
// Marks the device command as ended and closes the port.
void EndOperation();

// Takes a snapshot of the device's screen into the picture area.
void ScreenButtonClick(TMainForm& form);
// Saves the picture area into a file the user chooses: PNG when its name ends in .png, a
// bitmap otherwise.
void SaveScreenButtonClick(TMainForm& form);
// Chooses the start-up picture file and shows it.
void LogoOpenButtonClick(TMainForm& form);
// Loads the chosen start-up picture and programs it into the device.
void LogoProgButtonClick(TMainForm& form);

}  // namespace ravik
