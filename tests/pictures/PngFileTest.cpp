// SPDX-License-Identifier: Apache-2.0
#include "PngFile.h"
#include "CaptureRecord.h"

#include <gtest/gtest.h>
#include <png.h>

#include <map>
#include <string>
#include <vector>

using namespace ravik;

namespace {

// What libpng's own reader finds in a PNG file held in memory.
struct ReadBack {
    int width = 0;
    int height = 0;
    // Stays empty when the file has no sBIT chunk.
    std::optional<png_color_8> significantBits;
    // By keyword; a second text with the same keyword would replace the first.
    std::map<std::string, std::string> texts;
    // Row by row from the top, red in the lowest byte and blue in the third, the layout of Colour.
    std::vector<Colour> pixels;
};

// Points at the caller's bytes without owning them, so they must outlive the reading; offset is
// the next byte to hand out.
struct Source {
    const std::vector<std::uint8_t>* bytes;
    std::size_t offset = 0;
};

// libpng expects exactly the length it asks for. When too few bytes are left, png_error does not
// return but jumps to the setjmp in ReadPng, which then gives false.
void ReadFromSource(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->offset + length > source->bytes->size())
        png_error(png, "truncated");
    std::copy_n(source->bytes->data() + source->offset, length, data);
    source->offset += length;
}

bool ReadPng(const std::vector<std::uint8_t>& bytes, ReadBack& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Source source{&bytes};
    std::vector<png_byte> row;
    // Zero when first passed; an error in any libpng call below comes back here with another
    // value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadFromSource);
    // Reads up to the image data, so the sBIT and texts found below are those written before it.
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    png_color_8p bits = nullptr;
    if (png_get_sBIT(png, info, &bits) && bits)
        out.significantBits = *bits;
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, info, &texts, &count);
    for (int i = 0; i < count; ++i)
        out.texts[texts[i].key] = texts[i].text;
    row.resize(png_get_rowbytes(png, info));
    for (int y = 0; y < out.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        // Takes three bytes a pixel and no interlacing, so this reader suits 8-bit RGB files only.
        for (int x = 0; x < out.width; ++x)
            out.pixels.push_back(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

TEST(CapturePng, CarriesSignificantBitsTextsAndTheExactPixels)
{
    Frame frame;  // white
    // Full red, full green, full blue, the lowest bit of each channel together, and black.
    const std::uint16_t words[] = {0x001F, 0x03E0, 0x7C00, 0x0421, 0x0000};
    // DeviceToColor gives colours the device can show exactly, so the same values can be expected
    // from the file. They start at index 470 * 640 + 600 = 301400.
    for (int i = 0; i < 5; ++i)
        frame.SetPixel(600 + i, 470, DeviceToColor(words[i]));
    CaptureRecord record;
    record.time = std::chrono::sys_days(std::chrono::year(2026) / 12 / 24) + std::chrono::hours(6) +
                  std::chrono::minutes(5) + std::chrono::seconds(9);
    record.device = "/dev/ttyUSB0";

    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodePng(frame, CapturePngContent(frame, record), bytes, error)) << error;
    ReadBack back;
    ASSERT_TRUE(ReadPng(bytes, back));
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, 480);
    // Stops the test when there is no sBIT, as the next lines look inside it.
    ASSERT_TRUE(back.significantBits);
    EXPECT_EQ(back.significantBits->red, 5);
    EXPECT_EQ(back.significantBits->green, 5);
    EXPECT_EQ(back.significantBits->blue, 5);
    EXPECT_EQ(back.texts["Creation Time"], "2026-12-24T06:05:09Z");
    EXPECT_EQ(back.texts["Software"], std::string("ravik-display ") + RAVIK_VERSION);
    EXPECT_EQ(back.texts["Source"], "/dev/ttyUSB0");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(back.pixels[470 * 640 + 600 + i], DeviceToColor(words[i])) << i;
    EXPECT_EQ(back.pixels[0], 0xFFFFFFu);

    // sha256sum of a white frame saved as .rgb555 (307,200 words 0x7FFF).
    const Frame white;
    EXPECT_EQ(FrameSha256(white),
              "877ff90fc8ce9d8f25ef052116ead0033a4b8cbc41a48f9dbfe3e19d688581cd");
    // The five pixels set above make the captured frame another picture than the white one.
    EXPECT_NE(back.texts["Frame SHA-256"], FrameSha256(white));
}

// A text beyond ASCII is UTF-8, which tEXt (Latin-1) cannot hold: it goes into iTXt and reads
// back as written; ASCII stays in tEXt, which every reader knows.
TEST(CapturePng, TextsBeyondAsciiGoIntoUtf8Records)
{
    const std::string device = "rfc2217://стенд-3:2000";
    const PngContent content{false, {{"Source", device}, {"Software", "ravik-display"}}};
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodePng(Frame(2, 2), content, bytes, error)) << error;
    const std::string file(bytes.begin(), bytes.end());
    // In a chunk the data follows the type directly, and a text's data starts with its keyword, so
    // type and keyword stand side by side in the file.
    EXPECT_NE(file.find("iTXtSource"), std::string::npos);
    EXPECT_EQ(file.find("tEXtSource"), std::string::npos);
    EXPECT_NE(file.find("tEXtSoftware"), std::string::npos);
    ReadBack back;
    ASSERT_TRUE(ReadPng(bytes, back));
    EXPECT_EQ(back.texts["Source"], device);
}

TEST(CapturePng, PlainPictureHasNeitherChunk)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(EncodePng(Frame(3, 2, ColorToDevice(0x102030)), {}, bytes, error)) << error;
    ReadBack back;
    ASSERT_TRUE(ReadPng(bytes, back));
    EXPECT_FALSE(back.significantBits);
    EXPECT_TRUE(back.texts.empty());
    // Each channel is cut to five bits and widened by repeating its upper bits: 0x30 becomes 6,
    // then 6 << 3 | 6 >> 2 = 0x31; 0x20 becomes 0x21, and 0x10 stays.
    EXPECT_EQ(back.pixels, std::vector<Colour>(6, 0x102131));  // as the device shows it
}

TEST(CapturePng, APictureWithoutPixelsComesBackAsFalseWithTheReason)
{
    // Starts with bytes in it to show that a failure empties the output rather than leaving old
    // data.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_FALSE(EncodePng(Frame(0, 0), {}, bytes, error));
    EXPECT_TRUE(bytes.empty());
    // rfind from position 0 can match only at the start, so this asks for the prefix and leaves
    // the reason after it open.
    EXPECT_EQ(error.rfind("cannot encode PNG: ", 0), 0u) << error;
}

TEST(ScalePicture, EachPixelBecomesASquare)
{
    Frame picture(2, 1, 0x000000);
    // Channels of 0 and 255 come through the device's five bits unchanged, so the scaled pixels
    // can be compared exactly.
    picture.SetPixel(1, 0, 0x0000FF);
    const Frame scaled = ScalePicture(picture, 3);
    ASSERT_EQ(scaled.Width(), 6);
    ASSERT_EQ(scaled.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(scaled.Pixel(x, y), x < 3 ? 0x000000u : 0x0000FFu) << x << "," << y;
}
