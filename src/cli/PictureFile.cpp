/*
 * Turns image files into pictures in kPictureFormat and writes such pictures out as PNG or 24-bit
 * bitmaps. Loading picks a Qt reader by extension, decodes into a local image and flattens
 * transparency before the caller's picture is touched. Both savers bring the picture to the same
 * pixel format, encode the complete file in memory and leave the disk work to SaveFileBytes. The
 * remaining helpers supply the white start picture and fit any picture onto it.
 */
#include "PictureFile.h"

#include "BitmapFile.h"
#include "ImageSurface.h"
#include "Texts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace ravik {
namespace {

// Every format the picture area takes, by extension; metafiles have no reader here.
const QStringList& KnownExtensions()
{
    static const QStringList extensions = {"bmp", "png", "jpg", "jpeg", "gif", "ico",
                                           "ppm", "pgm", "pbm", "xbm", "xpm"};
    return extensions;
}

// Which readers exist depends on the Qt plugins present at run time. The match is exact and Qt
// lists its formats in lower case, so `extension` must already be lower case.
bool HasReader(const QString& extension)
{
    return QImageReader::supportedImageFormats().contains(extension.toLatin1());
}

QImage ToPictureFormat(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(kPictureFormat);
    QImage opaque(image.size(), kPictureFormat);
    // A new QImage holds undefined pixels, and the painter blends onto what is there. White must
    // be laid down first: a black pixel at half opacity then comes out mid-grey.
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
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

bool LoadPictureFile(const QString& path, QImage& picture, QString& error)
{
    // Only the part after the last dot counts: "a.b.PNG" gives "PNG", kept as typed for the error
    // text, while the lower-case copy serves the lookups. A name without a dot gives an empty
    // extension and is refused below.
    const QString extension = QFileInfo(path).suffix();
    const QString format = extension.toLower();
    if (!KnownExtensions().contains(format) || !HasReader(format)) {
        error = QString::fromUtf8(texts::kUnknownExtension).arg(extension);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QString::fromUtf8(texts::kCannotOpenFile).arg(path);
        return false;
    }
    // The extension alone decides the format, so a PNG named .bmp is a damaged bitmap.
    QImageReader reader(&file, format.toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage loaded;
    if (!reader.read(&loaded) || loaded.isNull()) {
        error = QString::fromUtf8(texts::kInvalidBitmap);
        return false;
    }
    picture = ToPictureFormat(loaded);
    return true;
}

bool SaveBitmapFile(const QString& path, const QImage& picture, QString& error)
{
    const QImage image =
        picture.format() == kPictureFormat ? picture : picture.convertToFormat(kPictureFormat);
    // The encoder asks for its rows through the callback, which holds `image` by reference, so
    // `image` has to outlive this call.
    const std::vector<std::uint8_t> bytes =
        EncodeBitmap24(image.width(), image.height(),
                       [&image](int y, std::span<Colour> row) { ReadPictureRow(image, y, row); });
    return SaveFileBytes(path, bytes, error);
}

bool SavePngFile(const QString& path, const QImage& picture, QString& error)
{
    const QImage image =
        picture.format() == kPictureFormat ? picture : picture.convertToFormat(kPictureFormat);
    // Encoded in memory first: the png writer does not report a failed write to its device, so
    // the file is written (and checked) in one piece.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, "png");
    if (!buffer.open(QIODevice::WriteOnly) || !writer.write(image)) {
        error = QString::fromUtf8(texts::kCannotCreateFile).arg(path);
        return false;
    }
    // The span only views the buffer of `bytes`, which must stay unchanged until the call returns.
    return SaveFileBytes(
        path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                        static_cast<std::size_t>(bytes.size())),
        error);
}

bool SavePictureFile(const QString& path, const QImage& picture, QString& error)
{
    if (IsPngFileName(path))
        return SavePngFile(path, picture, error);
    return SaveBitmapFile(path, picture, error);
}

QString SavePictureFilters()
{
    // Gives "Bitmap (*.bmp);;PNG (*.png)"; Qt's file dialogs split the list at the double
    // semicolon.
    return QStringList{QString::fromUtf8(texts::kBitmapFilter), QString::fromUtf8(texts::kPngFilter)}
        .join(QLatin1String(";;"));
}

QImage WhiteScreenPicture()
{
    QImage picture(kScreenWidth, kScreenHeight, kPictureFormat);
    picture.fill(Qt::white);
    return picture;
}

void FitPictureToScreen(QImage& picture)
{
    // The size alone is not enough to return early: a 640 x 480 picture in another pixel format
    // still has to be redrawn.
    if (picture.width() == kScreenWidth && picture.height() == kScreenHeight &&
        picture.format() == kPictureFormat)
        return;
    // Nothing is scaled: an 800 x 600 picture loses its right 160 columns and bottom 120 rows, and
    // a null picture becomes a plain white screen.
    QImage fitted = WhiteScreenPicture();
    if (!picture.isNull()) {
        QPainter painter(&fitted);
        painter.drawImage(0, 0, picture);
    }
    picture = fitted;
}

}  // namespace ravik
