// SPDX-License-Identifier: Apache-2.0
#pragma once
// --verbose: every step of opening, setting up, draining and closing the link, one line each
// with its result, for whoever wants to see where a link goes wrong. Each port has its own
// sink; without one the lines are not even made.

#include <functional>
#include <string_view>

namespace ravik {

using LinkStepSink = std::function<void(std::string_view line)>;

}  // namespace ravik
