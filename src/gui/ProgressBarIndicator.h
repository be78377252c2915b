// SPDX-License-Identifier: Apache-2.0
#pragma once
// The progress indicator as a progress bar.

#include "Surfaces.h"

class QProgressBar;

namespace ravik {

class ProgressBarIndicator final : public ProgressIndicator {
public:
    explicit ProgressBarIndicator(QProgressBar& bar) : bar_(bar) {}
    // Paints the bar at once when it is shown, since a transfer lets no window messages run.
    void SetPosition(int position) override;

private:
    QProgressBar& bar_;
};

}  // namespace ravik
