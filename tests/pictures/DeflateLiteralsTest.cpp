// SPDX-License-Identifier: Apache-2.0
#include "DeflateLiterals.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ravik {
namespace {

using Bytes = std::vector<std::uint8_t>;

// zlib's own inflate of a raw deflate stream: every byte it gives, or nothing when the stream
// is damaged or does not end.
std::optional<Bytes> Inflated(const Bytes& stream)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK)
        return std::nullopt;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    Bytes out;
    int result = Z_OK;
    while (result == Z_OK) {
        std::uint8_t piece[16384];
        z.next_out = piece;
        z.avail_out = sizeof piece;
        result = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), piece, piece + (sizeof piece - z.avail_out));
        if (result == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    const bool ended = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return ended ? std::optional(out) : std::nullopt;
}

// What zlib makes of `bytes` up to a sync flush, so that pieces of the two may be mixed.
Bytes ZlibPiece(const Bytes& bytes, bool last, int strategy = Z_DEFAULT_STRATEGY)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, strategy), Z_OK);
    Bytes out(deflateBound(&z, bytes.size()) + 64);
    z.next_in = const_cast<Bytef*>(bytes.data());
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_NE(deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH), Z_STREAM_ERROR);
    out.erase(out.end() - static_cast<std::ptrdiff_t>(z.avail_out), out.end());
    deflateEnd(&z);
    return out;
}

Bytes Random(std::size_t size, unsigned seed, unsigned values = 256)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random() % values);
    return bytes;
}

// Counts that make a Huffman code deeper than deflate allows: each byte about as often as the
// two before it together.
Bytes Skewed()
{
    Bytes bytes;
    std::uint64_t a = 1, b = 1;
    for (int value = 0; value < 24; ++value) {
        bytes.insert(bytes.end(), a, static_cast<std::uint8_t>(value));
        b = std::exchange(a, a + b);
    }
    return bytes;
}

// Each case's blocks, ended as a piece before more or as the stream's end, give back exactly
// their bytes through zlib's inflate, which takes no incomplete or oversubscribed code.
TEST(DeflateLiterals, EveryKindOfBlockInflatesToItsBytes)
{
    struct Case {
        std::string name;
        std::vector<Bytes> blocks;
    };
    const Case cases[] = {
        {"an empty block", {{}}},
        {"one byte", {{42}}},
        {"a byte alone, many times", {Bytes(5000, 7)}},
        {"two values", {Random(3000, 1, 2)}},
        {"every byte value", {Random(70000, 2)}},
        {"a few values, as a device's dimmed colours", {Random(65536, 3, 8)}},
        {"codes deeper than deflate allows, evened out", {Skewed()}},
        {"several blocks", {Random(100, 4), {}, Random(20000, 5, 40), Bytes(3, 255)}},
    };
    for (const Case& c : cases)
        for (const bool last : {true, false}) {
            SCOPED_TRACE(c.name + (last ? ", last" : ", then more"));
            LiteralBlocks blocks;
            Bytes expected;
            for (const Bytes& block : c.blocks) {
                blocks.Add(block);
                expected.insert(expected.end(), block.begin(), block.end());
            }
            blocks.Finish(last);
            Bytes stream = blocks.Bytes();
            if (!last) {
                // Sync-flushed: a piece of zlib's own may follow and end the stream.
                const Bytes more = Random(500, 6);
                const Bytes tail = ZlibPiece(more, true);
                stream.insert(stream.end(), tail.begin(), tail.end());
                expected.insert(expected.end(), more.begin(), more.end());
            }
            const std::optional<Bytes> inflated = Inflated(stream);
            ASSERT_TRUE(inflated);
            EXPECT_TRUE(*inflated == expected);
        }
}

// After zlib's sync-flushed piece, the blocks continue the same stream; noise costs about what
// zlib's Huffman-only coding of it costs.
TEST(DeflateLiterals, BlocksFollowZlibsPiecesAndCompressAsItsHuffmanCoding)
{
    const Bytes first = Random(1000, 7, 16);
    const Bytes noise = Random(200000, 8, 8);
    Bytes stream = ZlibPiece(first, false);
    LiteralBlocks blocks;
    blocks.Add(noise);
    blocks.Finish(true);
    stream.insert(stream.end(), blocks.Bytes().begin(), blocks.Bytes().end());
    Bytes expected = first;
    expected.insert(expected.end(), noise.begin(), noise.end());
    const std::optional<Bytes> inflated = Inflated(stream);
    ASSERT_TRUE(inflated);
    EXPECT_TRUE(*inflated == expected);
    EXPECT_LT(blocks.Bytes().size(), ZlibPiece(noise, true, Z_HUFFMAN_ONLY).size() * 101 / 100);
}

}  // namespace
}  // namespace ravik
