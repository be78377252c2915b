// SPDX-License-Identifier: Apache-2.0
// Stands in for the window toolkit's picture code (ToolkitPictures.cpp) in the command line's
// own executable, which is linked without Qt: every invocation that needs it goes to the
// whole program before anything is read (WholeProgramChoice.h), so what reaches here is a file
// that changed in between, and it is what no reader here knows.

#include "PictureFileCore.h"
#include "ToolkitPictures.h"

#include <algorithm>
#include <cctype>

namespace ravik {

bool SomeToolkitReaderKnows(std::span<const std::uint8_t>)
{
    return false;
}

PictureOutcome DecodeFrameWithToolkit(std::span<const std::uint8_t>, const std::string&, Frame&)
{
    return {PictureProblem::UnknownFormat, {}, {}};
}

// Taken for the toolkit's, so the name passes the parse and goes on to the whole program, which
// says whether a writer knows it. The toolkit's writers are all named in ASCII: another
// extension is one that none of them knows.
std::optional<std::string> ToolkitWriterFor(const std::string& path)
{
    std::string extension(FileSuffix(path));
    const auto ascii = [](unsigned char c) { return c < 0x80; };
    if (!std::all_of(extension.begin(), extension.end(), ascii))
        return std::nullopt;
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool SaveWithToolkit(const std::string& path, const Frame&, const std::string&, std::string& error)
{
    error = DescribedProblem({PictureProblem::UnknownFormat, {}, {}}, ShownName(path), false);
    return false;
}

bool LoadLogoPicture(const std::string& path, bool, bool, LogoPicture&, std::string& reason)
{
    reason = DescribedProblem({PictureProblem::UnknownFormat, {}, {}}, ShownName(path), false);
    return false;
}

}  // namespace ravik
