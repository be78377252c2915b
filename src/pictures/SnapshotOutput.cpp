// SPDX-License-Identifier: Apache-2.0
#include "SnapshotOutput.h"

#include "BitmapFile.h"
#include "PictureFileCore.h"
#include "PngFile.h"
#include "Rgb555File.h"
#include "ToolkitPictures.h"
#include "Translate.h"

namespace ravik {
namespace {

// Settles the format of a picture file, builds its bytes and saves them. OutputFormatOf turns a
// file name and an optional chosen format into an OutputFormat, which names either an entry of
// kFormats or a toolkit format. WritePictureFile then takes one of three ways: the frame's own
// memory straight to the file, bytes built by EncodeSnapshot, or the toolkit's writer.
// WriteViewedPicture differs only for PNG, which it encodes with the quick setting.
struct FormatName {
    PictureFormat format;
    std::string_view name;
};

// Searched in both directions, by name and by value. A new PictureFormat needs a row here, or
// PictureFormatName returns an empty name for it.
constexpr FormatName kFormats[] = {
    {PictureFormat::Bmp, "bmp"},
    {PictureFormat::Png, "png"},
    {PictureFormat::Rgb555, "rgb555"},
};

// A captured picture's bytes under exactly `path`; the user's text in `error` on failure.
bool SaveCapturedBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                       std::string& error)
{
    return SaveFileBytes(path, bytes, error, CrashSafety::Consistent);
}

}  // namespace

std::optional<PictureFormat> PictureFormatNamed(std::string_view name)
{
    for (const FormatName& f : kFormats)
        if (SameLetters(name, f.name))
            return f.format;
    return std::nullopt;
}

std::string_view PictureFormatName(PictureFormat format)
{
    for (const FormatName& f : kFormats)
        if (f.format == format)
            return f.name;
    return {};
}

std::optional<PictureFormat> PictureFormatOfName(std::string_view file)
{
    return PictureFormatNamed(FileSuffix(file));
}

std::optional<OutputFormat> OutputFormatOf(const std::string& file,
                                           std::optional<PictureFormat> chosen, std::string& error)
{
    if (file == kStandardStreamName)
        return OutputFormat{chosen.value_or(PictureFormat::Bmp), {}};
    std::optional<PictureFormat> named = PictureFormatOfName(file);
    std::string toolkitFormat;
    // An extension outside kFormats is offered to the toolkit. Without an extension both `named`
    // and `toolkitFormat` stay empty, and the choice falls to the last line.
    if (!named && !FileSuffix(file).empty()) {
        const std::optional<std::string> written = ToolkitWriterFor(file);
        if (!written) {
            error = Tr("SnapshotOutput", "no picture format is known for that extension; use "
                                         ".bmp, .png, .rgb555, .jpg, .ppm or no extension");
            return std::nullopt;
        }
        toolkitFormat = *written;
    }
    const bool nameSays = named || !toolkitFormat.empty();
    // An empty `named` is unequal to any chosen format, so "shot.jpg" with png chosen is refused
    // just like "shot.bmp" with png.
    if (nameSays && chosen && named != chosen) {
        const std::string namedFormat = named ? std::string(PictureFormatName(*named))
                                              : toolkitFormat;
        error = Fill(Tr("SnapshotOutput", "the name %1 says %2 but --format says %3; drop one of "
                                          "them"),
                     {file, namedFormat, PictureFormatName(*chosen)});
        return std::nullopt;
    }
    if (!toolkitFormat.empty())
        return OutputFormat{std::nullopt, toolkitFormat};
    return OutputFormat{named ? named : chosen.value_or(PictureFormat::Bmp), {}};
}

bool EncodeSnapshot(const Frame& frame, const OutputShape& shape, const CaptureRecord* record,
                    std::vector<std::uint8_t>& bytes, std::string& error)
{
    if (shape.format == PictureFormat::Rgb555) {
        if (!frame.IsScreenSized() || shape.scale != 1) {
            error = Tr("SnapshotOutput", "a .rgb555 file holds exactly one 640 x 480 frame");
            return false;
        }
        bytes = EncodeRgb555(frame);
        return true;
    }
    // At scale 1 `picture` refers to the caller's frame and no pixels are copied; the empty frame
    // only fills the unused variable.
    const Frame scaledCopy = shape.scale > 1 ? ScalePicture(frame, shape.scale) : Frame(0, 0);
    const Frame& picture = shape.scale > 1 ? scaledCopy : frame;
    if (shape.format == PictureFormat::Bmp) {
        bytes = EncodeBitmap24(picture);
        return true;
    }
    // The content is made from the unscaled frame, while the pixels encoded below come from
    // `picture`.
    PngContent content = record ? CapturePngContent(frame, *record) : PngContent{};
    content.quick = shape.quick;
    return EncodePng(picture, content, bytes, error);
}

bool WritePictureFile(const std::string& file, const Frame& frame, const OutputFormat& format,
                      int scale, const CaptureRecord* record, std::string& error)
{
    const std::string& path = file;
    // Saves without building a second buffer. A scaled or odd-sized frame fails this test and gets
    // its error text from EncodeSnapshot; an empty span also falls through to the encoder.
    if (format.ours == PictureFormat::Rgb555 && scale == 1 && frame.IsScreenSized())
        if (const std::span<const std::uint8_t> bytes = Rgb555BytesInPlace(frame); !bytes.empty())
            return SaveCapturedBytes(path, bytes, error);
    if (format.ours) {
        std::vector<std::uint8_t> bytes;
        return EncodeSnapshot(frame, {*format.ours, scale}, record, bytes, error) &&
               SaveCapturedBytes(path, bytes, error);
    }
    // Reached only when `ours` is empty. `record` is not passed on, so these files are written
    // without it.
    return SaveWithToolkit(path, ScalePicture(frame, scale), format.toolkitFormat, error);
}

bool WriteViewedPicture(const std::string& file, const Frame& picture, const OutputFormat& format,
                        std::string& error)
{
    // An empty `ours` is also unequal to Png, so toolkit formats take this way too.
    if (format.ours != PictureFormat::Png)
        return WritePictureFile(file, picture, format, 1, nullptr, error);
    std::vector<std::uint8_t> bytes;
    OutputShape shape{PictureFormat::Png, 1, true};
    return EncodeSnapshot(picture, shape, nullptr, bytes, error) &&
           SaveCapturedBytes(file, bytes, error);
}

}  // namespace ravik
