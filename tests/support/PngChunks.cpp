// SPDX-License-Identifier: Apache-2.0
#include "PngChunks.h"

#include <zlib.h>

#include <algorithm>

namespace ravik::test {
namespace {

// Splits a PNG into chunks, builds a file from chunks and recomputes CRCs in place. Reading and
// repairing both step through the file with ChunkEnd, which accepts a length field only after
// finding that the whole chunk fits in the remaining bytes. Offsets start after the eight
// signature bytes, so 0 is free to mean that no whole chunk follows.
constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kSignatureBytes = sizeof kSignature;
constexpr std::size_t kFrameBytes = 12;  // length, type, CRC

std::uint32_t CrcOf(const std::uint8_t* typeAndData, std::size_t length)
{
    // The CRC covers the four type bytes and the data but not the length field, hence the 4.
    return static_cast<std::uint32_t>(crc32_z(0, typeAndData, length + 4));
}

void AppendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Where the next chunk ends, or 0 when it is not whole.
std::size_t ChunkEnd(std::span<const std::uint8_t> file, std::size_t at)
{
    if (file.size() - at < kFrameBytes)
        return 0;
    const std::uint32_t length = BigEndian(&file[at]);
    // Subtracting from what remains, rather than adding length to the offset, cannot wrap even for
    // 0xFFFFFFFF. In a 20-byte file, at 8 with length 0 gives an end of 20.
    if (file.size() - at - kFrameBytes < length)
        return 0;
    return at + kFrameBytes + length;
}

}  // namespace

std::uint32_t BigEndian(const std::uint8_t* p)
{
    // Each byte is widened first: 0x80 or more shifted by 24 as an int would reach the sign bit.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::vector<PngChunk> ChunksOf(std::span<const std::uint8_t> file)
{
    if (file.size() < kSignatureBytes ||
        !std::equal(kSignature, kSignature + kSignatureBytes, file.begin()))
        return {};
    std::vector<PngChunk> chunks;
    for (std::size_t at = kSignatureBytes; at < file.size();) {
        const std::size_t end = ChunkEnd(file, at);
        if (end == 0)
            return {};
        const std::size_t length = end - at - kFrameBytes;
        PngChunk chunk;
        chunk.type.assign(reinterpret_cast<const char*>(&file[at + 4]), 4);
        chunk.data.assign(file.begin() + static_cast<long>(at + 8),
                          file.begin() + static_cast<long>(at + 8 + length));
        chunk.crcRight = CrcOf(&file[at + 4], length) == BigEndian(&file[at + 8 + length]);
        chunks.push_back(std::move(chunk));
        at = end;
    }
    return chunks;
}

std::vector<std::uint8_t> FileOfChunks(const std::vector<PngChunk>& chunks)
{
    std::vector<std::uint8_t> file(kSignature, kSignature + kSignatureBytes);
    for (const PngChunk& chunk : chunks) {
        AppendBigEndian(file, static_cast<std::uint32_t>(chunk.data.size()));
        // An index, not a pointer, since the inserts below may move the buffer.
        const std::size_t typeAt = file.size();
        file.insert(file.end(), chunk.type.begin(), chunk.type.end());
        file.insert(file.end(), chunk.data.begin(), chunk.data.end());
        AppendBigEndian(file, CrcOf(&file[typeAt], chunk.data.size()));
    }
    return file;
}

void MakeCrcsRight(std::span<std::uint8_t> file)
{
    if (file.size() < kSignatureBytes)
        return;
    // Also stops at the exact end of the file, where no bytes remain for a frame. The signature's
    // content is not checked, so chunks behind a damaged one are still handled.
    for (std::size_t at = kSignatureBytes, end; (end = ChunkEnd(file, at)) != 0; at = end) {
        const std::uint32_t crc = CrcOf(&file[at + 4], end - at - kFrameBytes);
        for (int i = 0; i < 4; ++i)
            file[end - 4 + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
}

}  // namespace ravik::test
