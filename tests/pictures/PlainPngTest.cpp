// SPDX-License-Identifier: Apache-2.0
// The reader of plain PNG files (8-bit RGB and RGBA read whole by libdeflate) against libpng:
// for every row filter, odd sizes, image data in one chunk or many, the device's words, the
// 8-bit colours and the outcome are exactly libpng's; a file it must not read (damaged, cut,
// a CRC or Adler-32 wrong, data left over or missing, chunks that change pixels) it declines,
// so libpng says what it always said of it.

#include "PlainPng.h"
#include "PngChunks.h"
#include "PngFile.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ravik {
namespace {

using test::ChunksOf;
using test::FileOfChunks;
using test::PngChunk;

// Write callback for libpng, which hands over the file in many pieces, so each is added at the
// end. The io pointer is the one given to png_set_write_fn, WrittenByLibpng's vector.
void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Given so that libpng does not put in its own flush, which would treat the io pointer as a FILE.
void NoFlush(png_structp)
{
}

// A recipe rather than pixels: Samples makes the same bytes from the same Picture, so a test can
// make them again to compare. Rgb and Rgba fill the first four fields by position, so their order
// matters.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 3;  // 3 or 4
    int filters = 0;   // libpng's PNG_FILTER_* for every row (PNG_ALL_FILTERS: its choice)
    int depth = 8;     // 16 only to see it declined
    std::uint32_t seed = 19;
    // Rows in each run of rows the same (as a flat screen has), the first three black: 1, none.
    int sameRows = 1;
};

// Every byte value in every channel: a simple generator's bytes; alpha includes 0 and 255.
std::vector<std::uint8_t> Samples(const Picture& p)
{
    // Height must be at least 1, as the row size below is found by dividing by it. 37 by 23 RGB
    // pixels make 2553 bytes, 111 a row.
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(p.width) * p.height * p.channels *
                                      (p.depth / 8));
    std::uint32_t seed = p.seed;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each run. The
        // sample is the top byte, because the low bits of such a generator repeat after a short
        // period.
        seed = seed * 1664525u + 1013904223u;
        samples[i] = static_cast<std::uint8_t>(seed >> 24);
        // In 8-bit RGBA every fourth byte is alpha. About one in five is forced to 0 or 255,
        // values that a plain random byte would take only about once in 128.
        if (p.channels == 4 && i % 4 == 3 && (seed >> 8) % 5 == 0)
            samples[i] = (seed >> 12) % 2 ? 255 : 0;
    }
    const std::size_t rowBytes = samples.size() / static_cast<std::size_t>(p.height);
    // Goes from the top down, since a copied row takes what the row above has by then. With
    // sameRows 4, rows 0 to 2 are filled with zeros, row 3 copies row 2, row 4 keeps its random
    // bytes and rows 5 to 7 copy it. In an RGBA picture the zero rows are fully transparent too.
    for (int y = 0; p.sameRows > 1 && y < p.height; ++y) {
        const auto row = samples.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        if (y < 3)
            std::fill_n(row, rowBytes, std::uint8_t{0});
        else if (y % p.sameRows != 0)
            std::copy_n(row - static_cast<std::ptrdiff_t>(rowBytes), rowBytes, row);
    }
    return samples;
}

// The picture as libpng's writer puts it, each row with the filters asked for.
std::vector<std::uint8_t> WrittenByLibpng(const Picture& p)
{
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, Append, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height),
                 p.depth, p.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Has to come before the first row, as libpng filters a row when it is written.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, p.filters);
    png_write_info(png, info);
    std::vector<std::uint8_t> samples = Samples(p);
    const std::size_t rowBytes = samples.size() / static_cast<std::size_t>(p.height);
    for (int y = 0; y < p.height; ++y)
        png_write_row(png, samples.data() + static_cast<std::size_t>(y) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// A PNG's zlib stream may be split between IDAT chunks at any byte, so it means something only
// once their data is joined in file order.
std::vector<std::uint8_t> ImageStreamOf(const std::vector<PngChunk>& chunks)
{
    std::vector<std::uint8_t> stream;
    for (const PngChunk& chunk : chunks)
        if (chunk.type == "IDAT")
            stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    return stream;
}

// The filtered rows inside a file's image data.
std::vector<std::uint8_t> FilteredRows(const std::vector<PngChunk>& chunks, std::size_t size)
{
    const std::vector<std::uint8_t> stream = ImageStreamOf(chunks);
    std::vector<std::uint8_t> rows(size);
    // Goes in as the room in rows and comes out as the bytes written. Too much data makes
    // uncompress fail; too little shows as a length below size, so both checks together prove the
    // size exact.
    uLongf length = size;
    EXPECT_EQ(uncompress(rows.data(), &length, stream.data(), stream.size()), Z_OK);
    EXPECT_EQ(length, size);
    return rows;
}

// A positive windowBits gives a zlib stream, with its header and Adler-32, rather than bare
// deflate data. The window is 2^windowBits bytes: 32 KiB for 15, 512 for 9.
std::vector<std::uint8_t> Deflated(const std::vector<std::uint8_t>& rows, int windowBits = 15,
                                   int level = 6)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound gives the most this input can need, so one deflate call with Z_FINISH reaches
    // the end of the stream.
    std::vector<std::uint8_t> stream(deflateBound(&z, rows.size()));
    // The cast is for zlib's field type; deflate does not write to its input.
    z.next_in = const_cast<std::uint8_t*>(rows.data());
    z.avail_in = static_cast<uInt>(rows.size());
    z.next_out = stream.data();
    z.avail_out = static_cast<uInt>(stream.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Without this the rest of the deflateBound room would follow the Adler-32 as zero bytes,
    // which is data left over after the stream.
    stream.resize(z.total_out);
    deflateEnd(&z);
    return stream;
}

// The chunks with their image data replaced by `stream`, in IDAT chunks of `piece` bytes
// (0: one chunk) where the first IDAT was.
std::vector<PngChunk> WithImageData(std::vector<PngChunk> chunks,
                                    const std::vector<std::uint8_t>& stream, std::size_t piece = 0)
{
    // The chunks come by value, so the caller's list stays as it was.
    const auto first = std::find_if(chunks.begin(), chunks.end(),
                                    [](const PngChunk& c) { return c.type == "IDAT"; });
    // Removes the first unbroken run of IDAT chunks. erase returns the place just after it, so the
    // new pieces go in before the chunk that followed the old image data.
    const auto at = chunks.erase(first, std::find_if(first, chunks.end(), [](const PngChunk& c) {
                                     return c.type != "IDAT";
                                 }));
    std::vector<PngChunk> pieces;
    const std::size_t step = piece ? piece : std::max<std::size_t>(stream.size(), 1);
    // The last piece takes what is left: 450 bytes in pieces of 200 become chunks of 200, 200 and
    // 50. An empty stream adds no IDAT chunk.
    for (std::size_t from = 0; from < stream.size(); from += step)
        pieces.push_back(
            {"IDAT",
             {stream.begin() + static_cast<long>(from),
              stream.begin() + static_cast<long>(std::min(stream.size(), from + step))}});
    chunks.insert(at, pieces.begin(), pieces.end());
    return chunks;
}

// Each row has one filter byte before its samples. For 23 by 17 RGBA pixels that is (23 * 4 + 1) *
// 17 = 1581 bytes; for 11 by 7 RGB at 16 bits, (11 * 3 * 2 + 1) * 7 = 469.
std::size_t InflatedSize(const Picture& p)
{
    return (static_cast<std::size_t>(p.width) * p.channels * (p.depth / 8) + 1) *
           static_cast<std::size_t>(p.height);
}

// A file of the picture as its chunks: libpng's filtered rows, deflated with the full window
// (as zlib and our own writer do; libpng's writer narrows it for small pictures).
std::vector<PngChunk> PlainChunks(const Picture& p, std::size_t piece = 0)
{
    // The filter bytes libpng chose stay in the rows; only the compression is done anew. The
    // narrowed window has to go because the plain reader declines such a stream, as the variant
    // with a narrow zlib window shows.
    const std::vector<PngChunk> written = ChunksOf(WrittenByLibpng(p));
    return WithImageData(written, Deflated(FilteredRows(written, InflatedSize(p))), piece);
}

// For ReadAsPlain, which wants the reader's verdict and not the pixels.
void DiscardRow(const std::uint8_t*, int, void*)
{
}

// Whether the plain reader reads the file itself, rather than leaving it to libpng.
bool ReadAsPlain(const std::vector<std::uint8_t>& bytes)
{
    // Either step may decline: the look at the chunks gives no value, or reading the rows returns
    // false. This has to be asked apart from DecodePngFrame, whose right pixels do not tell which
    // reader made them.
    const std::optional<PlainPng> plain = PlainPngChunks(bytes);
    return plain && ReadPlainPngRows(*plain, DiscardRow, nullptr, 0);
}

// Both readers give the same outcome, size and pixels, as words, as colours and when only
// checked; a failure leaves what was there.
void ExpectAsLibpng(const std::vector<std::uint8_t>& bytes,
                    std::uint64_t largestPixels = kLargestPngPixels)
{
    // Both frames start alike, with a size and word that the test files do not have. A reader that
    // changes its frame before failing then differs from one that leaves it alone.
    Frame fast(2, 3, 0x1234), slow(2, 3, 0x1234);
    const PngOutcome fastWords = DecodePngFrame(bytes, fast, largestPixels, PngDecoder::Fastest);
    const PngOutcome slowWords = DecodePngFrame(bytes, slow, largestPixels, PngDecoder::LibpngOnly);
    EXPECT_EQ(fastWords.problem, slowWords.problem);
    EXPECT_EQ(fastWords.width, slowWords.width);
    EXPECT_EQ(fastWords.height, slowWords.height);
    EXPECT_TRUE(fast == slow) << "the device's words differ";

    RgbaPicture fastColours, slowColours;
    // One marker byte plays the part that 0x1234 plays for the frames: after a failure both
    // pictures must still agree.
    fastColours.pixels = slowColours.pixels = {7};
    const PngOutcome fastRgba = DecodePng(bytes, fastColours, largestPixels, PngDecoder::Fastest);
    const PngOutcome slowRgba =
        DecodePng(bytes, slowColours, largestPixels, PngDecoder::LibpngOnly);
    EXPECT_EQ(fastRgba.problem, slowRgba.problem);
    EXPECT_EQ(fastColours.width, slowColours.width);
    EXPECT_EQ(fastColours.height, slowColours.height);
    EXPECT_EQ(fastColours.transparent, slowColours.transparent);
    EXPECT_TRUE(fastColours.pixels == slowColours.pixels) << "the colours differ";

    const PngOutcome fastCheck = CheckPng(bytes, PngDecoder::Fastest);
    const PngOutcome slowCheck = CheckPng(bytes, PngDecoder::LibpngOnly);
    EXPECT_EQ(fastCheck.problem, slowCheck.problem);
    EXPECT_EQ(fastCheck.width, slowCheck.width);
}

// One row of the table below, turned into one test. The piece size sits outside Picture because it
// changes how the file is cut into chunks and not the pixels.
struct PlainCase {
    const char* name;
    Picture picture;
    std::size_t piece = 0;  // bytes of each IDAT chunk; 0: one chunk
};

// GoogleTest finds this by the argument's namespace and shows the name with a test's parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const PlainCase& c, std::ostream* out)
{
    *out << c.name;
}

class PlainFiles : public testing::TestWithParam<PlainCase> {};

// Checks three separate things: that the plain reader takes the file, that it agrees with libpng,
// and, for RGB, that the words match the samples the file was made from. The last would also show
// a mistake common to both readers.
TEST_P(PlainFiles, ReadThemselvesExactlyAsLibpngReadsThem)
{
    const PlainCase& c = GetParam();
    const std::vector<std::uint8_t> bytes = FileOfChunks(PlainChunks(c.picture, c.piece));
    EXPECT_TRUE(ReadAsPlain(bytes));
    ExpectAsLibpng(bytes);
    Frame frame(0, 0);
    // A failure stops the test here, as the comparisons below need a decoded frame.
    ASSERT_TRUE(DecodePngFrame(bytes, frame));
    ASSERT_EQ(frame.Width(), c.picture.width);
    ASSERT_EQ(frame.Height(), c.picture.height);
    // An opaque picture's words are each channel's upper five bits of what was written.
    if (c.picture.channels == 3) {
        // Made again from the same recipe, so these are the bytes that were put into the file.
        const std::vector<std::uint8_t> samples = Samples(c.picture);
        std::vector<std::uint16_t> written;
        // Red takes bits 0 to 4, green 5 to 9 and blue 10 to 14. Samples 255, 0 and 8 give 31 | 0
        // << 5 | 1 << 10 = 0x041F.
        for (std::size_t i = 0; i < samples.size(); i += 3)
            written.push_back(static_cast<std::uint16_t>(
                samples[i] >> 3 | (samples[i + 1] >> 3) << 5 | (samples[i + 2] >> 3) << 10));
        // Given both ends of both ranges, std::equal also fails when the number of words differs.
        EXPECT_TRUE(
            std::equal(written.begin(), written.end(), frame.Words().begin(), frame.Words().end()));
    }
}

constexpr Picture Rgb(int width, int height, int filters)
{
    return {width, height, 3, filters};
}

constexpr Picture Rgba(int width, int height, int filters)
{
    return {width, height, 4, filters};
}

// Four is enough for copied rows between fresh ones. Under the Up filter a copied row is stored as
// zeros, as it equals the row above.
constexpr Picture InRunsOfRows(Picture picture)
{
    picture.sameRows = 4;
    return picture;
}

// Many widths leave an uneven end to a row: 37 RGB pixels are 111 bytes and 33 RGBA pixels 132,
// neither a multiple of 8. Chunks of one byte split even the two-byte zlib header and the Adler-32
// between IDATs.
INSTANTIATE_TEST_SUITE_P(
    EveryFilterAndSize, PlainFiles,
    testing::Values(
        PlainCase{"RGB, no filter", Rgb(37, 23, PNG_FILTER_NONE)},
        PlainCase{"RGB, Sub", Rgb(37, 23, PNG_FILTER_SUB)},
        PlainCase{"RGB, Up", Rgb(37, 23, PNG_FILTER_UP)},
        PlainCase{"RGB, Average", Rgb(37, 23, PNG_FILTER_AVG)},
        PlainCase{"RGB, Paeth", Rgb(37, 23, PNG_FILTER_PAETH)},
        PlainCase{"RGB, libpng's choice per row", Rgb(64, 40, PNG_ALL_FILTERS)},
        PlainCase{"RGB, no filter, runs of rows the same",
                  InRunsOfRows(Rgb(37, 23, PNG_FILTER_NONE))},
        PlainCase{"RGB, Up, runs of rows the same", InRunsOfRows(Rgb(37, 23, PNG_FILTER_UP))},
        PlainCase{"RGB, Sub, runs of rows the same", InRunsOfRows(Rgb(37, 23, PNG_FILTER_SUB))},
        PlainCase{"RGBA, libpng's choice, runs of rows the same",
                  InRunsOfRows(Rgba(33, 19, PNG_ALL_FILTERS))},
        PlainCase{"RGBA, no filter", Rgba(33, 19, PNG_FILTER_NONE)},
        PlainCase{"RGBA, Sub", Rgba(33, 19, PNG_FILTER_SUB)},
        PlainCase{"RGBA, Up", Rgba(33, 19, PNG_FILTER_UP)},
        PlainCase{"RGBA, Average", Rgba(33, 19, PNG_FILTER_AVG)},
        PlainCase{"RGBA, Paeth", Rgba(33, 19, PNG_FILTER_PAETH)},
        PlainCase{"RGBA, libpng's choice per row", Rgba(50, 31, PNG_ALL_FILTERS)},
        PlainCase{"one pixel", Rgb(1, 1, PNG_ALL_FILTERS)},
        PlainCase{"one column", Rgb(1, 29, PNG_ALL_FILTERS)},
        PlainCase{"one row", Rgba(29, 1, PNG_ALL_FILTERS)},
        PlainCase{"a screen", Rgb(640, 480, PNG_ALL_FILTERS)},
        PlainCase{"nine pixels wide", Rgb(9, 5, PNG_FILTER_SUB)},
        PlainCase{"ten pixels wide", Rgb(10, 5, PNG_FILTER_UP)},
        PlainCase{"seventeen pixels wide", Rgb(17, 5, PNG_FILTER_NONE)},
        PlainCase{"IDAT chunks of 7 bytes", Rgba(21, 13, PNG_ALL_FILTERS), 7},
        PlainCase{"IDAT chunks of one byte", Rgb(5, 4, PNG_FILTER_PAETH), 1}));

// A damaged or unusual variant of a plain RGBA file, whether the plain reader still reads it.
struct Variant {
    const char* name;
    // Called inside the test, so that the checks in FilteredRows and Deflated count for the
    // variant that ran them.
    std::function<std::vector<std::uint8_t>()> make;
    // Tells which reader takes the file, not whether it is valid: sixteen bits a channel is good
    // PNG and still false here.
    bool readAsPlain;
};

void PrintTo(const Variant& v, std::ostream* out)
{
    *out << v.name;
}

// 93 bytes a filtered row, 1581 in all. Its random samples hardly compress, so in pieces of 200
// the image data spans several IDAT chunks, which WithChunkBetweenImageData relies on.
constexpr Picture kBase = Rgba(23, 17, PNG_ALL_FILTERS);

std::vector<PngChunk> BaseChunks()
{
    return PlainChunks(kBase, 200);
}

std::vector<std::uint8_t> BaseRows()
{
    return FilteredRows(BaseChunks(), InflatedSize(kBase));
}

// Compresses the changed rows afresh, so the Adler-32 fits them and nothing but the rows or the
// window is unusual.
std::vector<std::uint8_t> WithRows(const std::vector<std::uint8_t>& rows, int windowBits = 15)
{
    return FileOfChunks(WithImageData(BaseChunks(), Deflated(rows, windowBits), 200));
}

// Index 0 is IHDR, so 1 is the place right after the header.
std::vector<PngChunk> Inserted(std::vector<PngChunk> chunks, std::size_t at, PngChunk chunk)
{
    chunks.insert(chunks.begin() + static_cast<long>(at), std::move(chunk));
    return chunks;
}

// Gives the first chunk of the type, or the number of chunks when there is none; callers that use
// the index to reach a chunk must ask for a type that is there.
std::size_t IndexOf(const std::vector<PngChunk>& chunks, const std::string& type)
{
    return static_cast<std::size_t>(
        std::find_if(chunks.begin(), chunks.end(),
                     [&](const PngChunk& c) { return c.type == type; }) -
        chunks.begin());
}

std::vector<std::uint8_t> WithCrcWrongIn(const std::string& type)
{
    // The text is put in whichever type is asked for, so that "tEXt" can be found too.
    std::vector<PngChunk> chunks = Inserted(BaseChunks(), 1, {"tEXt", {'a', 0, 'b'}});
    std::vector<std::uint8_t> bytes = FileOfChunks(chunks);
    // The chunk's CRC: its start, the length, type and data.
    std::size_t at = 8;
    // A chunk takes 12 bytes besides its data: length, type and CRC of 4 each. For the tEXt chunk,
    // at becomes 8 + 12 + 13 = 33, and its CRC starts at 33 + 8 + 3 = 44.
    for (std::size_t i = 0; i < IndexOf(chunks, type); ++i)
        at += 12 + chunks[i].data.size();
    bytes[at + 8 + chunks[IndexOf(chunks, type)].data.size()] ^= 0x01;
    return bytes;
}

std::vector<std::uint8_t> WithStreamByteChanged(bool last)
{
    std::vector<std::uint8_t> stream = Deflated(BaseRows());
    // The last byte belongs to the Adler-32, so the rows still inflate and only the checksum is
    // wrong; the middle one lies in the compressed data. The change is made before the file is put
    // together, so it is not a chunk's CRC that is spoilt.
    stream[last ? stream.size() - 1 : stream.size() / 2] ^= 0x10;
    return FileOfChunks(WithImageData(BaseChunks(), stream, 200));
}

std::vector<std::uint8_t> WithStreamAppended()
{
    std::vector<std::uint8_t> stream = Deflated(BaseRows());
    // These bytes are inside the IDAT data, behind the Adler-32; WithBytesAfterEnd puts its own
    // behind the whole file instead.
    stream.insert(stream.end(), {1, 2, 3});
    return FileOfChunks(WithImageData(BaseChunks(), stream, 200));
}

std::vector<std::uint8_t> WithRowsChanged(int extraRows, int filterOfRow5 = -1)
{
    std::vector<std::uint8_t> rows = BaseRows();
    // 1581 / 17 = 93, the filter byte included, so rows are removed and added whole.
    const std::size_t rowBytes = rows.size() / kBase.height;
    if (extraRows < 0)
        rows.resize(rows.size() - rowBytes);
    if (extraRows > 0)
        rows.insert(rows.end(), rows.begin(), rows.begin() + static_cast<long>(rowBytes));
    // Each row starts with its filter byte, here at 5 * 93 = 465. PNG has types 0 to 4, so 5 is
    // the first it lacks; the default of -1 leaves the byte alone.
    if (filterOfRow5 >= 0)
        rows[5 * rowBytes] = static_cast<std::uint8_t>(filterOfRow5);
    return WithRows(rows);
}

std::vector<std::uint8_t> WithHeaderByte(std::size_t at, std::uint8_t value)
{
    std::vector<PngChunk> chunks = BaseChunks();
    // Chunk 0 is IHDR, whose 13 bytes end with the filter method at 11 and the interlace method at
    // 12. The rows themselves stay as they were.
    chunks[0].data[at] = value;
    return FileOfChunks(chunks);
}

std::vector<std::uint8_t> WithChunk(const char* type, std::vector<std::uint8_t> data,
                                    bool afterImageData = false)
{
    std::vector<PngChunk> chunks = BaseChunks();
    return FileOfChunks(
        Inserted(chunks, afterImageData ? IndexOf(chunks, "IEND") : 1, {type, std::move(data)}));
}

// The text goes in right after the first IDAT and so before the second. PNG wants its IDAT chunks
// to follow one another without a break.
std::vector<std::uint8_t> WithChunkBetweenImageData()
{
    std::vector<PngChunk> chunks = BaseChunks();
    return FileOfChunks(Inserted(chunks, IndexOf(chunks, "IDAT") + 1, {"tEXt", {'a', 0, 'b'}}));
}

std::vector<std::uint8_t> WithEmptyImageDataAround()
{
    std::vector<PngChunk> chunks = BaseChunks();
    // IEND is looked up again afterwards, because this insertion moves it by one. An empty IDAT
    // adds nothing to the joined stream.
    chunks = Inserted(chunks, IndexOf(chunks, "IDAT"), {"IDAT", {}});
    return FileOfChunks(Inserted(chunks, IndexOf(chunks, "IEND"), {"IDAT", {}}));
}

std::vector<std::uint8_t> Cut(std::size_t keep)
{
    std::vector<std::uint8_t> bytes = FileOfChunks(BaseChunks());
    // 0 means all but the last 12 bytes, which are the whole of an IEND without data. Keeping 120
    // ends inside the first IDAT, whose data starts at 8 + 25 + 8 = 41 and is 200 long.
    bytes.resize(keep ? keep : bytes.size() - 12);
    return bytes;
}

std::vector<std::uint8_t> WithBytesAfterEnd()
{
    std::vector<std::uint8_t> bytes = FileOfChunks(BaseChunks());
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    return bytes;
}

std::vector<std::uint8_t> WithEndCarryingData()
{
    std::vector<PngChunk> chunks = BaseChunks();
    // PNG defines IEND as having no data.
    chunks.back().data = {1};
    return FileOfChunks(chunks);
}

std::vector<std::uint8_t> RgbWithTransparentColour()
{
    std::vector<PngChunk> chunks = PlainChunks(Rgb(23, 17, PNG_ALL_FILTERS), 200);
    // Three 16-bit samples, so pixels of red 0x10, green 0x80 and blue 0xC0 become transparent.
    // The chunk therefore changes what is shown, though the rows stay plain RGB.
    return FileOfChunks(Inserted(chunks, 1, {"tRNS", {0, 0x10, 0, 0x80, 0, 0xC0}}));
}

std::vector<std::uint8_t> RgbWithPalette()
{
    std::vector<PngChunk> chunks = PlainChunks(Rgb(23, 17, PNG_ALL_FILTERS), 200);
    // Two entries of three bytes. In an RGB file a palette is a mere suggestion and the pixels do
    // not use it, yet the plain reader is expected to decline the file.
    return FileOfChunks(Inserted(chunks, 1, {"PLTE", {1, 2, 3, 4, 5, 6}}));
}

std::vector<std::uint8_t> SixteenBits()
{
    Picture deep = Rgb(11, 7, PNG_ALL_FILTERS);
    deep.depth = 16;
    return FileOfChunks(PlainChunks(deep));
}

class Variants : public testing::TestWithParam<Variant> {};

// Who read the file and what came out are checked apart, so a declined variant must still give the
// outcome libpng gives on its own.
TEST_P(Variants, GiveLibpngsOutcomeAndPixels)
{
    const Variant& v = GetParam();
    const std::vector<std::uint8_t> bytes = v.make();
    EXPECT_EQ(ReadAsPlain(bytes), v.readAsPlain);
    ExpectAsLibpng(bytes);
}

// The case of a chunk type's first letter decides much here: a capital, as in CRIT, marks a chunk
// a reader must understand, a small one, as in prVt, a chunk it may pass over.
INSTANTIATE_TEST_SUITE_P(
    OfAPlainFile, Variants,
    testing::Values(
        Variant{"as written", [] { return FileOfChunks(BaseChunks()); }, true},
        Variant{"cut inside the image data", [] { return Cut(120); }, false},
        Variant{"without its end chunk", [] { return Cut(0); }, false},
        Variant{"only the signature", [] { return Cut(8); }, false},
        Variant{"a wrong CRC in the header", [] { return WithCrcWrongIn("IHDR"); }, false},
        Variant{"a wrong CRC in the image data", [] { return WithCrcWrongIn("IDAT"); }, false},
        Variant{"a wrong CRC in a text", [] { return WithCrcWrongIn("tEXt"); }, false},
        Variant{"a wrong CRC in the end", [] { return WithCrcWrongIn("IEND"); }, false},
        Variant{"a wrong Adler-32", [] { return WithStreamByteChanged(true); }, false},
        Variant{"a damaged zlib stream", [] { return WithStreamByteChanged(false); }, false},
        Variant{"bytes after the zlib stream", WithStreamAppended, false},
        Variant{"a row missing", [] { return WithRowsChanged(-1); }, false},
        Variant{"a row too many", [] { return WithRowsChanged(1); }, false},
        Variant{"a filter PNG does not have", [] { return WithRowsChanged(0, 5); }, false},
        Variant{"a narrow zlib window", [] { return WithRows(BaseRows(), 9); }, false},
        Variant{"marked interlaced", [] { return WithHeaderByte(12, 1); }, false},
        Variant{"an unknown filter method", [] { return WithHeaderByte(11, 1); }, false},
        Variant{"sixteen bits a channel", SixteenBits, false},
        Variant{"a transparent colour", RgbWithTransparentColour, false},
        Variant{"a suggested palette", RgbWithPalette, false},
        Variant{"an unknown critical chunk", [] { return WithChunk("CRIT", {1}); }, false},
        Variant{"a chunk type that is no word", [] { return WithChunk("a1cd", {1}); }, false},
        Variant{"a text between image data", WithChunkBetweenImageData, false},
        Variant{"bytes after the end", WithBytesAfterEnd, false},
        Variant{"an end chunk with data", WithEndCarryingData, false},
        Variant{"gamma",
                [] {
                    // 0x000186A0 is 100000, PNG's way of writing a gamma of 1.
                    return WithChunk("gAMA", {0, 1, 0x86, 0xA0});
                },
                true},
        Variant{"significant bits",
                [] {
                    // One byte for each of the four channels of RGBA.
                    return WithChunk("sBIT", {5, 5, 5, 5});
                },
                true},
        Variant{"sRGB", [] { return WithChunk("sRGB", {0}); }, true},
        Variant{"an unknown private chunk",
                [] {
                    return WithChunk("prVt", {1, 2});
                },
                true},
        Variant{"a text after the image data",
                [] {
                    // With true the text lands just before IEND, so the run of IDAT chunks stays
                    // whole, unlike in WithChunkBetweenImageData.
                    return WithChunk("tEXt", {'k', 0, 'v'}, true);
                },
                true},
        Variant{"empty image data chunks around", WithEmptyImageDataAround, true}));

TEST(PlainFileLimits, APictureLargerThanAskedForIsTooLargeAsBefore)
{
    const std::vector<std::uint8_t> bytes = FileOfChunks(BaseChunks());
    // 23 * 17 = 391 pixels against a limit of 390, one too many.
    ExpectAsLibpng(bytes, static_cast<std::uint64_t>(kBase.width) * kBase.height - 1);
    Frame frame(0, 0);
    const PngOutcome outcome =
        DecodePngFrame(bytes, frame, static_cast<std::uint64_t>(kBase.width) * kBase.height - 1);
    EXPECT_EQ(outcome.problem, PngProblem::TooLarge);
    EXPECT_EQ(outcome.width, kBase.width);
}

// The largest this process has been, in bytes.
std::int64_t PeakMemory()
{
    // ru_maxrss counts KiB on Linux, hence the 1024. It is a high-water mark that does not fall
    // when memory is given back, so a caller compares it before and after.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return std::int64_t(usage.ru_maxrss) * 1024;
}

// A text chunk that claims 1.5 GiB in a file of a few dozen bytes: libpng makes room for a
// chunk (and clears it) before it reads it, so each reading would take all of that.
TEST(DamagedFiles, AChunkLongerThanTheFileCostsNoMemoryOfThatSize)
{
    // The signature and IHDR, 33 bytes; with the 11 below the file has 44.
    std::vector<std::uint8_t> bytes = FileOfChunks({BaseChunks().front()});
    const std::uint8_t claim[] = {0x60, 0, 0, 0, 't', 'E', 'X', 't', 'k', 0, 'v'};
    bytes.insert(bytes.end(), std::begin(claim), std::end(claim));
    const std::int64_t before = PeakMemory();
    // Both decoders are tried, since refusing the claimed length must not depend on which one is
    // asked for.
    for (const PngDecoder decoder : {PngDecoder::Fastest, PngDecoder::LibpngOnly}) {
        Frame frame(0, 0);
        EXPECT_EQ(DecodePngFrame(bytes, frame, kLargestPngPixels, decoder).problem,
                  PngProblem::Damaged);
        RgbaPicture picture;
        EXPECT_EQ(DecodePng(bytes, picture, kLargestPngPixels, decoder).problem,
                  PngProblem::Damaged);
        EXPECT_EQ(CheckPng(bytes, decoder).problem, PngProblem::Damaged);
    }
    // The limit is 256 MiB, far above what six small readings need and far below the 1536 MiB that
    // a single believed claim would take.
    EXPECT_LT(PeakMemory() - before, std::int64_t(256) << 20);
}

}  // namespace
}  // namespace ravik
