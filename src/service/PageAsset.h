// SPDX-License-Identifier: Apache-2.0
#pragma once
// The page's own file, built into the program from page/index.html.

namespace ravik::service {

extern const char kPageHtml[];

}  // namespace ravik::service
