// SPDX-License-Identifier: Apache-2.0
// Fuzzes the two PNG readers against each other: whatever the bytes, the reader of plain files
// and libpng alone give the same outcome, size and pixels, as the device's words, as 8-bit
// colours and when only checked. The first byte says whether every chunk's CRC is made right
// first, so that changes to the image data reach the readers instead of stopping at a CRC.

#include "FuzzTarget.h"

#include "PngChunks.h"
#include "PngFile.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Large enough for the pictures a fuzz input holds, small enough to be quick; a larger one is
// TooLarge to both readers.
constexpr std::uint64_t kLargestPixels = std::uint64_t(1) << 18;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "png fuzz: the readers differ: %s\n", what);
    std::abort();
}

bool SameOutcome(const ravik::PngOutcome& a, const ravik::PngOutcome& b)
{
    return a.problem == b.problem && a.width == b.width && a.height == b.height;
}

void CompareReaders(const std::vector<std::uint8_t>& bytes)
{
    using ravik::PngDecoder;
    ravik::Frame fast(1, 2, 0x1234), slow(1, 2, 0x1234);
    if (!SameOutcome(ravik::DecodePngFrame(bytes, fast, kLargestPixels, PngDecoder::Fastest),
                     ravik::DecodePngFrame(bytes, slow, kLargestPixels, PngDecoder::LibpngOnly)))
        Fail("outcome as words");
    if (!(fast == slow))
        Fail("words");
    ravik::RgbaPicture fastColours, slowColours;
    if (!SameOutcome(ravik::DecodePng(bytes, fastColours, kLargestPixels, PngDecoder::Fastest),
                     ravik::DecodePng(bytes, slowColours, kLargestPixels, PngDecoder::LibpngOnly)))
        Fail("outcome as colours");
    if (fastColours.width != slowColours.width || fastColours.height != slowColours.height ||
        fastColours.transparent != slowColours.transparent ||
        fastColours.pixels != slowColours.pixels)
        Fail("colours");
    // A check has no limit of its own: only for a picture both have read.
    const ravik::PngOutcome size = ravik::PngSize(bytes);
    if (size && std::uint64_t(size.width) * std::uint64_t(size.height) <= kLargestPixels &&
        !SameOutcome(ravik::CheckPng(bytes, PngDecoder::Fastest),
                     ravik::CheckPng(bytes, PngDecoder::LibpngOnly)))
        Fail("check");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool crcsMadeRight = (data[0] & 1) != 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    if (crcsMadeRight)
        ravik::test::MakeCrcsRight(bytes);
    CompareReaders(bytes);
    return 0;
}
