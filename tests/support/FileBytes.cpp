// SPDX-License-Identifier: Apache-2.0
#include "FileBytes.h"

#include <fstream>
#include <iterator>

namespace ravik::test {

// Moves whole files between disk and memory in one call, as bytes or as text, and lists a
// directory. Both kinds open their streams in binary mode, so line endings and zero bytes pass
// unchanged, and a write replaces whatever the file held.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Names come in the order the file system yields them, so sort before comparing lists;
// subdirectories are named, not entered.
std::vector<std::string> DirectoryEntries(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace ravik::test
