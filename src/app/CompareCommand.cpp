#include "CompareCommand.h"

#include "ExitStatus.h"
#include "ImageSurface.h"
#include "PictureFile.h"
#include "PictureFileCore.h"
#include "PictureTexts.h"
#include "SnapshotOutput.h"

#include <QFile>
#include <QFileInfo>

#include <ostream>

namespace ravik {
namespace {

constexpr std::string_view kPrefix = "ravik-display: ";

QString PathOf(const std::string& file)
{
    return QFile::decodeName(QByteArray::fromStdString(file));
}

bool WritePicture(const std::string& file, const MemorySurface& picture,
                  const CaptureRecord* record, std::ostream& err)
{
    std::string error;
    const std::optional<OutputFormat> format = OutputFormatOf(file, std::nullopt, error);
    if (format && WritePictureFile(file, picture, *format, 1, record, error))
        return true;
    err << kPrefix << error << (format ? Tr(texts::kChooseAnotherFile) : std::string()) << '\n';
    return false;
}

bool WriteReference(const CompareRequest& request, const MemorySurface& actual,
                    const CaptureRecord* record, std::string_view what, std::ostream& out,
                    std::ostream& err)
{
    if (!WritePicture(request.reference, actual, record, err))
        return false;
    out << what << request.reference << '\n';
    return true;
}

}  // namespace

bool LoadComparedPicture(const std::string& file, MemorySurface& picture, std::string& error)
{
    QImage image;
    QString reason;
    if (!LoadPictureByContent(PathOf(file), false, image, reason)) {
        error = reason.toStdString();
        return false;
    }
    picture = MemorySurface(image.width(), image.height());
    std::vector<Colour> row(image.width());
    for (int y = 0; y < image.height(); ++y) {
        ReadPictureRow(image, y, row);
        picture.WriteRow(y, row);
    }
    return true;
}

int RunCompare(const CompareRequest& request, const std::string& actualFile, std::ostream& out,
               std::ostream& err)
{
    MemorySurface actual(0, 0);
    std::string error;
    if (!LoadComparedPicture(actualFile, actual, error)) {
        err << kPrefix << error << '\n';
        return kExitFileError;
    }
    return CompareWithReference(request, actual, nullptr, out, err);
}

int CompareWithReference(const CompareRequest& request, const MemorySurface& actual,
                         const CaptureRecord* record, std::ostream& out, std::ostream& err)
{
    MemorySurface reference(0, 0);
    std::string error;
    if (request.update && !QFileInfo::exists(PathOf(request.reference)))
        return WriteReference(request, actual, record, "wrote the new reference ", out, err)
                   ? kExitOk
                   : kExitFileError;
    if (!QFileInfo::exists(PathOf(request.reference))) {
        err << kPrefix << "the reference " << request.reference << " does not exist; check its "
            << "name, or run with --update to write it from the picture\n";
        return kExitFileError;
    }
    if (!LoadComparedPicture(request.reference, reference, error)) {
        err << kPrefix << error << '\n';
        return kExitFileError;
    }
    std::optional<MemorySurface> mask;
    if (!request.mask.empty()) {
        mask.emplace(0, 0);
        if (!LoadComparedPicture(request.mask, *mask, error)) {
            err << kPrefix << error << '\n';
            return kExitFileError;
        }
        if (mask->Width() != reference.Width() || mask->Height() != reference.Height()) {
            err << kPrefix << "the mask " << request.mask << " is " << mask->Width() << " x "
                << mask->Height() << ", the reference " << reference.Width() << " x "
                << reference.Height() << "; make the mask the reference's size\n";
            return kExitFileError;
        }
    }
    const MemorySurface* maskPicture = mask ? &*mask : nullptr;
    const int tolerance = request.limits.tolerance;
    const Comparison result = ComparePictures(reference, actual, maskPicture, tolerance);
    if (!request.diff.empty() &&
        !WritePicture(request.diff, DiffPicture(reference, actual, maskPicture, tolerance), nullptr,
                      err))
        return kExitFileError;
    std::string line = ComparisonLine(result, request.limits);
    const bool passes = result.Passes(request.limits);
    if (!passes && !request.update && !result.sizesMatch)
        line += "; compare with a reference of the picture's size";
    else if (!passes && !request.update)
        line += request.diff.empty() ? "; add --diff DIFF.png to see where"
                                     : "; " + request.diff + " shows where, in red";
    out << line << '\n';
    if (passes)
        return kExitOk;
    if (request.update)
        return WriteReference(request, actual, record, "replaced the reference ", out, err)
                   ? kExitOk
                   : kExitFileError;
    return kExitPicturesDiffer;
}

}  // namespace ravik
