// SPDX-License-Identifier: Apache-2.0
#include "Sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
// Computes SHA-256 digests, of one span at once or piece by piece through Sha256Stream. Both ways
// run whole blocks through the function BlocksFor picks, then Finished pads what is left and
// writes the state out as bytes. ProcessorBlocks is built only for x86-64 with GCC or Clang and
// chosen only after a processor check; otherwise PortableBlocks does the same rounds. Both take
// and leave the state in the same word order, so either can carry on from the other.
#define RAVIK_SHA256_X86 1
#endif

namespace ravik {
namespace {

constexpr std::size_t kBlockBytes = kSha256BlockBytes;

using State = std::array<std::uint32_t, 8>;

constexpr State kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// ProcessorBlocks loads these four at a time with an aligned load, which faults without the
// 16-byte alignment.
alignas(16) constexpr std::uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must be from 1 to 31: with 0 the left shift would be by 32, which is undefined.
constexpr std::uint32_t RotateRight(std::uint32_t x, int n)
{
    return (x >> n) | (x << (32 - n));
}

// Each byte that is shifted is widened to unsigned first, so a high bit is not shifted into an
// int's sign. Bytes 01 02 03 04 give 0x01020304, whatever the machine's byte order or the
// pointer's alignment.
std::uint32_t BigEndianWord(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Updates the state in place, one block after another. With zero blocks the data is not touched.
void PortableBlocks(State& state, const std::uint8_t* data, std::size_t blocks)
{
    for (; blocks > 0; --blocks, data += kBlockBytes) {
        std::uint32_t w[64];
        for (int t = 0; t < 16; ++t)
            w[t] = BigEndianWord(data + 4 * t);
        // Stretches the block's 16 words to 64, each new one from the words 16, 15, 7 and 2 places
        // back. Unsigned sums wrap at 2^32, as the algorithm requires.
        for (int t = 16; t < 64; ++t) {
            const std::uint32_t s0 = RotateRight(w[t - 15], 7) ^ RotateRight(w[t - 15], 18) ^
                                     (w[t - 15] >> 3);
            const std::uint32_t s1 = RotateRight(w[t - 2], 17) ^ RotateRight(w[t - 2], 19) ^
                                     (w[t - 2] >> 10);
            w[t] = w[t - 16] + s0 + w[t - 7] + s1;
        }
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
        std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
        for (int t = 0; t < 64; ++t) {
            const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
            const std::uint32_t choose = (e & f) ^ (~e & g);
            const std::uint32_t t1 = h + s1 + choose + kRoundConstants[t] + w[t];
            const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
            const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            // The order matters: each variable takes its neighbour's old value before that
            // neighbour is overwritten, and e needs d before d changes.
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + s0 + majority;
        }
        // The block's result is added to the state it started from, and the next block starts from
        // the sum.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

#ifdef RAVIK_SHA256_X86

// The SHA extensions keep the state as two vectors, ABEF and CDGH, and take four rounds'
// message words plus constants at a time; each sha256rnds2 does two rounds.
__attribute__((target("sha,sse4.1,ssse3"))) void
ProcessorBlocks(State& state, const std::uint8_t* data, std::size_t blocks)
{
    // Reverses the bytes within each 32-bit lane, since message words are big-endian and the
    // processor loads little-endian.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    // Vector names list lanes from the highest to the lowest, so loading a, b, c, d in memory
    // order gives dcba. The shuffles below regroup the two halves into the ABEF and CDGH that the
    // instructions expect.
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; blocks > 0; --blocks, data += kBlockBytes) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i words[4];
        for (int i = 0; i < 4; ++i)
            words[i] = _mm_shuffle_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteSwap);
        // Sixteen passes of four rounds make the 64. The four vectors serve as a ring of the last
        // 16 message words; from the fifth pass on, the oldest is replaced by the next four words.
        for (int quad = 0; quad < 16; ++quad) {
            __m128i& current = words[quad % 4];
            if (quad >= 4) {
                // W[t..t+3] from W[t-16..t-13] (current), W[t-12..], W[t-8..], W[t-4..t-1].
                const __m128i& next = words[(quad + 1) % 4];
                const __m128i& third = words[(quad + 2) % 4];
                const __m128i& last = words[(quad + 3) % 4];
                // The alignr picks W[t-7..t-4] across two vectors. msg1 adds the terms from 15
                // back, msg2 those from 2 back, including the two words that depend on words made
                // in this same step.
                current = _mm_sha256msg2_epu32(_mm_add_epi32(_mm_sha256msg1_epu32(current, next),
                                                             _mm_alignr_epi8(last, third, 4)),
                                               last);
            }
            __m128i input = _mm_add_epi32(current, _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                       &kRoundConstants[4 * quad])));
            // The instruction returns the new ABEF, while the old ABEF becomes the new CDGH. The
            // result therefore goes into cdgh, the names are swapped for a moment, and the second
            // call swaps them back.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, input);
            // Moves the upper two words down, because the instruction reads only the lower two.
            input = _mm_shuffle_epi32(input, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, input);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    // Undoes the regrouping, so the state is stored as a to h again.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}

// Checks each extension that ProcessorBlocks is compiled for; running it without one of them would
// be an illegal instruction.
bool CpuHasShaExtensions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    // Both flags are read out before the second query overwrites the registers.
    const bool sse41 = (c & bit_SSE4_1) != 0;
    const bool ssse3 = (c & bit_SSSE3) != 0;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return sse41 && ssse3 && (b & bit_SHA) != 0;
}

#endif

using BlockFunction = void (*)(State&, const std::uint8_t*, std::size_t);

// Asking for Processor is a preference: without the extensions the portable function is returned.
BlockFunction BlocksFor(Sha256Rounds rounds)
{
#ifdef RAVIK_SHA256_X86
    if (rounds == Sha256Rounds::Processor && ProcessorHasSha256())
        return ProcessorBlocks;
#endif
    (void)rounds;
    return PortableBlocks;
}

// The digest from the state after the whole blocks and the `rest` bytes after them (fewer than
// a block) of a message of `totalBytes`.
Sha256Digest Finished(BlockFunction blocks, State state, const std::uint8_t* rest,
                      std::size_t restBytes, std::uint64_t totalBytes)
{
    // The tail, the 0x80 byte, zeros and the length in bits: one block or two.
    std::uint8_t tail[2 * kBlockBytes] = {};
    // memcpy must not be given a null pointer even for zero bytes, and an empty message may have
    // one.
    if (restBytes > 0)
        std::memcpy(tail, rest, restBytes);
    tail[restBytes] = 0x80;
    // The 0x80 byte and the 8 length bytes must fit too: 55 bytes left make exactly 64 and one
    // block, 56 make 65 and need two.
    const std::size_t tailBlocks = restBytes + 1 + 8 > kBlockBytes ? 2 : 1;
    const std::uint64_t bits = totalBytes * 8;
    // Writes the length big-endian into the last eight bytes, the lowest byte last.
    for (int i = 0; i < 8; ++i)
        tail[tailBlocks * kBlockBytes - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    blocks(state, tail, tailBlocks);
    Sha256Digest digest{};
    for (std::size_t i = 0; i < state.size(); ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = static_cast<std::uint8_t>(state[i] >> (24 - 8 * j));
    return digest;
}

Sha256Digest Digest(BlockFunction blocks, std::span<const std::uint8_t> bytes)
{
    State state = kInitialState;
    // With 150 bytes, two blocks are hashed directly and 22 bytes are left for Finished.
    const std::size_t whole = bytes.size() / kBlockBytes;
    blocks(state, bytes.data(), whole);
    return Finished(blocks, state, bytes.data() + whole * kBlockBytes,
                    bytes.size() - whole * kBlockBytes, bytes.size());
}

}  // namespace

bool ProcessorHasSha256()
{
#ifdef RAVIK_SHA256_X86
    // The processor is asked once, on the first call; a static local is initialised safely even
    // when threads race to it.
    static const bool has = CpuHasShaExtensions();
    return has;
#else
    return false;
#endif
}

Sha256Digest Sha256With(Sha256Rounds rounds, std::span<const std::uint8_t> bytes)
{
    return Digest(BlocksFor(rounds), bytes);
}

Sha256Digest Sha256(std::span<const std::uint8_t> bytes)
{
    return Sha256With(Sha256Rounds::Processor, bytes);
}

std::string Sha256Hex(std::span<const std::uint8_t> bytes)
{
    return HexDigits(Sha256(bytes));
}

std::string HexDigits(const Sha256Digest& digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0f]);
    }
    return hex;
}

Sha256Stream::Sha256Stream() : state_(kInitialState)
{
}

// Between calls partial_ holds less than one full block. With 50 bytes held, adding 100 takes 14
// to fill and hash that block, hashes one more straight from the caller's memory, and keeps 22.
void Sha256Stream::Add(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return;  // nothing to copy, and an empty span may point nowhere
    const BlockFunction blocks = BlocksFor(Sha256Rounds::Processor);
    totalBytes_ += bytes.size();
    if (partialBytes_ > 0) {
        const std::size_t taken = std::min(bytes.size(), kBlockBytes - partialBytes_);
        std::memcpy(partial_.data() + partialBytes_, bytes.data(), taken);
        partialBytes_ += taken;
        bytes = bytes.subspan(taken);
        // The input is used up without filling the block, so there is nothing to hash yet.
        if (partialBytes_ < kBlockBytes)
            return;
        blocks(state_, partial_.data(), 1);
        partialBytes_ = 0;
    }
    const std::size_t whole = bytes.size() / kBlockBytes;
    blocks(state_, bytes.data(), whole);
    partialBytes_ = bytes.size() - whole * kBlockBytes;
    if (partialBytes_ > 0)
        std::memcpy(partial_.data(), bytes.data() + whole * kBlockBytes, partialBytes_);
}

// Finished pads a copy of the state, so the stream is unchanged: more can be added afterwards, and
// the digest taken again.
Sha256Digest Sha256Stream::Digest() const
{
    return Finished(BlocksFor(Sha256Rounds::Processor), state_, partial_.data(), partialBytes_,
                    totalBytes_);
}

}  // namespace ravik
