// SPDX-License-Identifier: Apache-2.0
#include "BitmapFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

namespace ravik {
namespace {

// Writes pictures as bottom-up 24-bit bitmaps, and reads 24- and 32-bit ones back into colour
// values that hold red in the low byte. Both EncodeBitmap24 forms start from a zeroed buffer with
// its header in place and fill the rows there. Bitmap24Layout yields the same header and rows in
// pieces, for a caller that puts each group at RowsAt. DecodeBitmap settles header, masks and data
// size before it reads a pixel. The byte helpers here check no bounds, so their callers must
// establish the length first.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

std::uint32_t Get16(std::span<const std::uint8_t> in, std::size_t at)
{
    return in[at] | in[at + 1] << 8;
}

// Get16 returns an unsigned value, so moving the upper half up by 16 cannot run into a sign bit.
std::uint32_t Get32(std::span<const std::uint8_t> in, std::size_t at)
{
    return Get16(in, at) | Get16(in, at + 2) << 16;
}

std::size_t RowStride(int width, int bytesPerPixel)
{
    // Rounds up to the next multiple of 4: 5 pixels of 3 bytes are 15, plus 3 is 18, and clearing
    // the low two bits gives 16. A row of 1920 bytes stays 1920.
    return (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
}

// The header of a 24-bit bitmap.
std::vector<std::uint8_t> Bitmap24Header(int width, int height)
{
    const std::size_t imageBytes = RowStride(width, 3) * static_cast<std::size_t>(height);
    // Fields not set below stay zero. That includes the compression field at 30, where zero means
    // uncompressed, as DecodeBitmap and IsPlainBitmap24 expect.
    std::vector<std::uint8_t> out(kBitmapHeaderBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(kBitmapHeaderBytes + imageBytes));
    Put32(out, 10, kBitmapHeaderBytes);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<std::uint32_t>(width));
    // A positive height declares the bottom row first, which is the order the encoders place rows
    // in; a negative one would turn the picture over.
    Put32(out, 22, static_cast<std::uint32_t>(height));
    Put16(out, 26, 1);
    Put16(out, 28, 24);
    Put32(out, 34, static_cast<std::uint32_t>(imageBytes));
    return out;
}

// The header and room for the rows, zeros (the rows' padding stays so).
std::vector<std::uint8_t> EmptyBitmap24(int width, int height)
{
    std::vector<std::uint8_t> out = Bitmap24Header(width, height);
    out.resize(kBitmapHeaderBytes + RowStride(width, 3) * static_cast<std::size_t>(height), 0);
    return out;
}

// Each 5-bit channel widened to 8 bits as DeviceToColor widens it.
constexpr std::array<std::uint8_t, 32> WidenedChannels()
{
    std::array<std::uint8_t, 32> widened{};
    // A word below 32 fills only the lowest channel, so the low byte of its colour is that channel
    // widened. EncodeWords uses the one table for all three channels.
    for (std::uint32_t v = 0; v < widened.size(); ++v)
        widened[v] = static_cast<std::uint8_t>(DeviceToColor(static_cast<std::uint16_t>(v)));
    return widened;
}

// One row of device words as blue, green, red bytes, each pixel `scale` times.
void EncodeWords(std::span<const std::uint16_t> words, int scale, std::uint8_t* p)
{
    // Built at compile time, so a pixel costs three lookups. The function writes 3 * scale bytes
    // for each word and leaves the row's padding to its caller.
    static constexpr std::array<std::uint8_t, 32> kWidened = WidenedChannels();
    if (scale == 1) {
        for (const std::uint16_t word : words) {
            *p++ = kWidened[(word >> 10) & 31u];  // blue
            *p++ = kWidened[(word >> 5) & 31u];   // green
            *p++ = kWidened[word & 31u];          // red
        }
        return;
    }
    for (const std::uint16_t word : words) {
        const std::uint8_t blue = kWidened[(word >> 10) & 31u];
        const std::uint8_t green = kWidened[(word >> 5) & 31u];
        const std::uint8_t red = kWidened[word & 31u];
        for (int i = 0; i < scale; ++i) {
            *p++ = blue;
            *p++ = green;
            *p++ = red;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeBitmap24(int width, int height, const RowReader& readRow)
{
    std::vector<std::uint8_t> out = EmptyBitmap24(width, height);
    const std::size_t stride = RowStride(width, 3);
    // One buffer serves every row, so readRow has to set each pixel: any it skips keeps the colour
    // of the row before.
    std::vector<Colour> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        readRow(y, row);
        // Row 0 goes last in the file. In a 640 x 480 picture it begins at 54 + 1920 * 479 =
        // 919,734, and row 479 at 54.
        std::uint8_t* p = out.data() + kBitmapHeaderBytes + stride * (height - 1 - y);
        for (Colour c : row) {
            *p++ = static_cast<std::uint8_t>(c >> 16);  // blue
            *p++ = static_cast<std::uint8_t>(c >> 8);   // green
            *p++ = static_cast<std::uint8_t>(c);        // red
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodeBitmap24(const Frame& picture)
{
    const int width = picture.Width();
    const int height = picture.Height();
    std::vector<std::uint8_t> out = EmptyBitmap24(width, height);
    const std::size_t stride = RowStride(width, 3);
    for (int y = 0; y < height; ++y)
        EncodeWords(picture.Row(y), 1, out.data() + kBitmapHeaderBytes + stride * (height - 1 - y));
    return out;
}

// stride_ is computed from the width already scaled, which relies on width_ being declared before
// it. A picture 3 wide at scale 2 has rows of 18 bytes, padded to 20.
Bitmap24Layout::Bitmap24Layout(int width, int height, int scale)
    : width_(width * scale), height_(height * scale), scale_(scale), stride_(RowStride(width_, 3))
{
}

std::vector<std::uint8_t> Bitmap24Layout::Header() const
{
    return Bitmap24Header(width_, height_);
}

std::size_t Bitmap24Layout::FileBytes() const
{
    return kBitmapHeaderBytes + stride_ * static_cast<std::size_t>(height_);
}

std::size_t Bitmap24Layout::RowsAt(int y) const
{
    // Bottom row first: the last of the scaled rows lies lowest in the file.
    const int lastFileRow = (y + 1) * scale_ - 1;
    // With 2 picture rows at scale 3 the file has 6 rows. Row 0 ends at file row 2, so its group
    // begins 3 strides after the header; row 1 ends at file row 5 and begins right at the header's
    // end.
    return kBitmapHeaderBytes + stride_ * static_cast<std::size_t>(height_ - 1 - lastFileRow);
}

void Bitmap24Layout::EncodeRows(std::span<const std::uint16_t> words,
                                std::span<std::uint8_t> out) const
{
    // The padding is cleared on each call because `out` may still hold an earlier row's bytes.
    // `words` must be exactly the picture's width, or the cleared range would not match the row's
    // end.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(words.size()) * 3 * scale_,
              out.begin() + static_cast<std::ptrdiff_t>(stride_), std::uint8_t{0});
    EncodeWords(words, scale_, out.data());
    // The scaled file rows are identical, so the first is encoded once and copied, padding
    // included.
    for (int i = 1; i < scale_; ++i)
        std::copy_n(out.begin(), stride_, out.begin() + static_cast<std::ptrdiff_t>(stride_) * i);
}

namespace {

constexpr std::uint32_t kNoCompression = 0;  // BI_RGB
constexpr std::uint32_t kBitFields = 3;      // BI_BITFIELDS: the channels' masks are given
// Where the red, green and blue masks of a BI_BITFIELDS file are: right after a 40-byte
// information header, or at the same place inside a longer one.
constexpr std::size_t kMasksAt = 14 + 40;
constexpr std::size_t kMasksEnd = kMasksAt + 12;

// One colour channel of a 32-bit pixel: a run of adjacent bits, widened to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // Wider channels lose their low bits, so 10-bit 1023 becomes 255. Narrower ones are stretched
    // so that full stays full: 16 of 31 gives (4080 + 15) / 31 = 132. The result never exceeds
    // 255. A channel of no bits would divide by zero, which ChannelOf rules out.
    std::uint32_t Value(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8)
            return v >> (bits - 8);
        return (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);  // rounded
    }
};

// A channel from its mask; nothing when the mask is empty or has gaps.
std::optional<Channel> ChannelOf(std::uint32_t mask)
{
    if (mask == 0)
        return std::nullopt;
    Channel c;
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    c.bits = std::popcount(mask);
    // The mask must be used up once its run is shifted out: 0xF0F has 8 bits from bit 0, but 0xF0F
    // >> 8 leaves 0xF, so it is refused. The test against 32 comes first because shifting a 32-bit
    // value by 32 is undefined, as 0xFF000000 would require.
    if (c.shift + c.bits < 32 && (mask >> (c.shift + c.bits)) != 0)
        return std::nullopt;  // not one run of bits
    return c;
}

struct Channels {
    Channel red, green, blue;
};

// The channels of a 32-bit pixel: blue, green, red, unused from the low byte up, unless
// BI_BITFIELDS gives masks. Masks with gaps, empty or overlapping ones are refused.
std::optional<Channels> ChannelsOf(std::span<const std::uint8_t> file, std::uint32_t compression)
{
    if (compression == kNoCompression)
        return Channels{{0x00FF0000, 16, 8}, {0x0000FF00, 8, 8}, {0x000000FF, 0, 8}};
    // The masks end at byte 66, beyond the 54 bytes DecodeBitmap has checked for.
    if (file.size() < kMasksEnd)
        return std::nullopt;
    const std::uint32_t r = Get32(file, kMasksAt);
    const std::uint32_t g = Get32(file, kMasksAt + 4);
    const std::uint32_t b = Get32(file, kMasksAt + 8);
    const auto red = ChannelOf(r), green = ChannelOf(g), blue = ChannelOf(b);
    if (!red || !green || !blue || (r & g) != 0 || (r & b) != 0 || (g & b) != 0)
        return std::nullopt;
    return Channels{*red, *green, *blue};
}

}  // namespace

// Each refusal comes before `out` is first written, so a refused file leaves it as it was.
bool DecodeBitmap(std::span<const std::uint8_t> file, DecodedBitmap& out)
{
    if (file.size() < kBitmapHeaderBytes || file[0] != 'B' || file[1] != 'M')
        return false;
    const std::uint32_t offset = Get32(file, 10);
    const std::uint32_t headerSize = Get32(file, 14);
    const auto width = static_cast<std::int32_t>(Get32(file, 18));
    const auto rawHeight = static_cast<std::int32_t>(Get32(file, 22));
    const std::uint32_t bits = Get16(file, 28);
    const std::uint32_t compression = Get32(file, 30);
    if (headerSize < 40 || (bits != 24 && bits != 32))
        return false;
    // Masks belong to 16- and 32-bit pixels only; a 24-bit file with them is damaged.
    if (compression != kNoCompression && !(bits == 32 && compression == kBitFields))
        return false;
    // The lower bound on the height also keeps the negation below from overflowing.
    if (width <= 0 || rawHeight == 0 || width > 32768 || rawHeight > 32768 || rawHeight < -32768)
        return false;
    std::optional<Channels> channels;
    // For 24-bit files `channels` stays empty, and the pixel loop picks its branch by that.
    if (bits == 32 && !(channels = ChannelsOf(file, compression)))
        return false;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const int bytesPerPixel = static_cast<int>(bits / 8);
    const std::size_t stride = RowStride(width, bytesPerPixel);
    // The offset is compared first so that the subtraction cannot wrap. Dividing counts the whole
    // rows present: 32 bytes at stride 16 hold 2. The last row needs its padding too.
    if (offset > file.size() || (file.size() - offset) / stride < static_cast<std::size_t>(height))
        return false;

    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        // A negative height means the top row is stored first; otherwise the order is reversed, so
        // `pixels` starts with the top row either way.
        const int stored = rawHeight < 0 ? y : height - 1 - y;
        const std::span<const std::uint8_t> row = file.subspan(offset + stride * stored, stride);
        Colour* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(x) * bytesPerPixel;
            if (!channels) {
                dst[x] = Colour{row[at + 2]} | Colour{row[at + 1]} << 8 | Colour{row[at]} << 16;
                continue;
            }
            const std::uint32_t pixel = Get32(row, at);
            // Each Value fits in 8 bits, so the three shifted parts cannot overlap.
            dst[x] = channels->red.Value(pixel) | channels->green.Value(pixel) << 8 |
                     channels->blue.Value(pixel) << 16;
        }
    }
    return true;
}

// Judges by the header alone and does not check that the rows are there. Its size limits repeat
// those of DecodeBitmap and have to change together with them.
bool IsPlainBitmap24(std::span<const std::uint8_t> head)
{
    if (head.size() < kBitmapHeaderBytes || head[0] != 'B' || head[1] != 'M')
        return false;
    const auto width = static_cast<std::int32_t>(Get32(head, 18));
    const auto height = static_cast<std::int32_t>(Get32(head, 22));
    return Get32(head, 14) >= 40 && Get16(head, 28) == 24 && Get32(head, 30) == kNoCompression &&
           width > 0 && width <= 32768 && height != 0 && height <= 32768 && height >= -32768;
}

}  // namespace ravik
