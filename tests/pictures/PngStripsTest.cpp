// SPDX-License-Identifier: Apache-2.0
// PNG files whose image data is compressed in strips: every size and strip count reads back as
// the exact picture in libpng (with every CRC checked) and our own reader, the strips make one
// zlib stream whose Adler-32 is right, and the chunks around the image data are those libpng's
// writer gives.

#include "PngStrips.h"
#include "CaptureRecord.h"
#include "ChildProcess.h"
#include "FileBytes.h"
#include "PngChunks.h"
#include "PngFile.h"
#include "ScratchDirectory.h"
#include "UsableCores.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace ravik;

namespace {

using Chunk = test::PngChunk;
using test::BigEndian;
using test::ChunksOf;

// What InflateImageData hands back; if zlib can't be set up it stays at its defaults, so
// streamEnded is false and the data is empty.
struct Inflated {
    bool streamEnded = false;  // zlib found the stream's end, its Adler-32 matching
    // Input zlib had not consumed when inflating stopped; 0 means the stream filled the IDAT data
    // exactly.
    std::size_t bytesAfterEnd = 0;
    std::vector<std::uint8_t> data;
};

// The IDAT chunks' data laid end to end, inflated by zlib as one stream.
Inflated InflateImageData(const std::vector<Chunk>& chunks)
{
    // PNG treats consecutive IDAT chunks as one stream cut anywhere, so they must be joined in
    // file order before inflating; a later strip's chunk has no meaning to zlib by itself.
    std::vector<std::uint8_t> stream;
    for (const Chunk& chunk : chunks)
        if (chunk.type == "IDAT")
            stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    Inflated result;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return result;
    // All the input is given at once, so the loop below only has to renew the output buffer.
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    std::vector<std::uint8_t> buffer(1 << 16);
    int status = Z_OK;
    // Z_OK means there may be more to come. A stream cut short ends the loop too: with no input
    // left inflate can make no progress and returns Z_BUF_ERROR, which leaves streamEnded false.
    while (status == Z_OK) {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&z, Z_NO_FLUSH);
        // The bytes this call produced are the buffer's size less what is still free: with 65536
        // offered and 536 left over, 65000 are appended. This runs before the status is tested, so
        // the last piece is kept.
        result.data.insert(result.data.end(), buffer.data(),
                           buffer.data() + (buffer.size() - z.avail_out));
    }
    result.streamEnded = status == Z_STREAM_END;
    result.bytesAfterEnd = z.avail_in;
    inflateEnd(&z);
    return result;
}

// The picture as libpng's reader gives it, with a wrong CRC in any chunk an error.
bool ReadStrictly(const std::vector<std::uint8_t>& bytes, std::vector<Colour>& pixels, int& width,
                  int& height)
{
    // The read callback captures nothing, as it must convert to a C function pointer, so it
    // reaches the bytes and its place in them through this struct and libpng's io pointer.
    struct Source {
        const std::vector<std::uint8_t>* bytes;
        std::size_t offset = 0;
    } source{&bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row;
    // setjmp returns 0 the first time; an error in a later libpng call jumps back here with a
    // nonzero value, so each such failure ends in the cleanup and false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // By default libpng only warns about a bad CRC in an ancillary chunk and drops the chunk, so a
    // damaged text chunk would pass unnoticed without this.
    png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
    png_set_read_fn(png, &source, [](png_structp p, png_bytep data, png_size_t length) {
        auto* s = static_cast<Source*>(png_get_io_ptr(p));
        // png_error does not return, so the copy below never runs past the end of the file.
        if (s->offset + length > s->bytes->size())
            png_error(p, "cut short");
        std::memcpy(data, s->bytes->data() + s->offset, length);
        s->offset += length;
    });
    png_read_info(png, info);
    width = static_cast<int>(png_get_image_width(png, info));
    height = static_cast<int>(png_get_image_height(png, info));
    // Three bytes a pixel for the 8-bit RGB our files should hold; the loop below relies on that,
    // as no libpng transformation is asked for.
    row.resize(png_get_rowbytes(png, info));
    pixels.clear();
    for (int y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        // Red goes in the lowest byte: the file's bytes 11 22 33 (hex) become 0x332211, the same
        // layout Frame::Pixel gives.
        for (int x = 0; x < width; ++x)
            pixels.push_back(Colour(row[3 * x]) | Colour(row[3 * x + 1]) << 8 |
                             Colour(row[3 * x + 2]) << 16);
    }
    // Reads on through IEND, so the chunks after the image data have their CRCs checked as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The file libpng's own writer makes of the picture and its records: what a PNG of ours was
// before our chunk writer, and what its chunks must stay.
std::vector<std::uint8_t> LibpngFile(const Frame& picture, const PngContent& content)
{
    // Filled by the write callback as libpng produces bytes. After a libpng error the function
    // returns an empty vector instead, which callers can tell from a real file.
    std::vector<std::uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_text> texts;
    std::vector<png_byte> row(static_cast<std::size_t>(picture.Width()) * 3);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, png_size_t length) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width()),
                 static_cast<png_uint_32>(picture.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The 8-bit samples come from 15-bit words with five bits a channel, and sBIT records that
    // only five bits of each are significant.
    if (content.deviceBits) {
        png_color_8 bits{};
        bits.red = bits.green = bits.blue = 5;
        png_set_sBIT(png, info, &bits);
    }
    for (const PngTextChunk& chunk : content.texts) {
        png_text text{};
        // The cast matters where char is signed: a byte such as 0xD1 would be negative there and
        // pass as ASCII.
        const bool ascii = std::all_of(chunk.text.begin(), chunk.text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        // tEXt is defined as Latin-1 and iTXt as UTF-8, so a single byte beyond ASCII moves the
        // text to iTXt. The length must go in the field that belongs to the chosen kind, as chosen
        // below.
        text.compression = ascii ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
        // png_text has no const pointers, so the casts are needed although libpng does not change
        // the strings.
        text.key = const_cast<char*>(chunk.keyword.c_str());
        text.text = const_cast<char*>(chunk.text.c_str());
        (ascii ? text.text_length : text.itxt_length) = chunk.text.size();
        texts.push_back(text);
    }
    if (!texts.empty())
        png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
    // Writes what has been set on info so far, so sBIT and the texts must be set before it to land
    // ahead of the image data.
    png_write_info(png, info);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            // The reverse of the packing in ReadStrictly: low byte red, then green, then blue.
            const Colour c = picture.Pixel(x, y);
            row[3 * x] = static_cast<png_byte>(c & 0xFF);
            row[3 * x + 1] = static_cast<png_byte>((c >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<png_byte>((c >> 16) & 0xFF);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

// Rows of every kind a screen has, so each filter is chosen somewhere: noise, flat bands,
// rows that repeat the one above, a row of one colour, and runs of equal pixels.
Frame MixedPicture(int width, int height, unsigned seed)
{
    // The standard fixes mt19937's output for a seed, so a failing picture can be made again on
    // any platform.
    std::mt19937 random(seed);
    Frame picture(width, height);
    for (int y = 0; y < height; ++y) {
        // Rows 0, 5, 10 are noise; 1, 4, 6, 9 one random colour; 2, 7 copy the flat row above; 3,
        // 8 change colour every 7 pixels, each step adding 0x0421, one to each five-bit channel,
        // so x = 14 gives 0x0842.
        const int kind = y % 5;
        // Drawn for every row, used or not, so it is part of the random sequence: moving it
        // changes the pictures all the seeds give.
        const auto band = static_cast<std::uint16_t>(random() & 0x7FFF);
        for (int x = 0; x < width; ++x) {
            std::uint16_t word = band;
            if (kind == 0)
                word = static_cast<std::uint16_t>(random() & 0x7FFF);
            else if (kind == 2 && y > 0)
                word = picture.Word(x, y - 1);
            else if (kind == 3)
                word = static_cast<std::uint16_t>((x / 7) * 0x0421 & 0x7FFF);
            picture.SetWord(x, y, word);
        }
    }
    return picture;
}

// Every pixel a colour of its own choosing, as a screen of noise is.
Frame NoisePicture(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    Frame picture(width, height);
    for (std::uint16_t& word : picture.Words())
        word = static_cast<std::uint16_t>(random() & 0x7FFF);
    return picture;
}

// Row by row from the top left, the order in which ReadStrictly collects pixels, so the two
// vectors can be compared directly.
std::vector<Colour> ColoursOf(const Frame& picture)
{
    std::vector<Colour> colours;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            colours.push_back(picture.Pixel(x, y));
    return colours;
}

struct Size {
    int width;
    int height;
};

}  // namespace

// Each file goes through two readers, because our own could share a misunderstanding with our
// writer and still give the picture back.
TEST(PngStrips, EverySizeAndStripCountReadsBackAsThePicture)
{
    const Size sizes[] = {{1, 1},   {1, 7},  {5, 1},     {3, 2},
                          {641, 3}, {17, 9}, {640, 480}, {4096, 24}};
    // 7 and 16 do not divide 480 or 24, so strips of unequal height occur; 0 leaves the count to
    // the encoder.
    const int stripCounts[] = {1, 2, 3, 7, 16, 0};
    for (const Size size : sizes)
        for (const bool noise : {false, true}) {
            // Noise alone, which quick strips write in blocks of their own literals.
            const unsigned seed = 7u * size.width + size.height;
            // The seed depends on the size alone, 7 * 3 + 2 = 23 for 3 x 2, so the sizes in the
            // trace message are enough to rebuild a failing picture.
            const Frame picture = noise ? NoisePicture(size.width, size.height, seed)
                                        : MixedPicture(size.width, size.height, seed);
            const std::vector<Colour> expected = ColoursOf(picture);
            for (const PngRowFilters filters :
                 {PngRowFilters::Up, PngRowFilters::ForRuns, PngRowFilters::NearestZeros})
                for (const int strips : stripCounts) {
                    SCOPED_TRACE(testing::Message()
                                 << (noise ? "noise " : "mixed ") << size.width << " x "
                                 << size.height << ", " << strips << " strips, filters "
                                 << static_cast<int>(filters));
                    PngCompression compression;
                    compression.filters = filters;
                    compression.strips = strips;
                    std::vector<std::uint8_t> bytes;
                    std::string error;
                    ASSERT_TRUE(EncodePngInStrips(picture, {}, compression, bytes, error)) << error;

                    // Starts as 0 x 0, so a match with the picture can only come from what the
                    // decoder put there.
                    Frame ours(0, 0);
                    ASSERT_TRUE(DecodePngFrame(bytes, ours));
                    EXPECT_TRUE(ours == picture);
                    std::vector<Colour> read;
                    int width = 0, height = 0;
                    ASSERT_TRUE(ReadStrictly(bytes, read, width, height));
                    EXPECT_EQ(width, size.width);
                    EXPECT_EQ(height, size.height);
                    EXPECT_TRUE(read == expected);

                    const std::vector<Chunk> chunks = ChunksOf(bytes);
                    ASSERT_FALSE(chunks.empty());
                    const long idats =
                        std::count_if(chunks.begin(), chunks.end(),
                                      [](const Chunk& c) { return c.type == "IDAT"; });
                    // With 0 the encoder's choice is not known here, so no count is expected.
                    if (strips > 0) {
                        // A strip holds at least one row: 16 strips asked of 641 x 3 give 3
                        // chunks, while 7 asked of 640 x 480 give 7.
                        EXPECT_EQ(idats, std::min(strips, size.height)) << "one IDAT a strip";
                    }
                    // libpng has refused a bad CRC already; this names the chunk that has one.
                    for (const Chunk& chunk : chunks)
                        EXPECT_TRUE(chunk.crcRight) << chunk.type;
                }
        }
}

TEST(PngStrips, TheStripsMakeOneZlibStreamWithTheRightChecksum)
{
    // 61 is prime, so every count but 1 leaves strips of unequal height, and joining them must
    // cope with different lengths.
    for (const int strips : {1, 2, 5, 12}) {
        SCOPED_TRACE(strips);
        const Frame picture = MixedPicture(333, 61, 3);
        PngCompression compression;
        compression.strips = strips;
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(EncodePngInStrips(picture, {}, compression, bytes, error)) << error;
        const std::vector<Chunk> chunks = ChunksOf(bytes);
        const Inflated inflated = InflateImageData(chunks);
        // zlib itself checks the header and the Adler-32 at the stream's end.
        EXPECT_TRUE(inflated.streamEnded);
        EXPECT_EQ(inflated.bytesAfterEnd, 0u);
        // Each row is one filter byte and 333 * 3 = 999 sample bytes, so 61 rows inflate to 61000
        // bytes.
        ASSERT_EQ(inflated.data.size(), std::size_t(61) * (333 * 3 + 1));
        // IEND is the last chunk, so the one before it is the last IDAT, and a zlib stream ends in
        // its Adler-32, four bytes with the highest first.
        const std::vector<std::uint8_t>& last = chunks[chunks.size() - 2].data;
        ASSERT_GE(last.size(), 4u);
        // adler32 with a null buffer gives the checksum's starting value, 1. The sum covers the
        // filtered rows, filter bytes included, not the bare pixels.
        EXPECT_EQ(BigEndian(&last[last.size() - 4]),
                  adler32_z(adler32(0, nullptr, 0), inflated.data.data(), inflated.data.size()));
        // The filter byte leads each row, here at every multiple of 1000; 0, 1 and 2 are None, Sub
        // and Up, while Average and Paeth would be 3 and 4.
        for (std::size_t row = 0; row < 61; ++row)
            EXPECT_LE(inflated.data[row * (333 * 3 + 1)], 2) << "None, Sub or Up at row " << row;
    }
}

TEST(PngStrips, ChunksAroundTheImageDataAreThoseLibpngWrites)
{
    const Frame picture = MixedPicture(40, 30, 11);
    CaptureRecord record;
    record.device = "rfc2217://стенд-3:2000";  // beyond ASCII: iTXt
    const PngContent contents[] = {{}, CapturePngContent(picture, record)};
    for (const PngContent& content : contents) {
        const std::vector<std::uint8_t> libpngBytes = LibpngFile(picture, content);
        ASSERT_FALSE(libpngBytes.empty());
        std::vector<std::uint8_t> stripBytes;
        std::string error;
        ASSERT_TRUE(EncodePng(picture, content, stripBytes, error)) << error;
        // Image data is left out because strips are cut and compressed differently from libpng's
        // single stream. The vector is taken by value, so the caller's chunks stay whole.
        const auto withoutImageData = [](std::vector<Chunk> chunks) {
            std::erase_if(chunks, [](const Chunk& c) { return c.type == "IDAT"; });
            return chunks;
        };
        const std::vector<Chunk> expected = withoutImageData(ChunksOf(libpngBytes));
        const std::vector<Chunk> written = withoutImageData(ChunksOf(stripBytes));
        // Must stop the test on a mismatch, as the loop indexes both lists by the same i.
        ASSERT_EQ(written.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(written[i].type, expected[i].type) << i;
            EXPECT_EQ(written[i].data, expected[i].data) << expected[i].type;
        }
        // The image data sits between the last chunk before it and IEND, as libpng places it.
        const std::vector<Chunk> all = ChunksOf(stripBytes);
        // The expected list includes IEND, so expected.size() - 1 chunks come before the image
        // data and this index is the first IDAT: with only IHDR and IEND expected, it is 1.
        EXPECT_EQ(all[expected.size() - 1].type, "IDAT");
        EXPECT_EQ(all.back().type, "IEND");
    }
}

// Pictures written at once (a directory's pairs) share the cores and all come out whole.
TEST(PngStrips, PicturesWrittenAtOnceAreEachWhole)
{
    const Frame picture = MixedPicture(640, 480, 5);
    // Sized before the threads start and not resized after, so each captured reference stays valid
    // and each thread writes a vector of its own; the picture is only read.
    std::vector<std::vector<std::uint8_t>> files(6);
    std::vector<std::thread> writers;
    for (std::vector<std::uint8_t>& bytes : files)
        writers.emplace_back([&picture, &bytes] {
            std::string error;
            // The result is not looked at inside the thread; decoding the file after the join is
            // what judges it.
            EncodePngInStrips(picture, {}, {}, bytes, error);
        });
    // Every thread must be joined before its bytes are read, and before the vector goes:
    // destroying a std::thread that is still joinable ends the program.
    for (std::thread& writer : writers)
        writer.join();
    for (const std::vector<std::uint8_t>& bytes : files) {
        Frame read(0, 0);
        ASSERT_TRUE(DecodePngFrame(bytes, read));
        EXPECT_TRUE(read == picture);
    }
}

TEST(PngStrips, StripsPayOnlyForEnoughRowsAndCores)
{
    // The arguments are width, height and cores. The cases pin each limit in turn: too little
    // data, too few cores, and too few rows however wide they are.
    EXPECT_EQ(StripsThatPay(1, 1, 8), 1);
    EXPECT_EQ(StripsThatPay(640, 480, 1), 1) << "one core: one strip";
    EXPECT_EQ(StripsThatPay(640, 480, 2), 2);
    EXPECT_GT(StripsThatPay(640, 480, 64), 2);
    EXPECT_LT(StripsThatPay(640, 480, 64), 64) << "a strip too small to pay for its thread";
    EXPECT_EQ(StripsThatPay(100000, 3, 16), 3) << "never more strips than rows";
}

// A quick picture's rows that repeat the row above are little work, so a flat screen is written
// in fewer strips than noise; a kept picture, and one whose strips are asked for, as before.
TEST(PngStrips, RepeatedRowsPayForFewerStripsOfAQuickPicture)
{
    // A fixed number, so the expectations do not depend on the machine running the test.
    constexpr unsigned kCores = 16;
    const Frame flat(640, 480, ColorToDevice(0x336699));
    // One row in five copies the row above, so about 384 of the 480 rows are new work, against 120
    // in the bands below and one in the flat picture.
    const Frame noise = MixedPicture(640, 480, 3);
    Frame bands(640, 480);  // a new colour every 4 rows: a quarter of the rows their own
    for (int y = 0; y < bands.Height(); ++y)
        for (int x = 0; x < bands.Width(); ++x)
            bands.SetWord(x, y, static_cast<std::uint16_t>((y / 4 * 0x0843) & 0x7FFF));
    // The count from size and cores alone: a kept picture gets exactly this, and a quick one at
    // most this.
    const int all = StripsThatPay(640, 480, kCores);
    EXPECT_EQ(StripCount(flat, kKeptPng, kCores), all);
    EXPECT_EQ(StripCount(flat, kQuickPng, kCores), 1) << "one colour: runs of zeros only";
    EXPECT_GT(StripCount(bands, kQuickPng, kCores), StripCount(flat, kQuickPng, kCores));
    EXPECT_GT(StripCount(noise, kQuickPng, kCores), StripCount(bands, kQuickPng, kCores));
    EXPECT_LE(StripCount(noise, kQuickPng, kCores), all);
    EXPECT_EQ(StripCount(noise, kQuickPng, 1), 1) << "one core: one strip";
    PngCompression asked = kQuickPng;
    // An explicit count overrides the estimate: the flat picture gets 9 strips here although it
    // would get 1 by itself.
    asked.strips = 9;
    EXPECT_EQ(StripCount(flat, asked, kCores), 9);
}

// What --diff writes (quick) and what a snapshot keeps: each in strips, the same pixels as
// libpng's writer gives, a kept file about as small as libpng's.
TEST(PngStrips, QuickAndKeptPicturesHaveLibpngsPixels)
{
    const Frame picture = MixedPicture(640, 480, 9);
    const std::vector<std::uint8_t> libpngBytes = LibpngFile(picture, {});
    Frame fromLibpng(0, 0);
    // libpng's file goes through our reader too, so both files are compared after the same
    // decoding; the check against the picture itself then rules out a fault common to both.
    ASSERT_TRUE(DecodePngFrame(libpngBytes, fromLibpng));
    for (const bool quick : {true, false}) {
        SCOPED_TRACE(quick ? "quick" : "kept");
        PngContent content;
        content.quick = quick;
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(EncodePng(picture, content, bytes, error)) << error;
        Frame read(0, 0);
        ASSERT_TRUE(DecodePngFrame(bytes, read));
        EXPECT_TRUE(read == fromLibpng);
        EXPECT_TRUE(read == picture);
        const std::vector<Chunk> chunks = ChunksOf(bytes);
        // The count depends on this machine's cores, so it is worked out with UsableCores rather
        // than written as a number.
        EXPECT_EQ(std::count_if(chunks.begin(), chunks.end(),
                                [](const Chunk& c) { return c.type == "IDAT"; }),
                  StripCount(picture, quick ? kQuickPng : kKeptPng,
                             static_cast<unsigned>(UsableCores())));
        if (!quick) {
            // At most 5 percent larger is allowed: against 100000 bytes from libpng, a kept file
            // must stay below 105000. Quick files have no size limit here.
            EXPECT_LT(bytes.size(), libpngBytes.size() * 21 / 20)
                << "libpng's " << libpngBytes.size();
        }
    }
}

// pngcheck is as strict as readers come: every chunk's CRC, its order and contents, the zlib
// stream's header, its end and its checksum, nothing after IEND.
TEST(PngStrips, PngcheckFindsNoFault)
{
    const std::optional<std::filesystem::path> pngcheck = test::FindProgram("pngcheck");
    // A missing tool fails the test instead of skipping it, so the check cannot silently
    // disappear.
    ASSERT_TRUE(pngcheck) << "pngcheck is missing: scripts/install-deps installs it";
    test::ScratchDirectory dir;
    CaptureRecord record;
    record.device = "rfc2217://стенд-3:2000";
    struct Case {
        Size size;
        int strips;
        bool withRecord;
    };
    // These take in a single pixel, more strips than rows (16 for 3), a count left to the encoder,
    // and records whose non-ASCII device name needs iTXt.
    const Case cases[] = {
        {{1, 1}, 1, false}, {{641, 3}, 16, false}, {{640, 480}, 0, true}, {{4096, 24}, 5, true}};
    // Collects the eight files, four cases each quick and kept, so that one pngcheck run covers
    // them all.
    std::vector<std::string> argv = {pngcheck->string(), "-q"};
    for (const Case& c : cases)
        for (PngCompression compression : {kQuickPng, kKeptPng}) {
            const Frame picture = MixedPicture(c.size.width, c.size.height, 13);
            // The loop variable is a copy, so setting its strips leaves kQuickPng and kKeptPng as
            // they were.
            compression.strips = c.strips;
            std::vector<std::uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(EncodePngInStrips(
                picture, c.withRecord ? CapturePngContent(picture, record) : PngContent{},
                compression, bytes, error))
                << error;
            // The level in the name keeps the quick and the kept file of one size apart; two
            // settings with equal levels would overwrite each other.
            const std::filesystem::path file = dir / (std::to_string(c.size.width) + "x" +
                                                      std::to_string(c.size.height) + "-" +
                                                      std::to_string(compression.level) + ".png");
            test::WriteBytes(file, bytes);
            argv.push_back(file.string());
        }
    const test::ProcessResult checked = test::RunProcess(argv);
    // pngcheck's exit code is nonzero if any of the files has an error, and its output then says
    // which.
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
}
