// SPDX-License-Identifier: Apache-2.0
#include "PictureRead.h"

#include "BitmapFile.h"
#include "PictureFileCore.h"
#include "PictureTexts.h"
#include "PngFile.h"
#include "Rgb555File.h"
#include "ShownBytes.h"
#include "ToolkitPictures.h"
#include "Translate.h"
#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace ravik {
namespace {

constexpr std::string_view kRgb555Extension = "rgb555";

// Whether the program's own readers or the toolkit's know a picture that begins with `head`.
bool SomeReaderKnows(std::span<const std::uint8_t> head)
{
    return HasPngSignature(head) || IsPlainBitmap24(head) || SomeToolkitReaderKnows(head);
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
    const PictureSize size{width, height};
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

PictureOutcome OutcomeOf(const PngOutcome& png)
{
    const PictureSize size{png.width, png.height};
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
    return SameLetters(FileSuffix(path), kRgb555Extension);
}

std::string ShownName(const std::string& path)
{
    return ShownBytes(path);
}

PictureOutcome ReadPictureBytes(const std::string& path, PictureBytes& bytes, std::int64_t limit,
                                const PictureHeadCheck& looksReadable)
{
    const auto failed = [](int error) {
        return PictureOutcome{PictureProblem::CannotOpen, {}, ShownBytes(std::strerror(error))};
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
    // may have no end at all. A regular file's pieces are no larger than what it holds and one
    // byte more, which shows its end (or that it grew): a piece is made ready before it is read
    // into, so a small picture costs no megabyte of memory.
    constexpr std::int64_t kPieceBytes = std::int64_t(1) << 20;
    const bool regular = S_ISREG(status.st_mode);
    const std::int64_t size = status.st_size;
    PictureBytes read;
    if (regular)
        read.reserve(static_cast<std::size_t>(size + 1));
    bool headSeen = !looksReadable;
    for (;;) {
        const std::int64_t filled = static_cast<std::int64_t>(read.size());
        const std::int64_t piece = regular && filled <= size ? size - filled + 1 : kPieceBytes;
        const std::int64_t wanted = std::min({piece, kPieceBytes, limit + 1 - filled});
        read.resize(filled + wanted);
        const ssize_t got = ::read(fd, read.data() + filled, static_cast<std::size_t>(wanted));
        if (got < 0 && errno == EINTR) {
            read.resize(filled);
            continue;
        }
        if (got < 0)
            return failed(errno);
        read.resize(filled + got);
        const auto held = static_cast<std::int64_t>(read.size());
        if (got == 0 || held > limit)
            break;
        if (!headSeen && held >= kPieceBytes) {
            if (!looksReadable(read))
                return {PictureProblem::UnknownFormat, {}, {}};
            headSeen = true;
        }
    }
    if (static_cast<std::int64_t>(read.size()) > limit)
        return {PictureProblem::TooLarge, {}, {}};
    if (read.empty())
        return {PictureProblem::Empty, {}, {}};
    bytes = std::move(read);
    return {};
}

std::string DescribedProblem(const PictureOutcome& outcome, const std::string& shownPath,
                             bool tryFit)
{
    const auto named = [&shownPath](const TrText& text) { return Fill(Tr(text), {shownPath}); };
    switch (outcome.problem) {
    case PictureProblem::None: break;
    case PictureProblem::UnknownFormat: return named(texts::kPictureUnknownFormat);
    case PictureProblem::CannotOpen:
        return Fill(Tr(texts::kPictureCannotRead), {shownPath, outcome.reason});
    case PictureProblem::Empty: return named(texts::kPictureEmpty);
    case PictureProblem::Invalid: return named(texts::kPictureIncomplete);
    case PictureProblem::TooLong: return named(texts::kRawFrameTooLong);
    case PictureProblem::TooLarge: {
        const bool sized = outcome.size.Known();
        const std::string tooLarge =
            sized ? Fill(Tr(texts::kPictureTooLarge),
                         {std::to_string(outcome.size.width), std::to_string(outcome.size.height)})
                  : Tr(texts::kPictureFileTooLarge);
        return tooLarge + Tr(tryFit && sized ? texts::kTryFit : texts::kScaleItDown);
    }
    }
    return {};
}

PictureOutcome ReadPictureFileBytes(const std::string& path, PictureBytes& bytes)
{
    const bool rawFrame = IsRawFrameName(path);
    PictureOutcome outcome =
        rawFrame ? ReadPictureBytes(path, bytes, std::int64_t(kRgb555FileBytes))
                 : ReadPictureBytes(path, bytes, kLargestPictureFileBytes, SomeReaderKnows);
    if (rawFrame && outcome.problem == PictureProblem::TooLarge)
        outcome = {PictureProblem::TooLong, {}, {}};
    return outcome;
}

bool LoadFrameByContent(const std::string& path, Frame& frame, std::string& reason)
{
    PictureBytes bytes;
    const bool rawFrame = IsRawFrameName(path);
    PictureOutcome outcome = ReadPictureFileBytes(path, bytes);
    if (outcome && rawFrame && !DecodeRgb555(bytes, frame))
        outcome = {PictureProblem::Invalid, {}, {}};
    if (outcome && !rawFrame) {
        // A PNG and the plain bitmaps this program writes come straight into the device's words.
        const std::span<const std::uint8_t> file = bytes;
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
