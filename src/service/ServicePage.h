// SPDX-License-Identifier: Apache-2.0
#pragma once
// The web page at /: the live picture, the device and its state, a button that downloads the
// frame shown, and the reason when the device is away. It is built into the program (the
// service serves no file from disk) and comes in English or Russian.

#include <string>

namespace ravik::service {

std::string PageHtml(bool russian);

}  // namespace ravik::service
