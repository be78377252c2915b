// SPDX-License-Identifier: Apache-2.0
// Stands in for the window toolkit's picture code (ToolkitPictures.cpp) in the command line's
// own executable, which is linked without Qt Gui: every invocation that needs it goes to the
// whole program before anything is read (WholeProgramChoice.h), so what reaches here is a file
// that changed in between, and it is what no reader here knows.

#include "ToolkitPictures.h"

#include <QFileInfo>

namespace ravik {

bool SomeToolkitReaderKnows(const QByteArray&)
{
    return false;
}

PictureOutcome DecodeFrameWithToolkit(const QByteArray&, const std::string&, Frame&)
{
    return {PictureProblem::UnknownFormat, {}, {}};
}

// Taken for the toolkit's, so the name passes the parse and goes on to the whole program, which
// says whether a writer knows it.
std::optional<QByteArray> ToolkitWriterFor(const QString& path)
{
    return QFileInfo(path).suffix().toLower().toLatin1();
}

bool SaveWithToolkit(const std::string& path, const Frame&, const QByteArray&, QString& error)
{
    error = DescribedProblem({PictureProblem::UnknownFormat, {}, {}}, ShownName(path), false);
    return false;
}

bool LoadLogoPicture(const std::string& path, bool, bool, LogoPicture&, QString& reason)
{
    reason = DescribedProblem({PictureProblem::UnknownFormat, {}, {}}, ShownName(path), false);
    return false;
}

}  // namespace ravik
