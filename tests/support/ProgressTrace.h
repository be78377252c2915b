// SPDX-License-Identifier: Apache-2.0
#pragma once
// A progress indicator that remembers every position it was set to.

#include "Surfaces.h"

#include <vector>

namespace ravik::test {

class ProgressTrace final : public ProgressIndicator {
public:
    void SetPosition(int position) override { positions.push_back(position); }
    int Last() const { return positions.empty() ? -1 : positions.back(); }
    std::vector<int> positions;
};

}  // namespace ravik::test
