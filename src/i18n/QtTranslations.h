// SPDX-License-Identifier: Apache-2.0
#pragma once
// The chosen language handed to Qt, for the whole program's window and service: Qt's own texts
// (the buttons of its dialogs) and tr() follow it. The command line needs none of this and is
// linked without it.

namespace ravik {

// Gives the application object the translators of what UseLanguage() chose: the program's and
// Qt's own (when this system has it). Call once the application object exists; a call after
// the choice changed replaces them, a call without a change does nothing.
void InstallTranslators();

}  // namespace ravik
