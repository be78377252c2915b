// SPDX-License-Identifier: Apache-2.0
#include "Needle.h"

#include "Json.h"
#include "NeedleTexts.h"
#include "ShownBytes.h"
#include "SmallFileReader.h"

#include <cctype>
#include <cmath>
#include <filesystem>

namespace ravik {
namespace {

// Far above any list of areas, so a wrong name (a picture, a device) is not read whole.
constexpr std::size_t kMaxNeedleBytes = 4 * 1024 * 1024;

// Both suffixes must stay in lower case, because EndsWithIgnoringCase lowers only the text it is
// given.
constexpr std::string_view kJsonSuffix = ".json";
constexpr std::string_view kPngSuffix = ".png";

// Places, sizes and margins beyond this are no screen's.
constexpr double kLargestPixels = 1e6;

// For messages only; files are opened and stored under their unchanged names.
std::string Name(const std::string& file)
{
    return ShownBytes(file);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) !=
            suffix[i])
            return false;
    return true;
}

// Cuts by length alone, so the caller must have checked the suffix first; for a shorter name the
// subtraction would wrap round.
std::string WithoutSuffix(const std::string& file, std::string_view suffix)
{
    return file.substr(0, file.size() - suffix.size());
}

// A value as a line shows it: a string as it is, a number in its fewest digits, anything else
// (and an empty string) as it is written in JSON: null, [1], {}, "".
std::string ShownValue(const JsonValue& value)
{
    if (value.IsString() && !value.String().empty())
        return value.String();
    if (value.IsInteger())
        return std::to_string(value.Integer());
    if (value.IsNumber())
        return ShortestNumberText(value.Number());
    return JsonText(value);
}

// One area's fields, each checked; `number` counts from 1.
class AreaReader {
public:
    // Keeps a reference to `area`, which must therefore outlive the reader. ParseNeedle uses the
    // reader within a single expression, while the parsed document is still there.
    AreaReader(const std::string& file, int number, const JsonValue& area)
        : file_(Name(file)), number_(std::to_string(number)), area_(area)
    {
    }

    std::optional<ScreenArea> Read(std::string& error)
    {
        ScreenArea area;
        // The checks stop at the first that fails, so an area with several faults reports one, in
        // this order. The match level and margin are optional and keep ScreenArea's own values
        // when absent.
        if (!ReadType(area.kind) || !Place("xpos", area.x) || !Place("ypos", area.y) ||
            !Size("width", area.width) || !Size("height", area.height) ||
            !MatchLevel(area.matchLevel) || !Margin(area.margin)) {
            error = std::move(error_);
            return std::nullopt;
        }
        return area;
    }

private:
    // Returns false so that a check can end in `return Fail(...)` or `condition || Fail(...)`.
    bool Fail(const TrText& text, std::string_view value = {})
    {
        error_ = Fill(Tr(text), {file_, number_, value});
        return false;
    }

    bool ReadType(AreaKind& kind)
    {
        const JsonValue* value = area_.Find("type");
        // An area without a type is a match area. That also means the last branch below is reached
        // only when `value` is not null.
        const std::string type = value ? value->String() : "match";
        if (type == "match")
            kind = AreaKind::Match;
        else if (type == "exclude")
            kind = AreaKind::Exclude;
        else if (type == "ocr")
            return Fail(texts::kNeedleOcr);
        else
            return Fail(texts::kNeedleType, value->IsString() ? type : ShownValue(*value));
        return true;
    }

    bool Whole(const char* field, int& number)
    {
        const JsonValue* value = area_.Find(field);
        if (!value)
            return Fail(texts::kNeedleFieldMissing, field);
        const double n = value->Number(std::nan(""));
        // The range is checked before the cast, since converting a double too large for an int is
        // undefined. The limit of a million also keeps x + width in AreasInsidePicture within an
        // int. 100 passes and 2.5 does not.
        if (!value->IsNumber() || n != std::floor(n) || std::fabs(n) > kLargestPixels)
            return Fail(texts::kNeedleFieldNotWhole, field);
        number = static_cast<int>(n);
        return true;
    }

    bool Place(const char* field, int& number)
    {
        if (!Whole(field, number))
            return false;
        // Whole lets negative numbers through, so the sign is checked here and gets a message of
        // its own.
        return number >= 0 || Fail(texts::kNeedleNegativePlace, field);
    }

    bool Size(const char* field, int& number)
    {
        if (!Whole(field, number))
            return false;
        // An area must be at least one pixel wide and high; 0 is refused along with negative
        // sizes.
        return number >= 1 || Fail(texts::kNeedleEmptyArea, field);
    }

    bool MatchLevel(double& level)
    {
        const JsonValue* value = area_.Find("match");
        if (!value)
            return true;
        if (!value->IsNumber())
            return Fail(texts::kNeedleMatchNotNumber, JsonText(*value));
        level = value->Number(-1);
        // Both ends and fractions are allowed: 0, 96.5 and 100 pass, 100.1 does not.
        return (level >= 0 && level <= 100) || Fail(texts::kNeedleMatchLevel, ShownValue(*value));
    }

    bool Margin(int& margin)
    {
        const JsonValue* value = area_.Find("margin");
        if (!value)
            return true;
        const double n = value->Number(-1);
        // Unlike a size, a margin may be 0. One message covers every fault here, and the range is
        // again settled before the cast.
        if (!value->IsNumber() || n < 0 || n != std::floor(n) || n > kLargestPixels)
            return Fail(texts::kNeedleMargin, ShownValue(*value));
        margin = static_cast<int>(n);
        return true;
    }

    std::string file_;
    std::string number_;
    const JsonValue& area_;
    std::string error_;
};

}  // namespace

std::optional<std::string> NeedleFileFor(const std::string& reference)
{
    // A .json name is taken without looking on the disk, so a missing file comes to light only in
    // ReadNeedle.
    if (EndsWithIgnoringCase(reference, kJsonSuffix))
        return reference;
    if (!EndsWithIgnoringCase(reference, kPngSuffix))
        return std::nullopt;
    // The new suffix is in lower case whatever the old one was: "login.PNG" leads to "login.json".
    const std::string beside = WithoutSuffix(reference, kPngSuffix) + std::string(kJsonSuffix);
    // With an error code the lookup does not throw on a file system error; a failed one counts as
    // no file beside the picture.
    std::error_code error;
    if (std::filesystem::is_regular_file(beside, error))
        return beside;
    return std::nullopt;
}

// A name without .json keeps all of itself and gains the suffix: "login.json" and "login" both
// give "login.png".
std::string NeedlePictureFile(const std::string& file)
{
    return (EndsWithIgnoringCase(file, kJsonSuffix) ? WithoutSuffix(file, kJsonSuffix) : file) +
           std::string(kPngSuffix);
}

bool ReadNeedle(const std::string& file, RegionReference& needle, std::string& error)
{
    std::string bytes;
    // Asking for one byte more than the limit lets the size check below tell a file of exactly 4
    // MiB, which is accepted, from a larger one.
    switch (ReadSmallFile(file, kMaxNeedleBytes + 1, bytes)) {
    case SmallFileStatus::Read: break;
    case SmallFileStatus::Missing:
        error = Fill(Tr(texts::kNeedleMissing), {Name(file)});
        return false;
    case SmallFileStatus::Unusable:
        error = Fill(Tr(texts::kNeedleUnusable), {Name(file)});
        return false;
    }
    if (bytes.size() > kMaxNeedleBytes) {
        error = Fill(Tr(texts::kNeedleTooLarge), {Name(file)});
        return false;
    }
    return ParseNeedle(file, bytes, needle, error);
}

bool ParseNeedle(const std::string& file, const std::string& json, RegionReference& needle,
                 std::string& error)
{
    JsonParseFailure failure;
    const std::optional<JsonValue> document = ParseJson(json, failure);
    if (!document) {
        error = Fill(Tr(texts::kNeedleNotJson), {Name(file), Tr(JsonFaultText(failure.fault)),
                                                 std::to_string(failure.offset)});
        return false;
    }
    const JsonValue* areaList = document->Find("area");
    if (!areaList || !areaList->IsArray()) {
        error = Fill(Tr(texts::kNeedleNoAreas), {Name(file)});
        return false;
    }
    // Collected apart and moved into `needle` at the very end, so a failure part of the way
    // through leaves the caller's needle as it was.
    RegionReference read;
    read.file = file;
    read.pictureFile = NeedlePictureFile(file);
    int number = 0;
    for (const JsonValue& value : areaList->Items()) {
        // Counted before any check, so messages number the areas from 1.
        ++number;
        if (!value.IsObject()) {
            error = Fill(Tr(texts::kNeedleAreaNotObject), {Name(file), std::to_string(number)});
            return false;
        }
        const std::optional<ScreenArea> area = AreaReader(file, number, value).Read(error);
        if (!area)
            return false;
        read.areas.push_back(*area);
    }
    // Tags are optional, and one that is not a string is skipped without refusing the needle.
    if (const JsonValue* tags = document->Find("tags"))
        for (const JsonValue& tag : tags->Items())
            if (tag.IsString())
                read.tags.push_back(tag.String());
    needle = std::move(read);
    return true;
}

bool AreasInsidePicture(const RegionReference& needle, int width, int height, std::string& error)
{
    int number = 0;
    for (const ScreenArea& area : needle.areas) {
        ++number;
        // An area may touch the right and bottom edges: in a picture 640 wide, x 540 with width
        // 100 fits and x 541 does not. The left and top need no check for areas from ParseNeedle,
        // which refuses negative places.
        if (area.x + area.width <= width && area.y + area.height <= height)
            continue;
        error =
            Fill(Tr(texts::kNeedleOutside),
                 {Name(needle.file), std::to_string(number), std::to_string(area.x),
                  std::to_string(area.y), std::to_string(area.width), std::to_string(area.height),
                  Name(needle.pictureFile), std::to_string(width), std::to_string(height)});
        // Only the first area that sticks out is reported; a needle without areas passes.
        return false;
    }
    return true;
}

}  // namespace ravik
