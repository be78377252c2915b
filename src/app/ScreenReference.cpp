// SPDX-License-Identifier: Apache-2.0
#include "ScreenReference.h"
#include "Translate.h"

#include "CompareCommand.h"

#include <utility>

namespace ravik {
namespace {

// Put before errors that come back from the loading helpers; the messages built with Fill carry
// the same words in their own text, so they must not get it twice.
constexpr char kPrefix[] = "ravik-display: ";

// Needs reference.picture loaded already, since the mask is measured against it. An empty name
// succeeds and leaves reference.mask unset, and a failure leaves it unset as well.
bool LoadMask(const std::string& maskFile, ScreenReference& reference, std::string& error)
{
    if (maskFile.empty())
        return true;
    Frame mask(0, 0);
    if (!LoadComparedPicture(maskFile, mask, error)) {
        error = kPrefix + error;
        return false;
    }
    if (mask.Width() != reference.picture.Width() || mask.Height() != reference.picture.Height()) {
        error = Fill(Tr("CompareFiles", "ravik-display: the mask %1 is %2 x %3, the reference %4 x "
                                        "%5; make the mask the reference's size"),
                     {maskFile, std::to_string(mask.Width()), std::to_string(mask.Height()),
                      std::to_string(reference.picture.Width()),
                      std::to_string(reference.picture.Height())});
        return false;
    }
    reference.mask = std::move(mask);
    return true;
}

}  // namespace

// Everything is gathered in a local and moved into `reference` only at the end, so a failed load
// leaves the caller's object as it was.
bool LoadScreenReference(const std::string& file, const std::string& maskFile,
                         ScreenReference& reference, std::string& error)
{
    ScreenReference loaded;
    loaded.file = file;
    loaded.pictureFile = file;
    // With a region reference, pictureFile changes to the picture the areas belong to, while file
    // keeps the name the caller gave, which results are reported under.
    if (const std::optional<std::string> needleFile = NeedleFileFor(file)) {
        RegionReference needle;
        if (!ReadNeedle(*needleFile, needle, error)) {
            error = kPrefix + error;
            return false;
        }
        loaded.pictureFile = needle.pictureFile;
        loaded.areas = std::move(needle);
    }
    if (!LoadComparedPicture(loaded.pictureFile, loaded.picture, error)) {
        error = kPrefix + error;
        return false;
    }
    // The areas can be checked only now, because the bounds are the size of the picture just
    // loaded.
    if (loaded.areas && !AreasInsidePicture(*loaded.areas, loaded.picture.Width(),
                                            loaded.picture.Height(), error)) {
        error = kPrefix + error;
        return false;
    }
    // JudgeScreen does not look at the mask when there are areas, so accepting both would silently
    // compare what the user meant to hide.
    if (loaded.areas && !maskFile.empty()) {
        error = Fill(Tr("CompareFiles", "ravik-display: --mask does not go with the region "
                                        "reference %1; make what the mask hides an exclude area "
                                        "of it"),
                     {file});
        return false;
    }
    if (!LoadMask(maskFile, loaded, error))
        return false;
    reference = std::move(loaded);
    return true;
}

// The verdict's regions are set only for a reference with areas; VerdictDiffPicture chooses its
// way of drawing by that.
ScreenVerdict JudgeScreen(const ScreenReference& reference, const Frame& actual,
                          const ComparisonLimits& limits)
{
    ScreenVerdict verdict;
    if (reference.areas) {
        RegionComparison regions =
            CompareRegions(reference.picture, reference.areas->areas, actual, limits.tolerance);
        verdict.passes = regions.Passes();
        verdict.sizesMatch = regions.sizesMatch;
        verdict.differing = regions.Differing();
        verdict.box = regions.box;
        verdict.line = RegionComparisonLine(regions);
        // Moved last, as the lines above still read from it.
        verdict.regions = std::move(regions);
        return verdict;
    }
    const Frame* mask = reference.mask ? &*reference.mask : nullptr;
    const Comparison comparison =
        ComparePictures(reference.picture, actual, mask, limits.tolerance);
    verdict.passes = comparison.Passes(limits);
    verdict.sizesMatch = comparison.sizesMatch;
    verdict.differing = comparison.differing;
    verdict.box = comparison.box;
    verdict.line = ComparisonLine(comparison, limits);
    return verdict;
}

// `verdict` must come from JudgeScreen with this same reference: when it has regions,
// reference.areas is dereferenced without a check.
Frame VerdictDiffPicture(const ScreenReference& reference, const Frame& actual,
                         const ComparisonLimits& limits, const ScreenVerdict& verdict)
{
    if (verdict.regions)
        return RegionDiffPicture(reference.picture, reference.areas->areas, actual,
                                 *verdict.regions, limits.tolerance);
    return DiffPicture(reference.picture, actual, reference.mask ? &*reference.mask : nullptr,
                       limits.tolerance, verdict.box);
}

// For a plain picture the frame is moved from, so the caller must not count on its content
// afterwards. The region case goes to the overload above, which only reads it.
Frame VerdictDiffPicture(const ScreenReference& reference, Frame&& actual,
                         const ComparisonLimits& limits, const ScreenVerdict& verdict)
{
    if (verdict.regions)
        return VerdictDiffPicture(reference, std::as_const(actual), limits, verdict);
    return DiffPicture(reference.picture, std::move(actual),
                       reference.mask ? &*reference.mask : nullptr, limits.tolerance, verdict.box);
}

}  // namespace ravik
