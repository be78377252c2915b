// SPDX-License-Identifier: Apache-2.0
#include "PngFile.h"

#include "PlainPng.h"
#include "PngStrips.h"
#include "Translate.h"

#include <png.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace ravik {

bool EncodePng(const Frame& picture, const PngContent& content, std::vector<std::uint8_t>& bytes,
               std::string& error)
{
    return EncodePngInStrips(picture, content, content.quick ? kQuickPng : kKeptPng, bytes, error);
}

namespace {

// The file's bytes, handed to libpng as it asks for them.
struct ReadSource {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

// The most libpng may take at once beyond the file's own size: its rows (8 MB at its widest
// picture) and what a compressed text chunk holds (8 MB at most) need no more. libpng makes
// room for a chunk, and clears it, before reading it, so without a bound a few bytes claiming
// a chunk of 2 GB would take 2 GB; refused, libpng finds the chunk cut short as before.
constexpr std::size_t kLibpngRoomBeyondFile = std::size_t(32) << 20;

png_voidp AllocateForLibpng(png_structp png, png_alloc_size_t size)
{
    const auto* source = static_cast<const ReadSource*>(png_get_mem_ptr(png));
    if (source && size > source->bytes.size() + kLibpngRoomBeyondFile)
        return nullptr;
    return std::malloc(size);
}

void FreeForLibpng(png_structp, png_voidp memory)
{
    std::free(memory);
}

void ReadBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
    if (length > source->bytes.size() - source->offset)
        png_error(png, "cut short");
    std::memcpy(data, source->bytes.data() + source->offset, length);
    source->offset += length;
}

// libpng's own handlers would print "libpng error: ..." on standard error: an error ends the
// read, and the caller says in one line of its own that the file is damaged; a warning is about
// something that does not change the pixels (an ancillary chunk dropped), as for the toolkit.
[[noreturn]] void RefuseRead(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp)
{
}

// The read struct and its info, freed on every way out.
class PngReader {
public:
    explicit PngReader(ReadSource& source)
        : png_(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, RefuseRead, IgnoreWarning,
                                        &source, AllocateForLibpng, FreeForLibpng)),
          info_(png_ ? png_create_info_struct(png_) : nullptr)
    {
        if (png_)
            png_set_read_fn(png_, &source, ReadBytes);
    }
    ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool Created() const { return png_ && info_; }
    png_structp Png() const { return png_; }
    png_infop Info() const { return info_; }

private:
    png_structp png_;
    png_infop info_;
};

// The rows as libpng hands them over once every file comes to RGB or RGBA: palettes, grey and
// transparent colours expanded, 8 or 16 bits a channel (16 most significant byte first).
struct RowLayout {
    int width = 0;
    int height = 0;
    int channels = 0;   // 3 or 4
    bool deep = false;  // 16 bits a channel
    bool interlaced = false;
    std::size_t rowBytes = 0;
};

// Everything that may longjmp lives in these two, with only plain data of their own, so no
// destructor is skipped when libpng refuses the file.
bool ReadLayout(png_structp png, png_infop info, RowLayout& layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    layout.width = static_cast<int>(png_get_image_width(png, info));
    layout.height = static_cast<int>(png_get_image_height(png, info));
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    layout.interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    layout.channels = png_get_channels(png, info);
    layout.deep = png_get_bit_depth(png, info) == 16;
    layout.rowBytes = png_get_rowbytes(png, info);
    return layout.channels == 3 || layout.channels == 4;
}

using RowConverter = void (*)(const png_byte* row, int width, void* out);

// Non-interlaced rows one at a time through one row buffer into the converter; interlaced ones
// into `image` (rowBytes each, `rows` pointing at them) and converted afterwards by the caller.
// The end of the file is read too: a file cut short after its image data is damaged as well.
bool ReadRows(png_structp png, const RowLayout& layout, png_byte* row, png_bytep* rows,
              RowConverter convert, std::uint8_t* out, std::size_t outRowBytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (layout.interlaced) {
        png_read_image(png, rows);
    } else {
        for (int y = 0; y < layout.height; ++y) {
            png_read_row(png, row, nullptr);
            convert(row, layout.width, out + static_cast<std::size_t>(y) * outRowBytes);
        }
    }
    png_read_end(png, nullptr);
    return true;
}

// The toolkit's rounding, so that colours come out as the window shows the same file.
// x * a / 255, rounded.
constexpr unsigned Times255th(unsigned x, unsigned a)
{
    const unsigned t = x * a;
    return (t + (t >> 8) + 0x80u) >> 8;
}

// x * a / 65535, rounded.
constexpr unsigned Times65535th(unsigned x, unsigned a)
{
    const unsigned t = x * a;
    return (t + (t >> 16) + 0x8000u) >> 16;
}

// A 16-bit channel as 8 bits: x / 257, rounded.
constexpr unsigned Narrowed(unsigned x)
{
    const unsigned t = x + 0x80u;
    return (t - (t >> 8)) >> 8;
}

// An 8-bit channel with its alpha over white: premultiplied, then white where it lets through.
constexpr unsigned OverWhite8(unsigned c, unsigned a)
{
    return Times255th(c, a) + (255u - a);
}

// The same for 16 bits a channel: premultiplied in 16 bits (an opaque colour untouched), then
// narrowed and laid over white in 8 bits.
constexpr unsigned OverWhite16(unsigned c, unsigned a)
{
    if (a == 0xFFFFu)
        return Narrowed(c);
    return Narrowed(Times65535th(c, a)) + Times255th(255u, 255u - Narrowed(a));
}

unsigned Sample16(const png_byte* p)
{
    return static_cast<unsigned>(p[0]) << 8 | p[1];
}

// Pixel x of a row as 8-bit red, green and blue over white, packed 0xFFRRGGBB.
template <int Channels, bool Deep>
std::uint32_t OpaqueAt(const png_byte* row, int x)
{
    constexpr int kBytes = Deep ? 2 : 1;
    const png_byte* p = row + static_cast<std::ptrdiff_t>(x) * Channels * kBytes;
    unsigned rgb[3];
    for (int c = 0; c < 3; ++c) {
        if constexpr (Deep) {
            const unsigned value = Sample16(p + 2 * c);
            rgb[c] = Channels == 4 ? OverWhite16(value, Sample16(p + 6)) : Narrowed(value);
        } else {
            rgb[c] = Channels == 4 ? OverWhite8(p[c], p[3]) : p[c];
        }
    }
    return 0xFF000000u | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
}

std::uint16_t WordOf(std::uint32_t rgb)
{
    return ColorToDevice((rgb >> 16 & 0xFFu) | (rgb & 0xFF00u) | (rgb & 0xFFu) << 16);
}

#if defined(__x86_64__)
// Four RGB pixels (twelve bytes) as the device's words in the four 32-bit lanes of `pixels`,
// spread there one a lane, red lowest.
__attribute__((target("ssse3"))) inline __m128i WordsInLanes(__m128i pixels)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i v = _mm_shuffle_epi8(pixels, spread);
    const __m128i red = _mm_srli_epi32(_mm_and_si128(v, _mm_set1_epi32(0xF8)), 3);
    const __m128i green = _mm_srli_epi32(_mm_and_si128(v, _mm_set1_epi32(0xF800)), 6);
    const __m128i blue = _mm_srli_epi32(_mm_and_si128(v, _mm_set1_epi32(0xF80000)), 9);
    return _mm_or_si128(_mm_or_si128(red, green), blue);
}

// Eight pixels a step, as long as both sixteen-byte reads stay within the row; returns how many
// pixels are done.
__attribute__((target("ssse3"))) int RgbToWordsSsse3(const png_byte* row, int width,
                                                     std::uint16_t* words)
{
    int x = 0;
    for (; 3 * x + 28 <= 3 * width; x += 8) {
        const png_byte* p = row + 3 * x;
        const __m128i first = WordsInLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        const __m128i second =
            WordsInLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(words + x), _mm_packs_epi32(first, second));
    }
    return x;
}
#endif

// As many pixels from the start of the row as the processor's vector instructions convert at
// once; the rest are left to the plain loop.
int RgbToWordsAtOnce([[maybe_unused]] const png_byte* row, [[maybe_unused]] int width,
                     [[maybe_unused]] std::uint16_t* words)
{
#if defined(__x86_64__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
        return RgbToWordsSsse3(row, width, words);
#endif
    return 0;
}

template <int Channels, bool Deep>
void ToWords(const png_byte* row, int width, void* out)
{
    auto* words = static_cast<std::uint16_t*>(out);
    if constexpr (Channels == 3 && !Deep) {
        // Most files, and the one that matters for speed: each channel's upper five bits.
        for (int x = RgbToWordsAtOnce(row, width, words); x < width; ++x) {
            const png_byte* p = row + 3 * x;
            words[x] =
                static_cast<std::uint16_t>((p[0] >> 3) | (p[1] >> 3) << 5 | (p[2] >> 3) << 10);
        }
    } else {
        for (int x = 0; x < width; ++x)
            words[x] = WordOf(OpaqueAt<Channels, Deep>(row, x));
    }
}

// 8 bits a channel keep their alpha as it is; 16 bits come laid over white.
template <int Channels, bool Deep>
void ToRgba(const png_byte* row, int width, void* out)
{
    auto* pixels = static_cast<std::uint32_t*>(out);
    for (int x = 0; x < width; ++x) {
        if constexpr (Channels == 4 && !Deep) {
            const png_byte* p = row + 4 * x;
            pixels[x] = static_cast<std::uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
        } else {
            pixels[x] = OpaqueAt<Channels, Deep>(row, x);
        }
    }
}

template <template <int, bool> class Pick>
RowConverter ConverterFor(const RowLayout& layout)
{
    if (layout.channels == 4)
        return layout.deep ? Pick<4, true>::kConvert : Pick<4, false>::kConvert;
    return layout.deep ? Pick<3, true>::kConvert : Pick<3, false>::kConvert;
}

template <int Channels, bool Deep>
struct WordsConverter {
    static constexpr RowConverter kConvert = ToWords<Channels, Deep>;
};

template <int Channels, bool Deep>
struct RgbaConverter {
    static constexpr RowConverter kConvert = ToRgba<Channels, Deep>;
};

RowLayout PlainLayout(const PlainPng& plain)
{
    RowLayout layout;
    layout.width = plain.width;
    layout.height = plain.height;
    layout.channels = plain.channels;
    layout.rowBytes = plain.RowBytes();
    return layout;
}

// What DecodeInto fills: a frame's words or a picture's pixels, behind one pointer.
struct FrameTarget {
    Frame frame;
    void* Data() { return frame.Words().data(); }
};

// A plain file's rows into their target, through a buffer of their own.
template <typename Target, typename Make>
bool DecodePlainInto(const PlainPng& plain, RowConverter (*pickConverter)(const RowLayout&),
                     std::size_t pixelBytes, Make make, Target& target)
{
    const RowLayout layout = PlainLayout(plain);
    Target decoded = make(layout);
    if (!ReadPlainPngRows(plain, pickConverter(layout),
                          reinterpret_cast<std::uint8_t*>(decoded.Data()),
                          static_cast<std::size_t>(layout.width) * pixelBytes))
        return false;
    target = std::move(decoded);
    return true;
}

// Into a frame, the image data is inflated into the frame's own memory, and each row's words
// take the place of the rows before it: no memory is written but the frame's.
template <typename Make>
bool DecodePlainInto(const PlainPng& plain, RowConverter (*pickConverter)(const RowLayout&),
                     std::size_t pixelBytes, Make, FrameTarget& target)
{
    Frame::WordStore store((plain.InflatedBytes() + 1) / sizeof(std::uint16_t));
    const std::span<std::uint8_t> workspace(reinterpret_cast<std::uint8_t*>(store.data()),
                                            plain.InflatedBytes());
    if (!ReadPlainPngRowsWithin(plain, workspace, pickConverter(PlainLayout(plain)),
                                workspace.data(),
                                static_cast<std::size_t>(plain.width) * pixelBytes))
        return false;
    target.frame = Frame(plain.width, plain.height, std::move(store));
    return true;
}

// A plain file (PlainPng.h) decoded whole, with its size, when it is one and decodes without a
// fault; nothing leaves `target` alone for libpng to fill.
template <typename Target, typename Make>
std::optional<PngOutcome> DecodePlain(std::span<const std::uint8_t> bytes,
                                      std::uint64_t largestPixels,
                                      RowConverter (*pickConverter)(const RowLayout&),
                                      std::size_t pixelBytes, Make make, Target& target)
{
    const std::optional<PlainPng> plain = PlainPngChunks(bytes);
    if (!plain ||
        static_cast<std::uint64_t>(plain->width) * static_cast<std::uint64_t>(plain->height) >
            largestPixels ||
        !DecodePlainInto(*plain, pickConverter, pixelBytes, make, target))
        return std::nullopt;
    return PngOutcome{PngProblem::None, plain->width, plain->height};
}

// Decodes into what `Target` holds: made by `make` once the size is known (so nothing is
// allocated for a file whose header is already wrong), filled row by row through `convert`.
template <typename Target, typename Make>
PngOutcome DecodeInto(std::span<const std::uint8_t> bytes, std::uint64_t largestPixels,
                      RowConverter (*pickConverter)(const RowLayout&), std::size_t pixelBytes,
                      Make make, Target& target, PngDecoder decoder)
{
    if (!HasPngSignature(bytes))
        return {PngProblem::NotPng};
    if (decoder == PngDecoder::Fastest) {
        if (const std::optional<PngOutcome> plain =
                DecodePlain(bytes, largestPixels, pickConverter, pixelBytes, make, target))
            return *plain;
    }
    ReadSource source{bytes};
    PngReader reader(source);
    if (!reader.Created())
        return {PngProblem::TooLarge};
    RowLayout layout;
    if (!ReadLayout(reader.Png(), reader.Info(), layout))
        return {PngProblem::Damaged, layout.width, layout.height};
    const PngOutcome sized{PngProblem::None, layout.width, layout.height};
    if (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(layout.height) >
        largestPixels)
        return {PngProblem::TooLarge, layout.width, layout.height};
    Target decoded = make(layout);
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(decoded.Data());
    const std::size_t outRowBytes = static_cast<std::size_t>(layout.width) * pixelBytes;
    const RowConverter convert = pickConverter(layout);
    std::vector<png_byte> image(layout.rowBytes *
                                (layout.interlaced ? static_cast<std::size_t>(layout.height) : 1));
    std::vector<png_bytep> rows;
    if (layout.interlaced)
        for (int y = 0; y < layout.height; ++y)
            rows.push_back(image.data() + static_cast<std::size_t>(y) * layout.rowBytes);
    if (!ReadRows(reader.Png(), layout, image.data(), rows.data(), convert, out, outRowBytes))
        return {PngProblem::Damaged, layout.width, layout.height};
    if (layout.interlaced)
        for (int y = 0; y < layout.height; ++y)
            convert(rows[static_cast<std::size_t>(y)], layout.width,
                    out + static_cast<std::size_t>(y) * outRowBytes);
    target = std::move(decoded);
    return sized;
}

struct RgbaTarget {
    RgbaPicture picture;
    void* Data() { return picture.pixels.data(); }
};

// Somewhere for rows nobody keeps.
struct NoTarget {
    std::uint64_t row[1] = {};
    void* Data() { return row; }
};

void Discard(const png_byte*, int, void*)
{
}

RowConverter DiscardRows(const RowLayout&)
{
    return Discard;
}

}  // namespace

bool HasPngSignature(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= sizeof kSignature &&
           std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

PngOutcome CheckPng(std::span<const std::uint8_t> bytes, PngDecoder decoder)
{
    NoTarget target;
    return DecodeInto(
        bytes, std::numeric_limits<std::uint64_t>::max(), DiscardRows, 0,
        [](const RowLayout&) { return NoTarget{}; }, target, decoder);
}

PngOutcome PngSize(std::span<const std::uint8_t> bytes)
{
    // The signature, then the header chunk: its length, "IHDR", width and height.
    constexpr std::size_t kSizeEnd = 24;
    const auto u32 = [&bytes](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    if (!HasPngSignature(bytes) || bytes.size() < kSizeEnd ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return {PngProblem::NotPng};
    const std::uint32_t width = u32(16);
    const std::uint32_t height = u32(20);
    constexpr std::uint32_t kLargest = PNG_UINT_31_MAX;
    if (width == 0 || height == 0 || width > kLargest || height > kLargest)
        return {PngProblem::Damaged};
    return {PngProblem::None, static_cast<int>(width), static_cast<int>(height)};
}

std::uint32_t OverWhite(std::uint32_t rgba)
{
    const unsigned a = rgba >> 24;
    const auto channel = [&](int shift) { return OverWhite8(rgba >> shift & 0xFFu, a) << shift; };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

PngOutcome DecodePngFrame(std::span<const std::uint8_t> bytes, Frame& frame,
                          std::uint64_t largestPixels, PngDecoder decoder)
{
    FrameTarget target{Frame(0, 0)};
    const PngOutcome outcome = DecodeInto(
        bytes, largestPixels, ConverterFor<WordsConverter>, sizeof(std::uint16_t),
        [](const RowLayout& layout) {
            return FrameTarget{Frame(layout.width, layout.height, UnsetWords{})};
        },
        target, decoder);
    if (outcome)
        frame = std::move(target.frame);
    return outcome;
}

PngOutcome DecodePng(std::span<const std::uint8_t> bytes, RgbaPicture& picture,
                     std::uint64_t largestPixels, PngDecoder decoder)
{
    RgbaTarget target;
    const PngOutcome outcome = DecodeInto(
        bytes, largestPixels, ConverterFor<RgbaConverter>, sizeof(std::uint32_t),
        [](const RowLayout& layout) {
            RgbaTarget made;
            made.picture.width = layout.width;
            made.picture.height = layout.height;
            made.picture.transparent = layout.channels == 4 && !layout.deep;
            made.picture.pixels.resize(static_cast<std::size_t>(layout.width) * layout.height);
            return made;
        },
        target, decoder);
    if (outcome)
        picture = std::move(target.picture);
    return outcome;
}

}  // namespace ravik
