// SPDX-License-Identifier: Apache-2.0
#pragma once
// The service's answers that a program reads: GET /state and the events' data, as JSON with
// the field names the program's --json output uses.

#include "FrameHub.h"

#include <string>

namespace ravik::service {

// The plain line that says why the device is away and what to do, in English or Russian.
std::string FailureReason(const LinkFailureNote& failure, bool russian);

// {"device","state","frames","frameSha256","frameTime","lastError","lastErrorTime","clients"}
std::string StateJson(const HubView& view, const std::string& device, int clients, bool russian);
// {"device","state","reason"}: the reason only while the device is away.
std::string StateEventJson(const HubView& view, const std::string& device, bool russian);
// {"number","frameSha256","time"}
std::string FrameEventJson(const CapturedFrame& frame);

}  // namespace ravik::service
