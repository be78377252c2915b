// SPDX-License-Identifier: Apache-2.0
// Our PNG reader against Qt's: for every colour type, bit depth, palette, transparency and
// interlacing, the device's words and the window's picture come out exactly as they did through
// Qt's reader and painter; a damaged file is refused by both, and ours says nothing on standard
// error.

#include "ImageSurface.h"
#include "PictureFile.h"
#include "PngFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ravik {
namespace {

// Colour makes one gray or RGB value transparent; Palette gives an alpha to palette entries. Both
// are written as tRNS, in different forms.
enum class Transparency { None, Colour, Palette };

struct PngCase {
    // Also becomes the end of the test's name, so it may hold only letters, digits and
    // underscores, and no two cases may share one.
    const char* name;
    int colourType;
    int bitDepth;
    int width;
    int height;
    bool interlaced = false;
    Transparency transparency = Transparency::None;
    int paletteSize = 0;  // palette files: entries in PLTE; indices go up to 2^depth - 1 or this
    const char* extraChunk = nullptr;  // "gAMA", "sRGB" or "sBIT", written before the image
    // Qt's reader garbles this file (16-bit RGB with a transparent colour: it reads rows of six
    // bytes a pixel as eight and never makes the colour transparent), so the colours wanted are
    // those of the same picture written with an alpha channel instead.
    bool qtGarbles = false;
};

// Shows a case by its name in GoogleTest's messages instead of its raw bytes.
void PrintTo(const PngCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

// Collects the pieces libpng writes in the vector whose address Written gives to png_set_write_fn.
void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Keeps libpng from using its own flush, which expects a FILE.
void NoFlush(png_structp)
{
}

// Samples a pixel, not bytes. Gray and palette files fall to the default: one gray value or one
// index.
int ChannelsOf(int colourType)
{
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// Samples spread over every value of their depth: a counter mixed with a simple generator.
std::vector<unsigned> Samples(const PngCase& c)
{
    const int channels = ChannelsOf(c.colourType);
    // The remainder by this keeps samples in range: 20 entries at 8 bits give indices 0 to 19, so
    // no pixel points past the palette. Without a palette it is the full depth, 65536 levels at 16
    // bits.
    const unsigned levels = c.colourType == PNG_COLOR_TYPE_PALETTE && c.paletteSize > 0
                                ? static_cast<unsigned>(c.paletteSize)
                                : 1u << c.bitDepth;
    std::vector<unsigned> samples;
    std::uint32_t seed = 19;
    for (int i = 0; i < c.width * c.height * channels; ++i) {
        seed = seed * 1664525u + 1013904223u;
        samples.push_back(((seed >> 8) ^ static_cast<unsigned>(i)) % levels);
    }
    return samples;
}

// PNG packs samples below 8 bits from the most significant bit, 16-bit ones high byte first.
std::vector<std::uint8_t> PackedRow(const std::vector<unsigned>& samples, std::size_t from,
                                    std::size_t count, int depth)
{
    // Rounded up to whole bytes: 37 samples of 1 bit need (37 + 7) / 8 = 5. The zeros matter, as
    // the samples are OR-ed in and the bits left over at the end stay 0.
    std::vector<std::uint8_t> row((count * static_cast<std::size_t>(depth) + 7) / 8, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned value = samples[from + i];
        if (depth == 16) {
            row[2 * i] = static_cast<std::uint8_t>(value >> 8);
            row[2 * i + 1] = static_cast<std::uint8_t>(value);
        } else {
            const std::size_t bit = i * static_cast<std::size_t>(depth);
            // Sample 5 at 2 bits starts at bit 10, so it goes into byte 1, shifted left by 8 - 2 -
            // 2 = 4. A value too large for its depth would spill into its neighbour.
            row[bit / 8] |= static_cast<std::uint8_t>(value << (8 - depth - bit % 8));
        }
    }
    return row;
}

// `asAlpha`: an RGB file's transparent colour written as an alpha channel instead.
std::vector<std::uint8_t> Written(const PngCase& c, bool asAlpha = false)
{
    // True only for an RGB file with a transparent colour, so asking for alpha changes nothing in
    // the other cases.
    const bool alphaChannel = asAlpha && c.colourType == PNG_COLOR_TYPE_RGB &&
                              c.transparency == Transparency::Colour;
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, Append, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(c.width), static_cast<png_uint_32>(c.height),
                 c.bitDepth, alphaChannel ? PNG_COLOR_TYPE_RGB_ALPHA : c.colourType,
                 c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    for (int i = 0; i < c.paletteSize; ++i) {
        // The casts wrap at 256, which scatters the entries: entry 20 has red 740 - 512 = 228. The
        // alphas below wrap too, so they do not simply rise.
        palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                           static_cast<png_byte>(i * i)});
        alphas.push_back(static_cast<png_byte>(i * 53));
    }
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // Scaled to the depth so that it is in range at each: at 8 bits it is red 85, green 51, blue
    // 0, at 1 bit gray 0. Red equals gray, so one field serves both kinds of file later on.
    png_color_16 transparent{};
    transparent.gray = static_cast<png_uint_16>((1u << c.bitDepth) / 3);
    transparent.red = transparent.gray;
    transparent.green = static_cast<png_uint_16>((1u << c.bitDepth) / 5);
    transparent.blue = 0;
    if (c.transparency == Transparency::Colour && !alphaChannel)
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    // Entries past the end of tRNS count as opaque in PNG. Of 16 entries the first 10 get an
    // alpha, of 256 the first 170.
    if (c.transparency == Transparency::Palette)  // the last entries stay opaque
        png_set_tRNS(png, info, alphas.data(), c.paletteSize * 2 / 3, nullptr);
    const std::string extra = c.extraChunk ? c.extraChunk : "";
    if (extra == "gAMA")
        png_set_gAMA_fixed(png, info, 100000);
    if (extra == "sRGB")
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (extra == "sBIT") {
        // Set for all kinds of channel; libpng writes those that the colour type has.
        png_color_8 bits{5, 5, 5, 5, 5};
        png_set_sBIT(png, info, &bits);
    }
    // Writes what was set so far, so the palette, tRNS and extra chunk must all be set before
    // this.
    png_write_info(png, info);
    std::vector<unsigned> samples = Samples(c);
    const auto perRow = static_cast<std::size_t>(c.width * ChannelsOf(c.colourType));
    // Some pixels in the transparent colour itself, so it is met at every depth.
    if (c.transparency == Transparency::Colour)
        for (std::size_t i = 0; i + perRow <= samples.size(); i += 5 * perRow / 3 + 1) {
            // Steps back to the first sample of the pixel, so the three values land in one pixel
            // and not across two. The loop stops a row before the end, which leaves room for them.
            const std::size_t pixel = i - i % static_cast<std::size_t>(ChannelsOf(c.colourType));
            samples[pixel] = transparent.red;
            if (ChannelsOf(c.colourType) == 3) {
                samples[pixel + 1] = transparent.green;
                samples[pixel + 2] = transparent.blue;
            }
        }
    std::vector<unsigned> written;
    for (std::size_t i = 0; alphaChannel && i < samples.size(); i += 3) {
        written.insert(written.end(), samples.begin() + static_cast<std::ptrdiff_t>(i),
                       samples.begin() + static_cast<std::ptrdiff_t>(i + 3));
        // The same test a reader makes for tRNS: all three samples must match at full depth. Such
        // a pixel gets alpha 0, any other the largest value, 65535 at 16 bits.
        const bool clear = samples[i] == transparent.red && samples[i + 1] == transparent.green &&
                           samples[i + 2] == transparent.blue;
        written.push_back(clear ? 0 : (1u << c.bitDepth) - 1);
    }
    // samples is not used after this, so it can be moved from.
    if (!alphaChannel)
        written = std::move(samples);
    // Three samples a pixel become four: 64 pixels go from 192 to 256.
    const std::size_t writtenPerRow = alphaChannel ? perRow / 3 * 4 : perRow;
    std::vector<std::vector<std::uint8_t>> rows;
    for (int y = 0; y < c.height; ++y)
        rows.push_back(PackedRow(written, static_cast<std::size_t>(y) * writtenPerRow,
                                 writtenPerRow, c.bitDepth));
    // Points into rows, which must stay as it is until the image is written.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    // Takes the whole image at once, because interlacing goes over the rows in seven passes;
    // libpng makes them itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Copies the bytes, so the result does not depend on the vector.
QByteArray AsQt(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// What the program made of a PNG before it had a reader of its own: Qt's reader, then
// transparent parts painted over white.
std::optional<QImage> ThroughQt(const std::vector<std::uint8_t>& bytes, QSize scaledTo = {})
{
    // Must outlive the buffer, which reads from it by pointer.
    QByteArray data = AsQt(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // Has to be set before read, as the scaling is part of the decoding.
    if (scaledTo.isValid())
        reader.setScaledSize(scaledTo);
    QImage loaded;
    // No value means that Qt refused the file, which the test of damaged files asks for.
    if (!reader.read(&loaded))
        return std::nullopt;
    if (!loaded.hasAlphaChannel())
        return loaded.convertToFormat(kPictureFormat);
    QImage opaque(loaded.size(), kPictureFormat);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, loaded);
    return opaque;
}

class PngReadingTest : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngReadingTest, GivesWhatQtsReaderAndPainterGave)
{
    const std::vector<std::uint8_t> bytes = Written(GetParam());
    // Where Qt garbles the file, it is given the twin with an alpha channel; our reader above
    // still gets the real file with tRNS.
    const std::optional<QImage> expected = ThroughQt(Written(GetParam(), GetParam().qtGarbles));
    ASSERT_TRUE(expected);

    Frame frame(0, 0);
    // libpng prints its warnings and errors on standard error unless told otherwise. The capture
    // has to be ended by GetCapturedStderr before another can start.
    testing::internal::CaptureStderr();
    const PngOutcome outcome = DecodePngFrame(bytes, frame);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome.width, GetParam().width);
    EXPECT_EQ(outcome.height, GetParam().height);
    const Frame wanted = FrameOfPicture(*expected);
    ASSERT_EQ(frame.Width(), wanted.Width());
    ASSERT_EQ(frame.Height(), wanted.Height());
    // Counts every differing pixel but reports the first three, so a reader gone wrong does not
    // flood the log. The count goes up only when the words differ, as && stops before it
    // otherwise.
    int wrong = 0;
    for (int y = 0; y < frame.Height(); ++y)
        for (int x = 0; x < frame.Width(); ++x)
            if (frame.Word(x, y) != wanted.Word(x, y) && ++wrong <= 3)
                ADD_FAILURE() << "word at " << x << "," << y << ": " << frame.Word(x, y) << ", Qt "
                              << wanted.Word(x, y);
    EXPECT_EQ(wrong, 0);

    QImage picture;
    // The second way a PNG is read, to the window's full colours rather than the device's words,
    // checked against the same picture from Qt.
    ASSERT_TRUE(DecodePicture(AsQt(bytes), {}, picture));
    ASSERT_EQ(picture.format(), kPictureFormat);
    ASSERT_EQ(picture.size(), expected->size());
    wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != expected->pixel(x, y) && ++wrong <= 3)
                ADD_FAILURE() << "colour at " << x << "," << y << ": " << std::hex
                              << picture.pixel(x, y) << ", Qt " << expected->pixel(x, y);
    EXPECT_EQ(wrong, 0);
}

constexpr int kGray = PNG_COLOR_TYPE_GRAY;
constexpr int kGrayAlpha = PNG_COLOR_TYPE_GRAY_ALPHA;
constexpr int kRgb = PNG_COLOR_TYPE_RGB;
constexpr int kRgba = PNG_COLOR_TYPE_RGB_ALPHA;
constexpr int kPalette = PNG_COLOR_TYPE_PALETTE;

// 37 pixels of 1, 2 or 4 bits end inside a byte, so the padding of packed rows is met. The
// interlaced picture of 5 by 3 leaves a pass without pixels: the third starts at row 4.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, PngReadingTest,
    ::testing::Values(
        PngCase{"Gray1", kGray, 1, 37, 23}, PngCase{"Gray2", kGray, 2, 37, 23},
        PngCase{"Gray4", kGray, 4, 37, 23}, PngCase{"Gray8", kGray, 8, 64, 32},
        PngCase{"Gray16", kGray, 16, 256, 256},
        PngCase{"Gray1Transparent", kGray, 1, 37, 23, false, Transparency::Colour},
        PngCase{"Gray2Transparent", kGray, 2, 37, 23, false, Transparency::Colour},
        PngCase{"Gray4Transparent", kGray, 4, 37, 23, false, Transparency::Colour},
        PngCase{"Gray8Transparent", kGray, 8, 64, 32, false, Transparency::Colour},
        PngCase{"Gray16Transparent", kGray, 16, 64, 32, false, Transparency::Colour},
        PngCase{"GrayAlpha8", kGrayAlpha, 8, 256, 256},
        PngCase{"GrayAlpha16", kGrayAlpha, 16, 256, 256}, PngCase{"Rgb8", kRgb, 8, 640, 480},
        PngCase{"Rgb16", kRgb, 16, 256, 256},
        PngCase{"Rgb8Transparent", kRgb, 8, 64, 32, false, Transparency::Colour},
        PngCase{"Rgb16Transparent", kRgb, 16, 64, 32, false, Transparency::Colour, 0, nullptr,
                true},
        PngCase{"Rgba8", kRgba, 8, 256, 256}, PngCase{"Rgba16", kRgba, 16, 512, 512},
        PngCase{"Palette1", kPalette, 1, 37, 23, false, Transparency::None, 2},
        PngCase{"Palette2", kPalette, 2, 37, 23, false, Transparency::None, 4},
        PngCase{"Palette4", kPalette, 4, 37, 23, false, Transparency::None, 16},
        PngCase{"Palette8", kPalette, 8, 64, 32, false, Transparency::None, 256},
        PngCase{"Palette8Transparent", kPalette, 8, 64, 32, false, Transparency::Palette, 256},
        PngCase{"Palette4Transparent", kPalette, 4, 37, 23, false, Transparency::Palette, 16},
        PngCase{"PaletteShorterThanItsDepth", kPalette, 8, 64, 32, false, Transparency::None, 20},
        PngCase{"Rgb8Interlaced", kRgb, 8, 37, 23, true},
        PngCase{"Palette2Interlaced", kPalette, 2, 37, 23, true, Transparency::Palette, 4},
        PngCase{"Rgba16Interlaced", kRgba, 16, 37, 23, true},
        PngCase{"Gray1Interlaced", kGray, 1, 5, 3, true},
        PngCase{"Rgb8WithGamma", kRgb, 8, 64, 32, false, Transparency::None, 0, "gAMA"},
        PngCase{"Rgba8WithSrgb", kRgba, 8, 64, 32, false, Transparency::None, 0, "sRGB"},
        PngCase{"Rgb8WithSignificantBits", kRgb, 8, 64, 32, false, Transparency::None, 0, "sBIT"},
        PngCase{"OnePixel", kRgba, 8, 1, 1}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A picture larger than the screen, decoded to fit it (as --fit asks), is scaled as Qt's reader
// scaled it, transparent or not.
TEST(PngReading, ScalesALargePictureToFitAsQtsReaderDid)
{
    for (const int colourType : {kRgb, kRgba}) {
        SCOPED_TRACE(colourType);
        const std::vector<std::uint8_t> bytes =
            Written({"Large", colourType, 8, 1000, 900, false, Transparency::None});
        // The size that fits 640 by 480 with the shape kept: the height limits it, 480 / 900, and
        // 1000 * 480 / 900 is 533 rounded down.
        const std::optional<QImage> expected = ThroughQt(bytes, QSize(533, 480));
        ASSERT_TRUE(expected);
        QImage picture;
        PictureDecoding toFit;
        toFit.fitInto = QSize(kScreenWidth, kScreenHeight);
        ASSERT_TRUE(DecodePicture(AsQt(bytes), toFit, picture));
        EXPECT_EQ(picture, *expected);
    }
}

// Every 8-bit colour value under every alpha, laid over white as Qt's painter lays it.
TEST(PngReading, LaysEveryColourAndAlphaOverWhiteAsQtsPainterDoes)
{
    // A row for each alpha and a column for each colour value. The three channels differ, c, 255 -
    // c and c ^ 0x55, so channels swapped by mistake would show.
    QImage loaded(256, 256, QImage::Format_ARGB32);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            loaded.setPixel(c, a, qRgba(c, 255 - c, c ^ 0x55, a));
    QImage painted(loaded.size(), kPictureFormat);
    painted.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the painting is finished before
    // the pixels are read.
    QPainter(&painted).drawImage(0, 0, loaded);
    int wrong = 0;
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c)
            if (OverWhite(loaded.pixel(c, a)) != painted.pixel(c, a) && ++wrong <= 3)
                ADD_FAILURE() << "colour " << c << " alpha " << a << std::hex << ": "
                              << OverWhite(loaded.pixel(c, a)) << ", Qt " << painted.pixel(c, a);
    EXPECT_EQ(wrong, 0);
}

// PNG's CRC-32 of a chunk's type and data, written after them.
void FixCrc(std::vector<std::uint8_t>& bytes, std::size_t typeAt, std::size_t length)
{
    // Starts with all bits set and is inverted at the end, as PNG's CRC wants. The length field
    // before the type is not part of it.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = typeAt; i < typeAt + 4 + length; ++i) {
        crc ^= bytes[i];
        // 0u - (crc & 1u) is all ones when the lowest bit is set and 0 otherwise, so the
        // polynomial goes in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    // High byte first, with shifts of 24, 16, 8 and 0, into the four bytes right after the data.
    for (int i = 0; i < 4; ++i)
        bytes[typeAt + 4 + length + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

// Gives where the type's four letters start, not the chunk, whose length lies 4 bytes before. It
// is the first match in the file; without one the result is npos, which callers here do not
// expect.
std::size_t ChunkAt(const std::vector<std::uint8_t>& bytes, const char* type)
{
    const std::string text(bytes.begin(), bytes.end());
    return text.find(type);
}

// The length is the four bytes before the type, high byte first: 0, 0, 0x20, 0 means 8192. It
// counts the data alone, without type and CRC.
std::size_t LengthAt(const std::vector<std::uint8_t>& bytes, std::size_t typeAt)
{
    return std::size_t{bytes[typeAt - 4]} << 24 | std::size_t{bytes[typeAt - 3]} << 16 |
           std::size_t{bytes[typeAt - 2]} << 8 | bytes[typeAt - 1];
}

// Damaged files that Qt's reader refused too; ours refuses them without a word of libpng's on
// standard error, leaving the frame alone, in every way a PNG is read.
TEST(PngReading, RefusesADamagedFileSilently)
{
    const std::vector<std::uint8_t> whole = Written({"Rgb8", kRgb, 8, 640, 480});
    const std::size_t idat = ChunkAt(whole, "IDAT");
    const std::size_t idatLength = LengthAt(whole, idat);

    std::vector<std::uint8_t> badCrc = whole;
    // The data changes and the CRC stays, so the two no longer agree.
    badCrc[idat + 4 + idatLength / 2] ^= 0x01;
    // Starts from the copy above and spoils 50 more bytes; FixCrc then makes the CRC fit, which
    // leaves the damage to be found in the decompression.
    std::vector<std::uint8_t> corruptData = badCrc;
    for (std::size_t i = idat + 4 + idatLength / 3; i < idat + 4 + idatLength / 3 + 50; ++i)
        corruptData[i] ^= 0x5A;
    FixCrc(corruptData, idat, idatLength);
    std::vector<std::uint8_t> badHeaderCrc = whole;
    // Four bytes past the type the data starts, so this is the second byte of the width: 640 would
    // read as 66176.
    badHeaderCrc[ChunkAt(whole, "IHDR") + 5] ^= 0x01;
    // The last 12 bytes are the whole IEND chunk.
    const std::vector<std::uint8_t> noEnd(whole.begin(), whole.end() - 12);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // In the file cut after its header, 33 is the 8 bytes of the signature and the 25 of IHDR.
    const Case cases[] = {
        {"a bad CRC in the image data", badCrc},
        {"corrupt image data with a right CRC", corruptData},
        {"a bad CRC in the header", badHeaderCrc},
        {"cut in half", std::vector<std::uint8_t>(whole.begin(), whole.begin() + whole.size() / 2)},
        {"cut right after the signature and header", {whole.begin(), whole.begin() + 33}},
        {"without its end chunk", noEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the list to files that Qt's reader refuses as well.
        EXPECT_FALSE(ThroughQt(c.bytes));
        // A size and word of its own, so that the comparison below shows any change a failed
        // reading makes.
        Frame frame(2, 2, 0x1234);
        testing::internal::CaptureStderr();
        EXPECT_EQ(DecodePngFrame(c.bytes, frame).problem, PngProblem::Damaged);
        RgbaPicture picture;
        EXPECT_EQ(DecodePng(c.bytes, picture).problem, PngProblem::Damaged);
        // Also where Qt's reader scales it down as it decodes it.
        QImage image;
        PictureDecoding toFit;
        toFit.fitInto = QSize(320, 240);
        EXPECT_EQ(DecodePicture(AsQt(c.bytes), toFit, image).problem, PictureProblem::Invalid);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(frame, Frame(2, 2, 0x1234));
        EXPECT_TRUE(picture.pixels.empty());
    }
    Frame frame(0, 0);
    // The undamaged file reads, so the refusals above come from the damage.
    EXPECT_TRUE(DecodePngFrame(whole, frame));
}

TEST(PngReading, SaysWhenItIsNoPngOrLargerThanAllowed)
{
    const std::vector<std::uint8_t> bytes = Written({"Rgb8", kRgb, 8, 640, 480});
    Frame frame(0, 0);
    // Ten bytes, more than the 8 of a PNG signature, so it is the content and not the length that
    // tells it is no PNG.
    const std::vector<std::uint8_t> bitmap = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DecodePngFrame(bitmap, frame).problem, PngProblem::NotPng);
    const PngOutcome tooLarge = DecodePngFrame(bytes, frame, 640 * 480 - 1);
    EXPECT_EQ(tooLarge.problem, PngProblem::TooLarge);
    EXPECT_EQ(tooLarge.width, 640);
    EXPECT_EQ(tooLarge.height, 480);
    // Neither refusal has touched the frame.
    EXPECT_EQ(frame.Width(), 0);
    // The limit itself is allowed: 307200 pixels pass where 307199 was too few.
    EXPECT_TRUE(DecodePngFrame(bytes, frame, 640 * 480));
    EXPECT_TRUE(frame.IsScreenSized());
}

}  // namespace
}  // namespace ravik
