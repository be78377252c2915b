// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whole files as bytes or as text. A file that cannot be read reads as empty.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ravik::test {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, std::string_view text);
// Names of the entries in `directory`.
std::vector<std::string> DirectoryEntries(const std::filesystem::path& directory);

}  // namespace ravik::test
