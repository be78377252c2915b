// SPDX-License-Identifier: Apache-2.0
#include "SnapshotOutput.h"

#include "BitmapFile.h"
#include "PictureFileCore.h"
#include "PngFile.h"
#include "Rgb555File.h"
#include "ToolkitPictures.h"
#include "Translate.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>

namespace ravik {
namespace {

struct FormatName {
    PictureFormat format;
    std::string_view name;
};

constexpr FormatName kFormats[] = {
    {PictureFormat::Bmp, "bmp"},
    {PictureFormat::Png, "png"},
    {PictureFormat::Rgb555, "rgb555"},
};

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A captured picture's bytes under exactly `path`; the user's text in `error` on failure.
bool SaveCapturedBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                       std::string& error)
{
    QString saveError;
    if (SaveFileBytes(path, bytes, saveError, CrashSafety::Consistent))
        return true;
    error = saveError.toStdString();
    return false;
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
    const std::size_t slash = file.rfind('/');
    const std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::nullopt;
    return PictureFormatNamed(file.substr(dot + 1));
}

std::optional<OutputFormat> OutputFormatOf(const std::string& file,
                                           std::optional<PictureFormat> chosen, std::string& error)
{
    if (file == kStandardStreamName)
        return OutputFormat{chosen.value_or(PictureFormat::Bmp), {}};
    const QString path = QFile::decodeName(QByteArray::fromStdString(file));
    std::optional<PictureFormat> named = PictureFormatOfName(file);
    QByteArray qtFormat;
    if (!named && !QFileInfo(path).suffix().isEmpty()) {
        const std::optional<QByteArray> written = ToolkitWriterFor(path);
        if (!written) {
            error = Tr("SnapshotOutput", "no picture format is known for that extension; use "
                                         ".bmp, .png, .rgb555, .jpg, .ppm or no extension");
            return std::nullopt;
        }
        qtFormat = *written;
    }
    const bool nameSays = named || !qtFormat.isEmpty();
    if (nameSays && chosen && named != chosen) {
        const std::string namedFormat = named ? std::string(PictureFormatName(*named))
                                              : qtFormat.toStdString();
        error = Fill(Tr("SnapshotOutput", "the name %1 says %2 but --format says %3; drop one of "
                                          "them"),
                     {file, namedFormat, PictureFormatName(*chosen)});
        return std::nullopt;
    }
    if (!qtFormat.isEmpty())
        return OutputFormat{std::nullopt, qtFormat};
    return OutputFormat{named ? named : chosen.value_or(PictureFormat::Bmp), {}};
}

bool EncodeSnapshot(const Frame& frame, const OutputShape& shape, const CaptureRecord* record,
                    std::vector<std::uint8_t>& bytes, std::string& error)
{
    if (shape.format == PictureFormat::Rgb555) {
        if (!frame.IsScreenSized() || shape.scale != 1) {
            error = "a .rgb555 file holds exactly one 640 x 480 frame";
            return false;
        }
        bytes = EncodeRgb555(frame);
        return true;
    }
    const Frame scaledCopy = shape.scale > 1 ? ScalePicture(frame, shape.scale) : Frame(0, 0);
    const Frame& picture = shape.scale > 1 ? scaledCopy : frame;
    if (shape.format == PictureFormat::Bmp) {
        bytes = EncodeBitmap24(picture);
        return true;
    }
    PngContent content = record ? CapturePngContent(frame, *record) : PngContent{};
    content.quick = shape.quick;
    return EncodePng(picture, content, bytes, error);
}

bool WritePictureFile(const std::string& file, const Frame& frame, const OutputFormat& format,
                      int scale, const CaptureRecord* record, std::string& error)
{
    const std::string& path = file;
    if (format.ours == PictureFormat::Rgb555 && scale == 1 && frame.IsScreenSized())
        if (const std::span<const std::uint8_t> bytes = Rgb555BytesInPlace(frame); !bytes.empty())
            return SaveCapturedBytes(path, bytes, error);
    if (format.ours) {
        std::vector<std::uint8_t> bytes;
        return EncodeSnapshot(frame, {*format.ours, scale}, record, bytes, error) &&
               SaveCapturedBytes(path, bytes, error);
    }
    QString saveError;
    if (!SaveWithToolkit(path, ScalePicture(frame, scale), format.qtFormat, saveError)) {
        error = saveError.toStdString();
        return false;
    }
    return true;
}

bool WriteViewedPicture(const std::string& file, const Frame& picture, const OutputFormat& format,
                        std::string& error)
{
    if (format.ours != PictureFormat::Png)
        return WritePictureFile(file, picture, format, 1, nullptr, error);
    std::vector<std::uint8_t> bytes;
    OutputShape shape{PictureFormat::Png, 1, true};
    return EncodeSnapshot(picture, shape, nullptr, bytes, error) &&
           SaveCapturedBytes(file, bytes, error);
}

}  // namespace ravik
