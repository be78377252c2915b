// SPDX-License-Identifier: Apache-2.0
#include "WholeProgramChoice.h"

#include "BackendChoice.h"
#include "DirectoryPairs.h"
#include "Needle.h"
#include "PictureKind.h"
#include "SnapshotOutput.h"

#include <string>
#include <string_view>
#include <vector>

namespace ravik {
namespace {

// The command line's own writers: bitmaps (also for a name without an extension), PNG, .rgb555
// and standard output; other extensions are the toolkit's writers'.
bool OwnWritersTake(const std::string& file)
{
    if (file.empty() || file == "-" || PictureFormatOfName(file))
        return true;
    const std::size_t slash = file.rfind('/');
    return file.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos;
}

// A reference to compare with: the picture itself, or the picture beside a region reference's
// areas (which the command line reads itself: they are JSON).
bool OwnReadersTakeReference(const std::string& reference, bool written)
{
    const std::optional<std::string> needle = NeedleFileFor(reference);
    const std::string picture = needle ? NeedlePictureFile(*needle) : reference;
    return OwnReadersTake(picture) && (!written || OwnWritersTake(picture));
}

bool OwnReadersTakeRequest(const CompareRequest& request)
{
    return (request.reference.empty() ||
            OwnReadersTakeReference(request.reference, request.update)) &&
           (request.mask.empty() || OwnReadersTake(request.mask)) && OwnWritersTake(request.diff);
}

// Every file of both directories; a pairing that fails is the command line's to report.
bool OwnReadersTakeDirectories(const DirectoryCompareOptions& options)
{
    std::vector<FilePair> pairs;
    std::string error;
    if (!PairFiles(options.referenceDir, options.actualDir, pairs, error))
        return true;
    for (const FilePair& pair : pairs) {
        if (pair.inReference && !OwnReadersTake(options.referenceDir + "/" + pair.name))
            return false;
        if (pair.inActual && !OwnReadersTake(options.actualDir + "/" + pair.name))
            return false;
    }
    return true;
}

bool OwnCodecsTakeThePictures(const Invocation& invocation)
{
    switch (invocation.command) {
    case Command::Snapshot:
        return OwnWritersTake(invocation.snapshot.file) &&
               OwnReadersTakeRequest(invocation.snapshot.compare);
    case Command::Compare:
        if (invocation.directories)
            return OwnReadersTakeDirectories(invocation.directoryCompare);
        return OwnReadersTakeRequest(invocation.compare.request) &&
               OwnReadersTake(invocation.compare.actual);
    case Command::Wait:
        for (const std::string& reference : invocation.wait.references)
            if (!OwnReadersTakeReference(reference, false))
                return false;
        return OwnWritersTake(invocation.wait.saveFile) && OwnWritersTake(invocation.wait.diffFile);
    case Command::Find:
        return OwnReadersTake(invocation.find.templateFile) &&
               (invocation.find.screenFile.empty() || OwnReadersTake(invocation.find.screenFile));
    case Command::Window:
    case Command::Serve:
    case Command::Logo:
    case Command::Devices:
    case Command::Help:
    case Command::Version: break;
    }
    return true;
}

}  // namespace

bool NeedsTheWholeProgram(const Invocation& invocation)
{
    switch (invocation.command) {
    case Command::Window:
    case Command::Serve:
    // Preparing a picture for the device scales, places and dithers it with Qt Gui; at the
    // device's 2400 baud a few milliseconds of start-up are nothing.
    case Command::Logo: return true;
    case Command::Snapshot:
    case Command::Wait:
    case Command::Find:
    case Command::Devices:
    case Command::Compare:
    case Command::Help:
    case Command::Version: break;
    }
    return DeviceOf(invocation).starts_with(kRfc2217Prefix) ||
           !OwnCodecsTakeThePictures(invocation);
}

}  // namespace ravik
