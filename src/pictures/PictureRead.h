// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reading picture files into frames as the commands do: the file's bytes,
// the device's own forms (PNG, plain 24-bit bitmaps, .rgb555 frames) decoded by the program's
// own readers, every other form by the window toolkit's (ToolkitPictures.h), and what to say
// when a picture cannot be had.

#include "Frame.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace ravik {

struct PngOutcome;

// Why a picture could not be had.
enum class PictureProblem {
    None,
    UnknownFormat,  // no reader for its extension (by extension) or its content (by content)
    CannotOpen,     // the file could not be read: `reason` says why
    Empty,          // the file holds no bytes
    Invalid,        // damaged, or cut short so that only part of it would decode
    TooLarge,       // decoding it would take more memory than a picture may: `size` says how big
    TooLong,        // more bytes than its form can hold (a .rgb555 frame longer than one frame)
};

// A picture's width and height; unknown (negative) where its header does not tell them.
struct PictureSize {
    int width = -1;
    int height = -1;
    bool Known() const { return width >= 0 && height >= 0; }
};

struct PictureOutcome {
    PictureProblem problem = PictureProblem::None;
    PictureSize size;    // the picture's own size, where its header tells it
    std::string reason;  // the system's reason for CannotOpen
    explicit operator bool() const { return problem == PictureProblem::None; }
};

// A picture file's bytes as read.
using PictureBytes = std::vector<std::uint8_t>;

// Whether a picture of some reader's starts with these bytes.
using PictureHeadCheck = std::function<bool(std::span<const std::uint8_t> head)>;

// The most bytes a picture file is read of: what no picture this program can decode is larger
// than (decoded, it would pass Qt's allocation limit anyway).
inline constexpr std::int64_t kLargestPictureFileBytes = std::int64_t(256) << 20;

// The bytes of `path` (as the bytes the name is, down to open()), or of standard input for
// "-". A regular file's size is looked at before anything is read; anything else is read in
// pieces, no further than `limit` (TooLarge beyond it). `looksReadable`, when given, sees the
// first piece and ends the read at once (UnknownFormat) when it says no picture starts so.
PictureOutcome ReadPictureBytes(const std::string& path, PictureBytes& bytes,
                                std::int64_t limit = kLargestPictureFileBytes,
                                const PictureHeadCheck& looksReadable = {});

// The bytes of a picture file about to be decoded by its content: a raw frame (by its name) no
// further than one frame (TooLong beyond it), anything else no further than its first piece
// when no decoder knows how it begins.
PictureOutcome ReadPictureFileBytes(const std::string& path, PictureBytes& bytes);

// Loads `path` (or standard input for "-") by its content, as the device would hold it; a
// .rgb555 frame comes word for word. On failure `reason` holds a line for the command line.
bool LoadFrameByContent(const std::string& path, Frame& frame, std::string& reason);

// The line for a picture that could not be had, naming `shownPath` (ShownName); `tryFit`: the
// command takes --fit and it was not given, so it is worth suggesting.
std::string DescribedProblem(const PictureOutcome& outcome, const std::string& shownPath,
                             bool tryFit);

// The name as people read it in a line (UTF-8, ShownBytes.h); the bytes themselves go to open().
std::string ShownName(const std::string& path);

// Whether `path` names a raw frame (".rgb555" in any letter case), read by its name: it has no
// signature to know it by.
bool IsRawFrameName(const std::string& path);

// What the PNG reader's outcome means for a picture.
PictureOutcome OutcomeOf(const PngOutcome& png);

}  // namespace ravik
