// SPDX-License-Identifier: Apache-2.0
#include "ToolkitPictures.h"

#include "ImageSurface.h"
#include "LogoPreparation.h"
#include "PictureFile.h"
#include "QtPictureForms.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace ravik {

bool SomeToolkitReaderKnows(std::span<const std::uint8_t> head)
{
    QBuffer buffer;
    buffer.setData(ViewOf(head));
    buffer.open(QIODevice::ReadOnly);
    // An empty format name is how imageFormat says that no reader recognised the bytes; it needs a
    // device open for reading, hence the buffer around `head`.
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

PictureOutcome DecodeFrameWithToolkit(std::span<const std::uint8_t> bytes, const std::string& path,
                                      Frame& frame)
{
    PictureDecoding byContent;
    // The hint is what follows the last dot, in lower case: "shot.old.JPG" gives "jpg", and a name
    // without a dot gives an empty hint.
    byContent.formatHint = QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1();
    QImage decoded;
    const PictureOutcome outcome = DecodePicture(ViewOf(bytes), byContent, decoded);
    // The caller's frame is replaced only after a successful decode, so a failure leaves it as it
    // was.
    if (outcome)
        frame = FrameOfPicture(decoded);
    return outcome;
}

std::optional<std::string> ToolkitWriterFor(const std::string& path)
{
    const std::optional<QByteArray> format = OutputFormatFor(QString::fromStdString(path));
    if (!format)
        return std::nullopt;
    return format->toStdString();
}

bool SaveWithToolkit(const std::string& path, const Frame& picture, const std::string& format,
                     std::string& error)
{
    QString saveError;
    if (SaveEncodedFile(path, PictureOfFrame(picture), QByteArray::fromStdString(format),
                        saveError))
        return true;
    error = saveError.toStdString();
    return false;
}

bool LoadLogoPicture(const std::string& path, bool fit, bool dither, LogoPicture& logo,
                     std::string& reason)
{
    QImage picture;
    QString loadError;
    if (!LoadPictureByContent(path, fit, picture, loadError)) {
        reason = loadError.toStdString();
        return false;
    }
    // The size is taken from the loaded picture, not from the prepared frame, so the two may
    // differ. `logo` is first touched here, after loading has succeeded, so a failed load changes
    // only `reason`.
    logo.width = picture.width();
    logo.height = picture.height();
    logo.frame = PrepareLogoFrame(picture, {.fit = fit, .dither = dither});
    return true;
}

}  // namespace ravik
