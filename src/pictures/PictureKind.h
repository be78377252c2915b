// SPDX-License-Identifier: Apache-2.0
#pragma once
// Which readers a picture file needs, judged before it is read: the program's own (PNG, the
// plain 24-bit bitmaps it writes, .rgb555 frames), which need no window toolkit, or the
// toolkit's decoders (JPEG, GIF, palette bitmaps and the rest). The command line hands
// pictures of the second kind to the whole program before it reads anything.

#include <string>

namespace ravik {

// Whether the program's own readers take the picture `path` names ("-": standard input), by its
// first bytes (a .rgb555 frame by its name), consuming nothing. A name that cannot be looked at
// (missing, a folder, unreadable, empty) is theirs too: they say why as the others would.
// Standard input, a pipe or a device cannot be looked at without being read: only standard input
// that is a regular file is.
bool OwnReadersTake(const std::string& path);

}  // namespace ravik
