// SPDX-License-Identifier: Apache-2.0
#pragma once
// Deflate's blocks made of literals only, each with a Huffman code of its own bytes: what zlib
// makes of noise, where it finds nothing to repeat and spends its time looking, written here
// several times faster. The blocks continue a raw deflate stream begun elsewhere (its zlib
// header, other blocks before them) and leave it as zlib's sync flush or its finish would, so
// pieces written by either can follow one another.

#include <cstdint>
#include <span>
#include <vector>

namespace ravik {

class LiteralBlocks {
public:
    // Appends `bytes` to the stream as one block.
    void Add(std::span<const std::uint8_t> bytes);
    // Ends this piece on a byte boundary: with an empty stored block as zlib's sync flush, or,
    // when `last`, with the stream's final block. The piece's bytes are then in `Bytes()`.
    void Finish(bool last);
    const std::vector<std::uint8_t>& Bytes() const { return out_; }

private:
    void Put(std::uint32_t bits, int count);
    void PutLiterals(std::span<const std::uint8_t> bytes, const std::vector<std::uint32_t>& codes,
                     const std::vector<int>& lengths);
    void Align();

    std::vector<std::uint8_t> out_;
    std::uint64_t pending_ = 0;  // bits not yet written, the first lowest
    int pendingCount_ = 0;
};

}  // namespace ravik
