// SPDX-License-Identifier: Apache-2.0
#include "Sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace ravik {
namespace {

std::span<const std::uint8_t> BytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string Hex(const Sha256Digest& digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : digest)
        hex += {kDigits[byte >> 4], kDigits[byte & 0x0f]};
    return hex;
}

// The published examples, each run through both kinds of rounds: a message that fills no
// block, one whose padding needs a second block, and a long one of many whole blocks.
TEST(Sha256Test, KnownDigestsFromBothRounds)
{
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.size());
        EXPECT_EQ(Hex(Sha256With(Sha256Rounds::Portable, BytesOf(c.message))), c.digest);
        EXPECT_EQ(Hex(Sha256With(Sha256Rounds::Processor, BytesOf(c.message))), c.digest);
        EXPECT_EQ(Sha256Hex(BytesOf(c.message)), c.digest);
    }
}

// Every length around the block and padding edges, and a frame's size, in random bytes: the
// processor's rounds (where there are any) give what the portable rounds give.
TEST(Sha256Test, ProcessorRoundsAgreeWithPortableOnes)
{
    if (!ProcessorHasSha256())
        GTEST_SKIP() << "this processor has no SHA instructions";
    std::mt19937 random(24);
    std::vector<std::uint8_t> bytes(640 * 480 * 2 + 3);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    // The messages start one byte in, so the longest is one byte shorter than the buffer.
    std::vector<std::size_t> lengths = {640 * 480 * 2, bytes.size() - 1};
    for (std::size_t n = 0; n <= 3 * 64 + 1; ++n)
        lengths.push_back(n);
    for (const std::size_t n : lengths) {
        SCOPED_TRACE(n);
        const std::span<const std::uint8_t> message(bytes.data() + 1, n);  // unaligned too
        EXPECT_EQ(Sha256With(Sha256Rounds::Processor, message),
                  Sha256With(Sha256Rounds::Portable, message));
    }
}

// The message in pieces of many sizes (empty ones, pieces within one block, pieces across
// several), and the digest taken part-way: each the digest of the bytes added so far.
TEST(Sha256Test, PiecesGiveTheDigestOfTheWhole)
{
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(3 * 1280 + 129);
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{7}, std::size_t{63}, std::size_t{64}, std::size_t{65},
          std::size_t{1280}, bytes.size()}) {
        SCOPED_TRACE(piece);
        Sha256Stream stream;
        EXPECT_EQ(stream.Digest(), Sha256({}));
        std::size_t added = 0;
        while (added < bytes.size()) {
            const std::size_t size = std::min(piece, bytes.size() - added);
            stream.Add(std::span(bytes).subspan(added, size));
            stream.Add({});
            added += size;
            ASSERT_EQ(stream.Digest(), Sha256(std::span(bytes).first(added))) << "after " << added;
        }
    }
}

}  // namespace
}  // namespace ravik
