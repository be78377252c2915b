// SPDX-License-Identifier: Apache-2.0
#pragma once
// POST /logo: the picture in the request's body programmed as the device's start-up picture,
// on the capture loop's link between two frames, answered as `logo --json` answers.

#include "CaptureLoop.h"
#include "LogoPreparation.h"

#include <string>

namespace ravik::service {

struct LogoAnswer {
    int httpStatus = 200;
    std::string json;
};

LogoAnswer ProgramLogoFromRequest(CaptureLoop& loop, const std::string& device,
                                  const std::string& body, LogoPreparation how);

}  // namespace ravik::service
