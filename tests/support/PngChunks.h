// SPDX-License-Identifier: Apache-2.0
#pragma once
// PNG files taken apart into their chunks and put together again, for tests and fuzz targets
// that look into a file or damage it on purpose (namespace ravik::test; links zlib).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ravik::test {

struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> data;
    bool crcRight = true;  // as read: whether the CRC matched the type and data
};

std::uint32_t BigEndian(const std::uint8_t* p);

// The file's chunks in order, each CRC checked against the chunk's type and data; nothing when
// the file does not hold whole chunks after its signature.
std::vector<PngChunk> ChunksOf(std::span<const std::uint8_t> file);

// PNG's signature, then each chunk with its length and its right CRC.
std::vector<std::uint8_t> FileOfChunks(const std::vector<PngChunk>& chunks);

// Every whole chunk's CRC made right in place (so damage made elsewhere reaches the reader);
// what follows a chunk cut short is left as it is.
void MakeCrcsRight(std::span<std::uint8_t> file);

}  // namespace ravik::test
