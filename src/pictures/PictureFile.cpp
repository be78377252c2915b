// SPDX-License-Identifier: Apache-2.0
#include "PictureFile.h"

#include "BitmapFile.h"
#include "ImageSurface.h"
#include "PictureTexts.h"
#include "PngFile.h"
#include "Rgb555File.h"
#include "ShownText.h"
#include "UniqueFd.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

namespace ravik {
namespace {

constexpr char kRgb555Extension[] = "rgb555";

// Every format the picture area takes, by extension; metafiles have no reader here.
const QStringList& KnownExtensions()
{
    static const QStringList extensions = {"bmp", "png", "jpg", "jpeg", "gif", "ico",
                                           "ppm", "pgm", "pbm", "xbm",  "xpm", kRgb555Extension};
    return extensions;
}

bool HasReader(const QString& extension)
{
    return extension == QLatin1String(kRgb555Extension) ||
           QImageReader::supportedImageFormats().contains(extension.toLatin1());
}

// The device's words as they are, each shown as the device shows it.
bool ReadRgb555(std::span<const std::uint8_t> bytes, QImage& picture)
{
    Frame frame;
    if (!DecodeRgb555(bytes, frame))
        return false;
    picture = PictureOfFrame(frame);
    return true;
}

// A bitmap's header promises its pixels: without compression they take rows of whole 32-bit
// words, all of which the file must hold (a cut-short file would decode with a black rest).
bool BitmapHoldsItsPixels(const QByteArray& bytes)
{
    const auto u16 = [&bytes](int at) {
        return qFromLittleEndian<quint16>(bytes.constData() + at);
    };
    const auto u32 = [&bytes](int at) {
        return qFromLittleEndian<quint32>(bytes.constData() + at);
    };
    constexpr int kCoreHeaderEnd = 26;  // file header and the smallest information header
    if (bytes.size() < kCoreHeaderEnd)
        return false;
    const quint32 pixelsAt = u32(10);
    const quint32 headerSize = u32(14);
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    if (headerSize == 12) {  // the old OS/2 header: no compression
        width = u16(18);
        height = u16(20);
        bitsPerPixel = u16(24);
    } else {
        if (bytes.size() < 34)
            return false;
        constexpr quint32 kUncompressed = 0;
        constexpr quint32 kBitFields = 3;
        const quint32 compression = u32(30);
        if (compression != kUncompressed && compression != kBitFields)
            return true;  // run-length data has no fixed size to check; its decoder checks it
        width = static_cast<qint32>(u32(18));
        height = static_cast<qint32>(u32(22));
        bitsPerPixel = u16(28);
    }
    const qint64 rowBytes = (std::abs(width) * bitsPerPixel + 31) / 32 * 4;
    return qint64(pixelsAt) + rowBytes * std::abs(height) <= bytes.size();
}

// A JPEG ends with its end-of-image marker after the last scan. Inside scan data a 0xFF byte
// is always followed by 0x00 or a restart marker, so the marker cannot appear there by chance.
bool JpegHasItsEnd(const QByteArray& bytes)
{
    const qsizetype lastScan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
    return lastScan >= 0 && bytes.indexOf(QByteArrayView("\xFF\xD9", 2), lastScan) > lastScan;
}

// A GIF ends with its trailer byte after the last image; a file cut anywhere before lacks it.
bool GifHasItsTrailer(const QByteArray& bytes)
{
    constexpr char kTrailer = 0x3B;
    return !bytes.isEmpty() && bytes.back() == kTrailer;
}

bool HoldsTheWholePicture(const QByteArray& bytes, const QByteArray& format)
{
    if (format == "bmp")
        return BitmapHoldsItsPixels(bytes);
    if (format == "jpeg" || format == "jpg")
        return JpegHasItsEnd(bytes);
    if (format == "gif")
        return GifHasItsTrailer(bytes);
    return true;
}

// What the decoders say while this thread decodes a picture. Their lines are taken, not
// printed: ours says what they mean in this program's words. A JPEG decoder's warning means
// it met corrupt data and filled in the rest, so the picture is damaged.
class DecoderLines {
public:
    DecoderLines()
    {
        static const QtMessageHandler previous = qInstallMessageHandler(&Take);
        previous_ = previous;
        current_ = this;
    }
    ~DecoderLines() { current_ = nullptr; }
    DecoderLines(const DecoderLines&) = delete;
    DecoderLines& operator=(const DecoderLines&) = delete;

    bool SaidDamaged() const { return damaged_; }

private:
    static void Take(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        const QLatin1String decoders("qt.gui.imageio");
        const bool fromDecoder = context.category &&
                                 QLatin1String(context.category).startsWith(decoders);
        if (current_ && fromDecoder) {
            if (QLatin1String(context.category) == QLatin1String("qt.gui.imageio.jpeg"))
                current_->damaged_ = true;
            return;
        }
        if (previous_)
            previous_(type, context, text);
    }

    static inline thread_local DecoderLines* current_ = nullptr;
    static inline QtMessageHandler previous_ = nullptr;
    bool damaged_ = false;
};

// Whether a failed read is one of size: the picture, as decoded, above Qt's allocation limit.
bool TakesTooMuchMemory(QSize size, QSize decodedSize, const QImageReader& reader)
{
    constexpr qint64 kBytesPerPixel = 4;
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    // A reader that cannot decode scaled decodes the whole picture first.
    const QSize decoded = reader.supportsOption(QImageIOHandler::ScaledSize) ? decodedSize : size;
    return limit > 0 && qint64(decoded.width()) * decoded.height() * kBytesPerPixel > limit;
}

QImage ToPictureFormat(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(kPictureFormat);
    QImage opaque(image.size(), kPictureFormat);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

// The most pixels a picture may be decoded with, as Qt's readers are limited.
std::uint64_t LargestDecodedPixels()
{
    constexpr std::uint64_t kBytesPerPixel = 4;
    const int megabytes = QImageReader::allocationLimit();
    return megabytes > 0 ? (std::uint64_t(megabytes) << 20) / kBytesPerPixel
                         : std::numeric_limits<std::uint64_t>::max();
}

// The decoded pixels as a QImage that owns them, without a copy.
QImage ImageOf(RgbaPicture&& decoded)
{
    auto* pixels = new std::vector<std::uint32_t>(std::move(decoded.pixels));
    return QImage(
        reinterpret_cast<uchar*>(pixels->data()), decoded.width, decoded.height,
        static_cast<qsizetype>(decoded.width) * 4,
        decoded.transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32,
        [](void* held) { delete static_cast<std::vector<std::uint32_t>*>(held); }, pixels);
}

// A PNG through our own reader, which says nothing on standard error; otherwise as
// DecodePicture does with Qt's readers.
PictureOutcome DecodePngPicture(const QByteArray& bytes, QImage& picture)
{
    RgbaPicture decoded;
    const PictureOutcome outcome =
        OutcomeOf(DecodePng(BytesOf(bytes), decoded, LargestDecodedPixels()));
    if (outcome)
        picture = ToPictureFormat(ImageOf(std::move(decoded)));
    return outcome;
}

// Whether a PNG is to be decoded scaled down to fit `fitInto`.
bool PngToBeScaled(const QByteArray& bytes, QSize fitInto)
{
    const PngOutcome size = PngSize(BytesOf(bytes));
    return fitInto.isValid() && size &&
           (size.width > fitInto.width() || size.height > fitInto.height());
}

}  // namespace

QStringList PictureFileExtensions()
{
    QStringList available;
    for (const QString& extension : KnownExtensions())
        if (HasReader(extension))
            available << extension;
    return available;
}

PictureOutcome DecodePicture(const QByteArray& bytes, const PictureDecoding& how, QImage& picture)
{
    if (bytes.isEmpty())
        return {PictureProblem::Empty, {}, {}};
    const bool byContent = how.format.isEmpty();
    if ((byContent && HasPngSignature(BytesOf(bytes))) || how.format == "png") {
        if (!PngToBeScaled(bytes, how.fitInto))
            return DecodePngPicture(bytes, picture);
        // Qt's reader scales a PNG as it decodes it, in a way of its own: it is kept for that,
        // once our reader has found the file whole, so libpng has nothing to say.
        if (const PngOutcome checked = CheckPng(BytesOf(bytes)); !checked)
            return OutcomeOf(checked);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, byContent ? how.formatHint : how.format);
    reader.setAutoDetectImageFormat(byContent);
    reader.setAutoTransform(false);
    if (byContent && !how.formatHint.isEmpty() && !reader.canRead()) {
        // The hint was wrong (PNG data named .bmp): let the content alone decide.
        buffer.seek(0);
        reader.setDevice(&buffer);
        reader.setFormat(QByteArray());
    }
    if (!reader.canRead())
        return {byContent ? PictureProblem::UnknownFormat : PictureProblem::Invalid, {}, {}};
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    QSize decodedSize = size;
    if (how.fitInto.isValid() && size.isValid() &&
        (size.width() > how.fitInto.width() || size.height() > how.fitInto.height())) {
        decodedSize = size.scaled(how.fitInto, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        reader.setScaledSize(decodedSize);
    }
    QImage loaded;
    const DecoderLines lines;
    if (!reader.read(&loaded) || loaded.isNull()) {
        if (size.isValid() && TakesTooMuchMemory(size, decodedSize, reader))
            return {PictureProblem::TooLarge, SizeOf(size), {}};
        return {PictureProblem::Invalid, SizeOf(size), {}};
    }
    if ((decodedSize.isValid() && loaded.size() != decodedSize) || lines.SaidDamaged() ||
        !HoldsTheWholePicture(bytes, format))
        return {PictureProblem::Invalid, SizeOf(size), {}};
    // A reader that could not tell the size beforehand decoded it whole.
    if (how.fitInto.isValid() && !QRect(QPoint(), how.fitInto).contains(loaded.rect()))
        loaded = loaded.scaled(how.fitInto, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture = ToPictureFormat(loaded);
    return {PictureProblem::None, SizeOf(size), {}};
}

namespace {

// Reads `path` and decodes it into `picture` by its content; a raw frame, which has no
// signature to know it by, by its name. `fitTaken`: whoever reads it takes --fit.
bool LoadByContent(const std::string& path, bool fit, bool fitTaken, QImage& picture,
                   QString& reason)
{
    PictureBytes bytes;
    const bool rawFrame = IsRawFrameName(path);
    PictureOutcome outcome = ReadPictureFileBytes(path, bytes);
    if (outcome && rawFrame && !ReadRgb555(bytes, picture))
        outcome = {PictureProblem::Invalid, {}, {}};
    if (outcome && !rawFrame) {
        PictureDecoding byContent;
        byContent.formatHint =
            QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1();
        if (fit)
            byContent.fitInto = QSize(kScreenWidth, kScreenHeight);
        outcome = DecodePicture(ViewOf(bytes), byContent, picture);
    }
    if (!outcome)
        reason = Text(DescribedProblem(outcome, ShownName(path), fitTaken && !fit));
    return bool(outcome);
}

}  // namespace

bool LoadPictureByContent(const std::string& path, bool fit, QImage& picture, QString& reason)
{
    return LoadByContent(path, fit, true, picture, reason);
}

bool LoadPictureByContent(const QString& path, bool fit, QImage& picture, QString& reason)
{
    return LoadPictureByContent(PathBytes(path), fit, picture, reason);
}

bool LoadPictureFile(const std::string& path, QImage& picture, QString& error)
{
    const QString extension = Text(std::string(FileSuffix(ShownName(path))));
    const QString format = extension.toLower();
    if (!KnownExtensions().contains(format) || !HasReader(format)) {
        error = Text(texts::kUnknownExtension).arg(extension);
        return false;
    }
    PictureBytes bytes;
    const PictureOutcome read = ReadPictureBytes(path, bytes);
    if (read.problem == PictureProblem::CannotOpen) {
        error = Text(texts::kCannotOpenFile).arg(Text(ShownName(path)));
        return false;
    }
    if (format == QLatin1String(kRgb555Extension)) {
        if (!read || !ReadRgb555(bytes, picture)) {
            error = Text(texts::kInvalidBitmap);
            return false;
        }
        return true;
    }
    // The extension alone decides the format, so a PNG named .bmp is a damaged bitmap.
    PictureDecoding byExtension;
    byExtension.format = format.toLatin1();
    if (!read || !DecodePicture(ViewOf(bytes), byExtension, picture)) {
        error = Text(texts::kInvalidBitmap);
        return false;
    }
    return true;
}

bool LoadPictureFile(const QString& path, QImage& picture, QString& error)
{
    return LoadPictureFile(PathBytes(path), picture, error);
}

bool SaveBitmapFile(const std::string& path, const QImage& picture, QString& error)
{
    const QImage image =
        picture.format() == kPictureFormat ? picture : picture.convertToFormat(kPictureFormat);
    const std::vector<std::uint8_t> bytes =
        EncodeBitmap24(image.width(), image.height(),
                       [&image](int y, std::span<Colour> row) { ReadPictureRow(image, y, row); });
    return SaveFileBytes(path, bytes, error);
}

bool SaveBitmapFile(const QString& path, const QImage& picture, QString& error)
{
    return SaveBitmapFile(PathBytes(path), picture, error);
}

std::optional<QByteArray> OutputFormatFor(const QString& path)
{
    const QByteArray extension = QFileInfo(path).suffix().toLower().toLatin1();
    if (extension.isEmpty() || extension == "bmp")
        return QByteArray("bmp");
    if (QImageWriter::supportedImageFormats().contains(extension))
        return extension;
    return std::nullopt;
}

bool SaveEncodedFile(const QString& path, const QImage& picture, const QByteArray& format,
                     QString& error)
{
    return SaveEncodedFile(PathBytes(path), picture, format, error);
}

bool SaveEncodedFile(const std::string& path, const QImage& picture, const QByteArray& format,
                     QString& error)
{
    const QImage image =
        picture.format() == kPictureFormat ? picture : picture.convertToFormat(kPictureFormat);
    // Encoded in memory first: Qt's writers do not all report a failed write to their device,
    // so the file is written (and checked) in one piece.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, format);
    if (!buffer.open(QIODevice::WriteOnly) || !writer.write(image)) {
        error = Text(texts::kCannotCreateFile).arg(Text(ShownName(path)));
        return false;
    }
    return SaveFileBytes(path,
                         std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size())),
                         error);
}

bool SavePngFile(const QString& path, const QImage& picture, QString& error)
{
    return SaveEncodedFile(path, picture, "png", error);
}

bool SavePictureFile(const std::string& path, const QImage& picture, QString& error,
                     SaveFilter filter)
{
    const bool namedBitmap = SameLetters(FileSuffix(path), "bmp");
    if (IsPngFileName(path) || (!namedBitmap && filter == SaveFilter::Png))
        return SaveEncodedFile(path, picture, "png", error);
    return SaveBitmapFile(path, picture, error);
}

bool SavePictureFile(const QString& path, const QImage& picture, QString& error, SaveFilter filter)
{
    return SavePictureFile(PathBytes(path), picture, error, filter);
}

QString SavePictureFilters()
{
    return QStringList{Text(texts::kBitmapFilter), Text(texts::kPngFilter)}.join(
        QLatin1String(";;"));
}

SaveFilter SaveFilterNamed(const QString& filter)
{
    return filter == Text(texts::kPngFilter) ? SaveFilter::Png : SaveFilter::Bitmap;
}

QString DefaultSuffixOf(SaveFilter filter)
{
    return filter == SaveFilter::Png ? QStringLiteral("png") : QString();
}

QImage WhiteScreenPicture()
{
    QImage picture(kScreenWidth, kScreenHeight, kPictureFormat);
    picture.fill(Qt::white);
    return picture;
}

void FitPictureToScreen(QImage& picture)
{
    if (picture.width() == kScreenWidth && picture.height() == kScreenHeight &&
        picture.format() == kPictureFormat)
        return;
    QImage fitted = WhiteScreenPicture();
    if (!picture.isNull()) {
        QPainter painter(&fitted);
        painter.drawImage(0, 0, picture);
    }
    picture = fitted;
}

}  // namespace ravik
