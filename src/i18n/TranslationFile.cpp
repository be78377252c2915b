// SPDX-License-Identifier: Apache-2.0
#include "TranslationFile.h"

#include "UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace ravik {
namespace {

// The first bytes of every such file.
constexpr std::array<unsigned char, 16> kMagic{0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                               0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};

// After the magic come sections, each a tag byte, a 4-byte big-endian length and that many
// bytes. The others (the contexts' table, which only speeds up a miss, the plural rules, and
// further files to load, which the program's files do not name) are passed over.
enum SectionTag : unsigned char {
    kHashesSection = 0x42,  // (source text's hash, its message's offset) pairs, by hash
    kMessagesSection = 0x69,
    kLanguageSection = 0xa7,
};
constexpr std::size_t kHashEntryBytes = 8;

// A message is a run of fields: a tag byte, then for most a 4-byte length and that many bytes.
enum MessageTag : unsigned char {
    kEndTag = 0x01,
    kTranslationTag = 0x03,  // UTF-16BE; one per plural form, the plain form first
    kObsoleteTag = 0x05,     // followed by 4 bytes that no longer mean anything
    kSourceTextTag = 0x06,
    kContextTag = 0x07,
    kCommentTag = 0x08,  // the disambiguation between equal source texts
};
// The length a translation that is not there at all is written with.
constexpr std::uint32_t kNoTranslation = 0xffffffff;

// The 4-byte big-endian number at `at`, which the caller has checked lies inside `bytes`.
std::uint32_t BigEndianAt(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Reads fields in order and never past the end of its bytes.
class Cursor {
public:
    Cursor(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    std::size_t Position() const { return at_; }

    bool Byte(unsigned char& value)
    {
        if (at_ >= bytes_.size())
            return false;
        value = static_cast<unsigned char>(bytes_[at_++]);
        return true;
    }

    bool Number(std::uint32_t& value)
    {
        std::string_view field;
        if (!Bytes(4, field))
            return false;
        value = BigEndianAt(field, 0);
        return true;
    }

    bool Bytes(std::size_t count, std::string_view& value)
    {
        if (count > bytes_.size() - at_)
            return false;
        value = bytes_.substr(at_, count);
        at_ += count;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t at_;
};

// The ELF hash, the one the hash table is ordered by (of the source text and the comment
// joined; the program asks without a comment).
std::uint32_t SourceHash(std::string_view text)
{
    std::uint32_t hash = 0;
    for (const char byte : text) {
        hash = (hash << 4) + static_cast<unsigned char>(byte);
        const std::uint32_t high = hash & 0xf0000000U;
        if (high != 0)
            hash ^= high >> 24;
        hash &= ~high;
    }
    return hash != 0 ? hash : 1;
}

// A stored name equals the one asked for as Qt compares them: a closing NUL does not count.
bool SameName(std::string_view stored, std::string_view asked)
{
    if (!stored.empty() && stored.back() == '\0')
        stored.remove_suffix(1);
    return stored == asked;
}

// A message with a disambiguation is found only when asked with it, and the program never asks
// with one; Qt passes over a comment that is empty or begins with NUL.
bool HasComment(std::string_view comment)
{
    return !comment.empty() && comment.front() != '\0';
}

struct Asked {
    std::string_view context;
    std::string_view source;
};

enum class Answer { Damaged, NotThisOne, NoTranslation, Translation };

// Reads the message at `at` of `messages`. With `asked`, it stops at the first field that rules
// the message out, and a field that is missing (no context) rules nothing out; without, it reads
// every field, to check the message.
Answer ReadMessage(std::string_view messages, std::size_t at, const Asked* asked,
                   std::string_view& translation)
{
    Cursor cursor(messages, at);
    bool translated = false;
    bool withoutTranslation = false;
    for (;;) {
        unsigned char tag = 0;
        std::uint32_t length = 0;
        std::string_view field;
        if (!cursor.Byte(tag))
            return Answer::Damaged;
        if (tag == kEndTag)
            break;
        if (!cursor.Number(length))
            return Answer::Damaged;
        if (tag == kObsoleteTag)
            continue;
        if (tag == kTranslationTag && length == kNoTranslation) {
            withoutTranslation = true;
            continue;
        }
        if (!cursor.Bytes(length, field))
            return Answer::Damaged;
        switch (tag) {
        case kTranslationTag:
            if (length % 2 != 0)
                return Answer::Damaged;
            if (!translated)
                translation = field;
            translated = true;
            break;
        case kSourceTextTag:
            if (asked && !SameName(field, asked->source))
                return Answer::NotThisOne;
            break;
        case kContextTag:
            if (asked && !SameName(field, asked->context))
                return Answer::NotThisOne;
            break;
        case kCommentTag:
            if (asked && HasComment(field))
                return Answer::NotThisOne;
            break;
        default: return Answer::Damaged;
        }
    }
    return translated && !withoutTranslation ? Answer::Translation : Answer::NoTranslation;
}

// Writes `code` at `out` in UTF-8 and returns where the next goes.
char* PutUtf8(std::uint32_t code, char* out)
{
    const auto put = [&out](std::uint32_t byte) { *out++ = static_cast<char>(byte); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xc0 | (code >> 6));
        put(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        put(0xe0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3f));
        put(0x80 | (code & 0x3f));
    } else {
        put(0xf0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3f));
        put(0x80 | ((code >> 6) & 0x3f));
        put(0x80 | (code & 0x3f));
    }
    return out;
}

bool IsHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool IsLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}

// UTF-16BE to UTF-8; half of a surrogate pair alone becomes '?', as Qt converts it.
std::string Utf8FromUtf16BigEndian(std::string_view bytes)
{
    const std::size_t units = bytes.size() / 2;
    const auto unitAt = [bytes](std::size_t index) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * index]) << 8 |
                                          static_cast<unsigned char>(bytes[2 * index + 1]));
    };
    // At most three bytes a unit: a pair of units takes four.
    std::string text(3 * units, '\0');
    char* out = text.data();
    for (std::size_t index = 0; index < units; ++index) {
        std::uint32_t code = unitAt(index);
        if (IsHighSurrogate(code) && index + 1 < units && IsLowSurrogate(unitAt(index + 1))) {
            code = 0x10000 + ((code - 0xd800) << 10) + (unitAt(index + 1) - 0xdc00);
            ++index;
        } else if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
            code = '?';
        }
        out = PutUtf8(code, out);
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

bool IsReadableFile(const std::filesystem::path& path)
{
    struct stat status {};
    return ::access(path.c_str(), R_OK) == 0 && ::stat(path.c_str(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

}  // namespace

std::optional<TranslationFile> TranslationFile::FromBytes(std::string bytes)
{
    TranslationFile file;
    file.bytes_ = std::move(bytes);
    if (!file.ReadSections() || !file.HashTableIsSound())
        return std::nullopt;
    return file;
}

std::optional<TranslationFile> TranslationFile::Read(const std::filesystem::path& path)
{
    // Without waiting: a FIFO opened for reading would wait for a writer.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat status {};
    if (!fd.Valid() || ::fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > kMaxBytes)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    // A file that shrank while it was read is cut, and so refused below.
    bytes.resize(filled);
    return FromBytes(std::move(bytes));
}

bool TranslationFile::ReadSections()
{
    if (bytes_.size() < kMagic.size() ||
        std::memcmp(bytes_.data(), kMagic.data(), kMagic.size()) != 0)
        return false;
    Cursor cursor(bytes_, kMagic.size());
    while (cursor.Position() < bytes_.size()) {
        unsigned char tag = 0;
        std::uint32_t length = 0;
        if (!cursor.Byte(tag) || !cursor.Number(length))
            return false;
        // Qt reads no further either.
        if (tag == 0 || length == 0)
            break;
        const Section section{cursor.Position(), length};
        std::string_view content;
        if (!cursor.Bytes(length, content))
            return false;
        if (tag == kLanguageSection)
            language_ = content;
        else if (tag == kHashesSection)
            hashes_ = section;
        else if (tag == kMessagesSection)
            messages_ = section;
    }
    return true;
}

// Ordered by hash, and each entry leads to a whole message.
bool TranslationFile::HashTableIsSound() const
{
    if (hashes_.size % kHashEntryBytes != 0)
        return false;
    const std::string_view messages = View(messages_);
    for (std::size_t entry = 0; entry < HashCount(); ++entry) {
        std::string_view translation;
        if ((entry > 0 && HashAt(entry) < HashAt(entry - 1)) ||
            OffsetAt(entry) >= messages.size() ||
            ReadMessage(messages, OffsetAt(entry), nullptr, translation) == Answer::Damaged)
            return false;
    }
    return true;
}

std::string_view TranslationFile::View(Section section) const
{
    return std::string_view(bytes_).substr(section.begin, section.size);
}

std::size_t TranslationFile::HashCount() const
{
    return hashes_.size / kHashEntryBytes;
}

std::uint32_t TranslationFile::HashAt(std::size_t entry) const
{
    return BigEndianAt(bytes_, hashes_.begin + entry * kHashEntryBytes);
}

std::uint32_t TranslationFile::OffsetAt(std::size_t entry) const
{
    return BigEndianAt(bytes_, hashes_.begin + entry * kHashEntryBytes + 4);
}

// The first entry whose hash is not below `hash`: the table is in order.
std::size_t TranslationFile::FirstEntryFrom(std::uint32_t hash) const
{
    std::size_t low = 0;
    std::size_t high = HashCount();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (HashAt(middle) < hash)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::optional<std::string> TranslationFile::Find(std::string_view context,
                                                 std::string_view source) const
{
    const std::uint32_t hash = SourceHash(source);
    const Asked asked{context, source};
    const std::string_view messages = View(messages_);
    for (std::size_t entry = FirstEntryFrom(hash); entry < HashCount() && HashAt(entry) == hash;
         ++entry) {
        std::string_view translation;
        if (ReadMessage(messages, OffsetAt(entry), &asked, translation) == Answer::Translation)
            return Utf8FromUtf16BigEndian(translation);
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> FindTranslationFile(const std::string& name,
                                                         const std::filesystem::path& folder)
{
    for (std::string tried = name;;) {
        for (const std::filesystem::path& candidate : {folder / (tried + ".qm"), folder / tried})
            if (IsReadableFile(candidate))
                return candidate;
        const std::size_t cut = tried.find_last_of("_.");
        if (cut == std::string::npos || cut == 0)
            return std::nullopt;
        tried.resize(cut);
    }
}

std::optional<TranslationFile> LoadTranslationFile(const std::string& name,
                                                   const std::filesystem::path& folder)
{
    const std::optional<std::filesystem::path> path = FindTranslationFile(name, folder);
    return path ? TranslationFile::Read(*path) : std::nullopt;
}

}  // namespace ravik
