// SPDX-License-Identifier: Apache-2.0
#include "PictureRead.h"

#include "BitmapFile.h"
#include "PictureFileCore.h"
#include "PictureTexts.h"
#include "PngFile.h"
#include "Rgb555File.h"
#include "ShownText.h"
#include "ToolkitPictures.h"
#include "UniqueFd.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ravik {
namespace {

constexpr char kRgb555Extension[] = "rgb555";

// Whether the program's own readers or the toolkit's know a picture that begins with `head`.
bool SomeReaderKnows(const QByteArray& head)
{
    return HasPngSignature(BytesOf(head)) || IsPlainBitmap24(BytesOf(head)) ||
           SomeToolkitReaderKnows(head);
}

// A plain 24-bit bitmap straight into the device's words; one cut short is Invalid, as a picture
// with a black rest would be wrong.
PictureOutcome DecodePlainBitmap(std::span<const std::uint8_t> bytes, Frame& frame)
{
    const auto field = [&bytes](std::size_t at) {
        return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                         static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    };
    const int width = field(18);
    const int height = std::abs(field(22));
    const QSize size(width, height);
    if (std::uint64_t(width) * std::uint64_t(height) > kLargestPngPixels)
        return {PictureProblem::TooLarge, size, {}};
    DecodedBitmap decoded;
    if (!DecodeBitmap(bytes, decoded))
        return {PictureProblem::Invalid, size, {}};
    Frame read(decoded.width, decoded.height);
    std::transform(decoded.pixels.begin(), decoded.pixels.end(), read.Words().begin(),
                   ColorToDevice);
    frame = std::move(read);
    return {PictureProblem::None, size, {}};
}

}  // namespace

std::span<const std::uint8_t> BytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

PictureOutcome OutcomeOf(const PngOutcome& png)
{
    const QSize size(png.width, png.height);
    switch (png.problem) {
    case PngProblem::None: return {PictureProblem::None, size, {}};
    case PngProblem::TooLarge: return {PictureProblem::TooLarge, size, {}};
    case PngProblem::NotPng:
    case PngProblem::Damaged: break;
    }
    return {PictureProblem::Invalid, size, {}};
}

bool IsRawFrameName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).suffix().toLower() ==
           QLatin1String(kRgb555Extension);
}

QString ShownName(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

PictureOutcome ReadPictureBytes(const std::string& path, QByteArray& bytes, qint64 limit,
                                const std::function<bool(const QByteArray&)>& looksReadable)
{
    const auto failed = [](int error) {
        return PictureOutcome{PictureProblem::CannotOpen,
                              {},
                              QString::fromLocal8Bit(std::strerror(error))};
    };
    const bool standardInput = path == kStandardStreamName;
    UniqueFd owned(standardInput ? -1 : ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!standardInput && !owned.Valid())
        return failed(errno);
    const int fd = standardInput ? STDIN_FILENO : owned.Get();
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return failed(errno);
    if (S_ISDIR(status.st_mode))
        return failed(EISDIR);
    if (S_ISREG(status.st_mode) && status.st_size > limit)
        return {PictureProblem::TooLarge, {}, {}};
    // In pieces until the end: a pipe hands over only what it holds at each read, and a device
    // may have no end at all.
    constexpr qint64 kPieceBytes = qint64(1) << 20;
    QByteArray read;
    bool headSeen = !looksReadable;
    for (;;) {
        const qint64 filled = read.size();
        const qint64 wanted = std::min(kPieceBytes, limit + 1 - filled);
        read.resize(filled + wanted);
        const ssize_t got = ::read(fd, read.data() + filled, static_cast<std::size_t>(wanted));
        if (got < 0 && errno == EINTR) {
            read.resize(filled);
            continue;
        }
        if (got < 0)
            return failed(errno);
        read.resize(filled + got);
        if (got == 0 || read.size() > limit)
            break;
        if (!headSeen && read.size() >= kPieceBytes) {
            if (!looksReadable(read))
                return {PictureProblem::UnknownFormat, {}, {}};
            headSeen = true;
        }
    }
    if (read.size() > limit)
        return {PictureProblem::TooLarge, {}, {}};
    if (read.isEmpty())
        return {PictureProblem::Empty, {}, {}};
    bytes = std::move(read);
    return {};
}

PictureOutcome ReadPictureBytes(const QString& path, QByteArray& bytes)
{
    return ReadPictureBytes(QFile::encodeName(path).toStdString(), bytes);
}

QString DescribedProblem(const PictureOutcome& outcome, const QString& path, bool tryFit)
{
    const auto text = [](const TrText& source) { return Text(source); };
    switch (outcome.problem) {
    case PictureProblem::None: break;
    case PictureProblem::UnknownFormat: return text(texts::kPictureUnknownFormat).arg(path);
    case PictureProblem::CannotOpen:
        return text(texts::kPictureCannotRead).arg(path, outcome.reason);
    case PictureProblem::Empty: return text(texts::kPictureEmpty).arg(path);
    case PictureProblem::Invalid: return text(texts::kPictureIncomplete).arg(path);
    case PictureProblem::TooLong: return text(texts::kRawFrameTooLong).arg(path);
    case PictureProblem::TooLarge: {
        const QString tooLarge =
            outcome.size.isValid()
                ? text(texts::kPictureTooLarge).arg(outcome.size.width()).arg(outcome.size.height())
                : text(texts::kPictureFileTooLarge);
        return tooLarge +
               text(tryFit && outcome.size.isValid() ? texts::kTryFit : texts::kScaleItDown);
    }
    }
    return {};
}

bool LoadFrameByContent(const std::string& path, Frame& frame, QString& reason)
{
    QByteArray bytes;
    const bool rawFrame = IsRawFrameName(path);
    // A raw frame is read no further than one frame; anything else no further than its first
    // piece when no decoder knows how it begins.
    PictureOutcome outcome =
        rawFrame ? ReadPictureBytes(path, bytes, qint64(kRgb555FileBytes))
                 : ReadPictureBytes(path, bytes, kLargestPictureFileBytes, SomeReaderKnows);
    if (rawFrame && outcome.problem == PictureProblem::TooLarge)
        outcome = {PictureProblem::TooLong, {}, {}};
    if (outcome && rawFrame && !DecodeRgb555(BytesOf(bytes), frame))
        outcome = {PictureProblem::Invalid, {}, {}};
    if (outcome && !rawFrame) {
        // A PNG and the plain bitmaps this program writes come straight into the device's words.
        const std::span<const std::uint8_t> file = BytesOf(bytes);
        if (HasPngSignature(file))
            outcome = OutcomeOf(DecodePngFrame(file, frame, kLargestPngPixels));
        else if (IsPlainBitmap24(file))
            outcome = DecodePlainBitmap(file, frame);
        else
            outcome = DecodeFrameWithToolkit(bytes, path, frame);
    }
    // A compared picture is never scaled, so --fit is not there to suggest.
    if (!outcome)
        reason = DescribedProblem(outcome, ShownName(path), false);
    return bool(outcome);
}

}  // namespace ravik
