// SPDX-License-Identifier: Apache-2.0
#pragma once
// Bytes from the system (file names, its reasons) as text for people. A name is whatever bytes
// the file system holds; shown, what is not UTF-8 becomes U+FFFD, byte by byte, as Qt decodes
// it, so the command line and the window show one name alike.

#include <string>
#include <string_view>

namespace ravik {

// `bytes` as valid UTF-8: each byte that starts no well-formed sequence (an overlong form, a
// surrogate, beyond U+10FFFF, a lead without its continuation bytes) becomes U+FFFD; a
// sequence cut short at the end becomes one U+FFFD for each byte of it. A byte order mark at
// the start is no part of the text.
std::string ShownBytes(std::string_view bytes);

}  // namespace ravik
