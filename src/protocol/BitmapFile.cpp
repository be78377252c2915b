/*
 * Writes pictures as uncompressed 24-bit bitmaps and reads 24- and 32-bit ones into pixels ordered
 * from the top row down. Header fields pass through helpers that place the low byte first, one
 * byte at a time, so the host's byte order and alignment do not matter. Both directions take the
 * row length from the same function, and both reorder the channels, since a Colour has red in its
 * lowest byte while the file stores blue first.
 */
#include "BitmapFile.h"

namespace ravik {
namespace {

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

std::uint32_t Get32(std::span<const std::uint8_t> in, std::size_t at)
{
    return Get16(in, at) | Get16(in, at + 2) << 16;
}

std::size_t RowStride(int width, int bytesPerPixel)
{
    // Rows are padded to a multiple of four bytes: 5 pixels of 3 bytes are 15, plus 3 is 18, and
    // clearing the low two bits gives 16.
    return (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
}

}  // namespace

std::vector<std::uint8_t> EncodeBitmap24(int width, int height, const RowReader& readRow)
{
    const std::size_t stride = RowStride(width, 3);
    const std::size_t imageBytes = stride * static_cast<std::size_t>(height);
    // The zero fill also supplies the row padding and the header fields not set below.
    std::vector<std::uint8_t> out(kBitmapHeaderBytes + imageBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 10, kBitmapHeaderBytes);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<std::uint32_t>(width));
    Put32(out, 22, static_cast<std::uint32_t>(height));
    Put16(out, 26, 1);
    Put16(out, 28, 24);
    Put32(out, 34, static_cast<std::uint32_t>(imageBytes));

    std::vector<Colour> row(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        readRow(y, row);
        // A positive height means the bottom row is stored first, so with height 3, row 0 goes
        // into slot 2.
        std::uint8_t* p = out.data() + kBitmapHeaderBytes + stride * (height - 1 - y);
        for (Colour c : row) {
            *p++ = static_cast<std::uint8_t>(c >> 16);  // blue
            *p++ = static_cast<std::uint8_t>(c >> 8);   // green
            *p++ = static_cast<std::uint8_t>(c);        // red
        }
    }
    return out;
}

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
    if (headerSize < 40 || (bits != 24 && bits != 32) || (compression != 0 && compression != 3))
        return false;
    // The lower bound on the height also makes the negation below unable to overflow.
    if (width <= 0 || rawHeight == 0 || width > 32768 || rawHeight > 32768 || rawHeight < -32768)
        return false;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const int bytesPerPixel = static_cast<int>(bits / 8);
    const std::size_t stride = RowStride(width, bytesPerPixel);
    // The offset is checked first so that the subtraction cannot wrap, and dividing avoids a large
    // product: 100 bytes left at stride 16 hold 6 rows. The last row needs its padding too.
    if (offset > file.size() || (file.size() - offset) / stride < static_cast<std::size_t>(height))
        return false;

    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const int stored = rawHeight < 0 ? y : height - 1 - y;
        const std::uint8_t* p = file.data() + offset + stride * stored;
        Colour* dst = out.pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x, p += bytesPerPixel)
            dst[x] = Colour{p[2]} | Colour{p[1]} << 8 | Colour{p[0]} << 16;
    }
    return true;
}

}  // namespace ravik
