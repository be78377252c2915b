// SPDX-License-Identifier: Apache-2.0
#include "ToolkitPictures.h"

#include "ImageSurface.h"
#include "LogoPreparation.h"
#include "PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace ravik {

bool SomeToolkitReaderKnows(const QByteArray& head)
{
    QBuffer buffer;
    buffer.setData(head);
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

PictureOutcome DecodeFrameWithToolkit(const QByteArray& bytes, const std::string& path,
                                      Frame& frame)
{
    PictureDecoding byContent;
    byContent.formatHint = QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1();
    QImage decoded;
    const PictureOutcome outcome = DecodePicture(bytes, byContent, decoded);
    if (outcome)
        frame = FrameOfPicture(decoded);
    return outcome;
}

std::optional<QByteArray> ToolkitWriterFor(const QString& path)
{
    return OutputFormatFor(path);
}

bool SaveWithToolkit(const std::string& path, const Frame& picture, const QByteArray& format,
                     QString& error)
{
    return SaveEncodedFile(path, PictureOfFrame(picture), format, error);
}

bool LoadLogoPicture(const std::string& path, bool fit, bool dither, LogoPicture& logo,
                     QString& reason)
{
    QImage picture;
    if (!LoadPictureByContent(path, fit, picture, reason))
        return false;
    logo.width = picture.width();
    logo.height = picture.height();
    logo.frame = PrepareLogoFrame(picture, {.fit = fit, .dither = dither});
    return true;
}

}  // namespace ravik
