// SPDX-License-Identifier: Apache-2.0
#pragma once
// SHA-256 (FIPS 180-4) of a byte string, for the frame checksums the program writes into
// pictures and results. The processor's SHA instructions do it where there are any (a frame
// in a fraction of a millisecond); elsewhere the portable rounds give the same digest.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ravik {

using Sha256Digest = std::array<std::uint8_t, 32>;
inline constexpr std::size_t kSha256BlockBytes = 64;

Sha256Digest Sha256(std::span<const std::uint8_t> bytes);
// The digest as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);
std::string HexDigits(const Sha256Digest& digest);

// The digest of bytes that come in pieces: the one Sha256 gives for all of them in turn.
class Sha256Stream {
public:
    Sha256Stream();
    void Add(std::span<const std::uint8_t> bytes);
    // Of the bytes added so far; the stream goes on unchanged.
    Sha256Digest Digest() const;

private:
    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, kSha256BlockBytes> partial_{};  // the bytes of a block not yet whole
    std::size_t partialBytes_ = 0;
    std::uint64_t totalBytes_ = 0;
};

// Which rounds Sha256 runs; a test compares the two.
enum class Sha256Rounds { Portable, Processor };
bool ProcessorHasSha256();
Sha256Digest Sha256With(Sha256Rounds rounds, std::span<const std::uint8_t> bytes);

}  // namespace ravik
