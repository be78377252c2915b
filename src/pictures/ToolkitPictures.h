// SPDX-License-Identifier: Apache-2.0
#pragma once
// What only the window toolkit's picture code (Qt Gui) does for the commands: the picture
// formats its readers and writers know beyond the program's own (JPEG, GIF, palette bitmaps,
// PPM…), and preparing a logo from any picture. The whole program links the toolkit's side
// (ToolkitPictures.cpp, which comes with pictures_gui). The command line's own executable, which
// hands every invocation that needs these to the whole program before it reads anything
// (WholeProgramChoice.h), links NoToolkitPictures.cpp (pictures_no_toolkit) instead, and with it
// no Qt.

#include "Frame.h"
#include "PictureRead.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace ravik {

// Whether some reader of the toolkit's knows a picture that begins with `head`.
bool SomeToolkitReaderKnows(std::span<const std::uint8_t> head);

// Decodes a picture by its content, the name's extension tried first, into the device's words.
PictureOutcome DecodeFrameWithToolkit(std::span<const std::uint8_t> bytes, const std::string& path,
                                      Frame& frame);

// The toolkit's format for writing a picture under `path` by its extension (any case), in
// lower case; nothing for an extension no writer knows.
std::optional<std::string> ToolkitWriterFor(const std::string& path);

// Writes `picture` encoded by the toolkit's writer for `format` under exactly `path`; on failure
// false with the user's text in `error`.
bool SaveWithToolkit(const std::string& path, const Frame& picture, const std::string& format,
                     std::string& error);

// A logo's picture file as the device receives it: `frame`, prepared from the picture (with
// `fit` scaled to fit the screen keeping its aspect, with `dither` its colours diffused down to
// the device's), and the picture's own size.
struct LogoPicture {
    Frame frame{0, 0};
    int width = 0;
    int height = 0;
};
bool LoadLogoPicture(const std::string& path, bool fit, bool dither, LogoPicture& logo,
                     std::string& reason);

}  // namespace ravik
