// SPDX-License-Identifier: Apache-2.0
#pragma once
// The real window, offscreen, on whatever link backend a test installs, in a scratch working
// directory; its device commands run as a click would run them, and each one's outcome is
// what the user and the program are left with.

#include "LinkBackendGuard.h"
#include "Main.h"
#include "QtSupport.h"

#include <QImage>
#include <QStringList>

#include <memory>
#include <string>

namespace ravik::reliability {

struct CommandOutcome {
    bool busy = true;
    bool portOpen = true;
    QStringList lines;  // the hidden message list
    QString label;      // MsgLabel's text when it shows, else empty
};

class WindowRig {
public:
    explicit WindowRig(std::shared_ptr<LinkBackend> backend);
    ~WindowRig();

    CommandOutcome Snapshot();
    // Programs the picture file `path` as the start-up picture.
    CommandOutcome Logo(const std::string& path);
    const QImage& Picture() const;
    QString ScratchPath() const { return dir_.Path(); }

private:
    CommandOutcome Outcome() const;

    test::ScratchWorkingDirectory dir_;
    test::LinkBackendGuard link_;
    std::unique_ptr<UserDialogs> dialogs_;
    std::unique_ptr<TMainForm> form_;
};

// How many pixels of `picture` differ from the colours of the sim's screen `words`.
int DifferencesFromScreen(const QImage& picture, const std::vector<std::uint16_t>& words);

}  // namespace ravik::reliability
