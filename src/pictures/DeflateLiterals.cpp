// SPDX-License-Identifier: Apache-2.0
#include "DeflateLiterals.h"

#include <algorithm>
#include <array>
#include <functional>
#include <queue>
#include <utility>

namespace ravik {
namespace {

constexpr int kLiteralCodes = 257;  // every byte, and the end of the block
constexpr int kEndOfBlock = 256;
constexpr int kDistanceCodes = 2;  // none used; two of one bit each, as zlib writes them
constexpr int kCodeLengthCodes = 19;
constexpr int kLongestCode = 15;
constexpr int kLongestCodeLengthCode = 7;
// The order in which a block's header gives the code lengths' own code lengths.
constexpr std::array<int, kCodeLengthCodes> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                11, 4,  12, 3, 13, 2, 14, 1, 15};

// Huffman code lengths for `weights` (0: the symbol is not used).
std::vector<int> HuffmanLengths(const std::vector<std::uint64_t>& weights)
{
    const int symbols = static_cast<int>(weights.size());
    std::vector<int> parent(2 * weights.size(), -1);
    using Node = std::pair<std::uint64_t, int>;  // weight, node
    std::priority_queue<Node, std::vector<Node>, std::greater<>> queue;
    for (int s = 0; s < symbols; ++s)
        if (weights[static_cast<std::size_t>(s)] > 0)
            queue.emplace(weights[static_cast<std::size_t>(s)], s);
    int next = symbols;
    while (queue.size() > 1) {
        const Node a = queue.top();
        queue.pop();
        const Node b = queue.top();
        queue.pop();
        parent[static_cast<std::size_t>(a.second)] = next;
        parent[static_cast<std::size_t>(b.second)] = next;
        queue.emplace(a.first + b.first, next++);
    }
    std::vector<int> lengths(weights.size(), 0);
    for (int s = 0; s < symbols; ++s)
        for (int n = s;
             weights[static_cast<std::size_t>(s)] > 0 && parent[static_cast<std::size_t>(n)] >= 0;
             n = parent[static_cast<std::size_t>(n)])
            ++lengths[static_cast<std::size_t>(s)];
    return lengths;
}

// Lengths of a complete prefix code for the symbols counted in `counts`, none longer than
// `longest`: at least two symbols get a code (a lone one is given a partner, as deflate's
// decoders want a whole code), and counts are evened out until no code is too long.
std::vector<int> CodeLengths(std::span<const std::uint32_t> counts, int longest)
{
    std::vector<std::uint64_t> weights(counts.begin(), counts.end());
    for (std::size_t s = 0;
         s < weights.size() &&
         std::count_if(weights.begin(), weights.end(), [](std::uint64_t w) { return w > 0; }) < 2;
         ++s)
        weights[s] = std::max<std::uint64_t>(weights[s], 1);
    for (int shift = 0;; ++shift) {
        std::vector<std::uint64_t> evened(weights.size());
        std::transform(weights.begin(), weights.end(), evened.begin(), [shift](std::uint64_t w) {
            return w == 0 ? 0 : std::max<std::uint64_t>(1, w >> shift);
        });
        std::vector<int> lengths = HuffmanLengths(evened);
        if (*std::max_element(lengths.begin(), lengths.end()) <= longest)
            return lengths;
    }
}

std::uint32_t Reversed(std::uint32_t code, int length)
{
    std::uint32_t reversed = 0;
    for (int i = 0; i < length; ++i, code >>= 1)
        reversed = reversed << 1 | (code & 1);
    return reversed;
}

// The canonical codes of `lengths` (deflate's), bit-reversed, as they are written first bit
// lowest.
std::vector<std::uint32_t> CanonicalCodes(const std::vector<int>& lengths)
{
    std::array<std::uint32_t, kLongestCode + 2> perLength{};
    for (const int length : lengths)
        ++perLength[static_cast<std::size_t>(length)];
    perLength[0] = 0;
    std::array<std::uint32_t, kLongestCode + 2> nextCode{};
    std::uint32_t code = 0;
    for (int bits = 1; bits <= kLongestCode; ++bits) {
        code = (code + perLength[static_cast<std::size_t>(bits - 1)]) << 1;
        nextCode[static_cast<std::size_t>(bits)] = code;
    }
    std::vector<std::uint32_t> codes(lengths.size(), 0);
    for (std::size_t s = 0; s < lengths.size(); ++s)
        if (lengths[s] > 0)
            codes[s] = Reversed(nextCode[static_cast<std::size_t>(lengths[s])]++, lengths[s]);
    return codes;
}

}  // namespace

void LiteralBlocks::Put(std::uint32_t bits, int count)
{
    pending_ |= static_cast<std::uint64_t>(bits) << pendingCount_;
    pendingCount_ += count;
    if (pendingCount_ >= 32) {
        for (int i = 0; i < 4; ++i, pending_ >>= 8)
            out_.push_back(static_cast<std::uint8_t>(pending_));
        pendingCount_ -= 32;
    }
}

void LiteralBlocks::Align()
{
    for (; pendingCount_ > 0; pendingCount_ -= 8, pending_ >>= 8)
        out_.push_back(static_cast<std::uint8_t>(pending_));
    pendingCount_ = 0;
    pending_ = 0;
}

void LiteralBlocks::Add(std::span<const std::uint8_t> bytes)
{
    // Counted four ways at once, so that a run of one byte does not wait on its own count.
    std::array<std::array<std::uint32_t, kLiteralCodes>, 4> partCounts{};
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4)
        for (std::size_t part = 0; part < 4; ++part)
            ++partCounts[part][bytes[i + part]];
    for (; i < bytes.size(); ++i)
        ++partCounts[0][bytes[i]];
    std::array<std::uint32_t, kLiteralCodes> counts{};
    for (std::size_t s = 0; s < counts.size(); ++s)
        counts[s] = partCounts[0][s] + partCounts[1][s] + partCounts[2][s] + partCounts[3][s];
    counts[kEndOfBlock] = 1;
    const std::vector<int> literalLengths = CodeLengths(counts, kLongestCode);
    const std::vector<std::uint32_t> literalCodes = CanonicalCodes(literalLengths);

    // Every code length as a symbol of its own (no runs): at most a few dozen bytes a block.
    std::vector<int> lengths = literalLengths;
    lengths.insert(lengths.end(), kDistanceCodes, 1);
    std::array<std::uint32_t, kCodeLengthCodes> lengthCounts{};
    for (const int length : lengths)
        ++lengthCounts[static_cast<std::size_t>(length)];
    const std::vector<int> lengthLengths = CodeLengths(lengthCounts, kLongestCodeLengthCode);
    const std::vector<std::uint32_t> lengthCodes = CanonicalCodes(lengthLengths);
    int sent = kCodeLengthCodes;
    while (sent > 4 && lengthLengths[static_cast<std::size_t>(kCodeLengthOrder[sent - 1])] == 0)
        --sent;

    out_.reserve(out_.size() + bytes.size() + 512);
    Put(0, 1);  // not the final block
    Put(2, 2);  // Huffman codes of its own
    Put(kLiteralCodes - 257, 5);
    Put(kDistanceCodes - 1, 5);
    Put(static_cast<std::uint32_t>(sent - 4), 4);
    for (int k = 0; k < sent; ++k)
        Put(static_cast<std::uint32_t>(lengthLengths[static_cast<std::size_t>(
                kCodeLengthOrder[static_cast<std::size_t>(k)])]),
            3);
    for (const int length : lengths)
        Put(lengthCodes[static_cast<std::size_t>(length)],
            lengthLengths[static_cast<std::size_t>(length)]);
    PutLiterals(bytes, literalCodes, literalLengths);
    Put(literalCodes[kEndOfBlock], literalLengths[kEndOfBlock]);
}

void LiteralBlocks::PutLiterals(std::span<const std::uint8_t> bytes,
                                const std::vector<std::uint32_t>& codes,
                                const std::vector<int>& lengths)
{
    // Straight into room made for the longest codes, 32 bits at a time.
    std::array<std::uint32_t, 256> codeOf{};
    std::array<std::uint8_t, 256> lengthOf{};
    for (std::size_t b = 0; b < 256; ++b) {
        codeOf[b] = codes[b];
        lengthOf[b] = static_cast<std::uint8_t>(lengths[b]);
    }
    const std::size_t start = out_.size();
    out_.resize(start + bytes.size() * kLongestCode / 8 + 8);
    std::uint8_t* at = out_.data() + start;
    std::uint64_t pending = pending_;
    int count = pendingCount_;
    for (const std::uint8_t byte : bytes) {
        pending |= static_cast<std::uint64_t>(codeOf[byte]) << count;
        count += lengthOf[byte];
        if (count >= 32) {
            for (int i = 0; i < 4; ++i)
                at[i] = static_cast<std::uint8_t>(pending >> (8 * i));
            at += 4;
            pending >>= 32;
            count -= 32;
        }
    }
    out_.resize(static_cast<std::size_t>(at - out_.data()));
    pending_ = pending;
    pendingCount_ = count;
}

void LiteralBlocks::Finish(bool last)
{
    if (last) {
        Put(1, 1);  // the final block,
        Put(1, 2);  // of deflate's fixed codes,
        Put(0, 7);  // with nothing but its end
        Align();
        return;
    }
    Put(0, 3);  // an empty stored block, which begins on the next byte
    Align();
    for (const std::uint8_t byte : {0x00, 0x00, 0xFF, 0xFF})
        out_.push_back(byte);
}

}  // namespace ravik
