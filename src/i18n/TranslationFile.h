// SPDX-License-Identifier: Apache-2.0
#pragma once
// One of the program's translation files, the .qm form Qt's lrelease makes of a .ts file, read
// without Qt. The file is read once and checked whole when it is loaded: a cut, damaged or
// outsized file is refused then, so no lookup can read outside it. Lookups answer as Qt's
// QTranslator does for the same file, through the file's own table of source-text hashes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ravik {

class TranslationFile {
public:
    // The largest file taken; the program's own are below 100 KiB.
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;

    // Nothing when `bytes` are not a whole, sound translation file.
    static std::optional<TranslationFile> FromBytes(std::string bytes);
    // Nothing when the file cannot be read, is not a regular file or is not sound.
    static std::optional<TranslationFile> Read(const std::filesystem::path& path);

    // The language the file translates into, as its header names it ("en", "ru").
    const std::string& Language() const { return language_; }

    // The translation of `source` in `context`, in UTF-8; nothing when the file has none (the
    // source text is then shown as it is).
    std::optional<std::string> Find(std::string_view context, std::string_view source) const;

private:
    // A part of bytes_, by position, so it stays right when the object moves.
    struct Section {
        std::size_t begin = 0;
        std::size_t size = 0;
    };

    TranslationFile() = default;
    bool ReadSections();
    bool HashTableIsSound() const;
    std::string_view View(Section section) const;
    std::size_t HashCount() const;
    std::uint32_t HashAt(std::size_t entry) const;
    std::uint32_t OffsetAt(std::size_t entry) const;
    std::size_t FirstEntryFrom(std::uint32_t hash) const;

    std::string bytes_;
    std::string language_;
    Section hashes_;
    Section messages_;
};

// Where `QTranslator::load(name, folder)` finds its file: "name.qm", then "name", each only
// when it is a readable regular file; failing both, `name` is cut at its last '_' or '.' and
// the search goes on ("ravik-display_en_US" finds "ravik-display_en.qm"). Nothing when no cut
// is left.
std::optional<std::filesystem::path> FindTranslationFile(const std::string& name,
                                                         const std::filesystem::path& folder);

// The file FindTranslationFile() finds, read; nothing when none is found or it is not sound
// (then no shorter name is tried, as with QTranslator).
std::optional<TranslationFile> LoadTranslationFile(const std::string& name,
                                                   const std::filesystem::path& folder);

}  // namespace ravik
