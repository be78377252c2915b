// SPDX-License-Identifier: Apache-2.0
#include "Needle.h"

#include "NeedleTexts.h"
#include "SmallFileReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>
#include <cmath>
#include <filesystem>

namespace ravik {
namespace {

// Far above any list of areas, so a wrong name (a picture, a device) is not read whole.
constexpr std::size_t kMaxNeedleBytes = 4 * 1024 * 1024;

constexpr std::string_view kJsonSuffix = ".json";
constexpr std::string_view kPngSuffix = ".png";

QString Text(const TrText& text)
{
    return QString::fromStdString(Tr(text));
}

QString Name(const std::string& file)
{
    return QFile::decodeName(QByteArray::fromStdString(file));
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) !=
            suffix[i])
            return false;
    return true;
}

std::string WithoutSuffix(const std::string& file, std::string_view suffix)
{
    return file.substr(0, file.size() - suffix.size());
}

// One area's fields, each checked; `number` counts from 1.
class AreaReader {
public:
    AreaReader(const std::string& file, int number, const QJsonObject& area)
        : file_(Name(file)), number_(QString::number(number)), area_(area)
    {
    }

    std::optional<ScreenArea> Read(std::string& error)
    {
        ScreenArea area;
        if (!ReadType(area.kind) || !Place("xpos", area.x) || !Place("ypos", area.y) ||
            !Size("width", area.width) || !Size("height", area.height) ||
            !MatchLevel(area.matchLevel) || !Margin(area.margin)) {
            error = error_.toStdString();
            return std::nullopt;
        }
        return area;
    }

private:
    bool Fail(const TrText& text, const QString& value = {})
    {
        error_ = Text(text).arg(file_, number_);
        if (!value.isEmpty())
            error_ = error_.arg(value);
        return false;
    }

    bool ReadType(AreaKind& kind)
    {
        const QJsonValue value = area_.value("type");
        const QString type = value.isUndefined() ? QStringLiteral("match") : value.toString();
        if (type == "match")
            kind = AreaKind::Match;
        else if (type == "exclude")
            kind = AreaKind::Exclude;
        else if (type == "ocr")
            return Fail(texts::kNeedleOcr);
        else
            return Fail(texts::kNeedleType, value.isString() ? type : value.toVariant().toString());
        return true;
    }

    bool Whole(const char* field, int& number)
    {
        const QJsonValue value = area_.value(QLatin1String(field));
        if (value.isUndefined())
            return Fail(texts::kNeedleFieldMissing, field);
        const double n = value.toDouble(std::nan(""));
        if (!value.isDouble() || n != std::floor(n) || std::fabs(n) > 1e6)
            return Fail(texts::kNeedleFieldNotWhole, field);
        number = static_cast<int>(n);
        return true;
    }

    bool Place(const char* field, int& number)
    {
        if (!Whole(field, number))
            return false;
        return number >= 0 || Fail(texts::kNeedleNegativePlace, field);
    }

    bool Size(const char* field, int& number)
    {
        if (!Whole(field, number))
            return false;
        return number >= 1 || Fail(texts::kNeedleEmptyArea, field);
    }

    bool MatchLevel(double& level)
    {
        const QJsonValue value = area_.value("match");
        if (value.isUndefined())
            return true;
        level = value.toDouble(-1);
        return (value.isDouble() && level >= 0 && level <= 100) ||
               Fail(texts::kNeedleMatchLevel, value.toVariant().toString());
    }

    bool Margin(int& margin)
    {
        const QJsonValue value = area_.value("margin");
        if (value.isUndefined())
            return true;
        const double n = value.toDouble(-1);
        if (!value.isDouble() || n < 0 || n != std::floor(n) || n > 1e6)
            return Fail(texts::kNeedleMargin, value.toVariant().toString());
        margin = static_cast<int>(n);
        return true;
    }

    QString file_;
    QString number_;
    QJsonObject area_;
    QString error_;
};

}  // namespace

std::optional<std::string> NeedleFileFor(const std::string& reference)
{
    if (EndsWithIgnoringCase(reference, kJsonSuffix))
        return reference;
    if (!EndsWithIgnoringCase(reference, kPngSuffix))
        return std::nullopt;
    const std::string beside = WithoutSuffix(reference, kPngSuffix) + std::string(kJsonSuffix);
    std::error_code error;
    if (std::filesystem::is_regular_file(beside, error))
        return beside;
    return std::nullopt;
}

std::string NeedlePictureFile(const std::string& file)
{
    return (EndsWithIgnoringCase(file, kJsonSuffix) ? WithoutSuffix(file, kJsonSuffix) : file) +
           std::string(kPngSuffix);
}

bool ReadNeedle(const std::string& file, RegionReference& needle, std::string& error)
{
    std::string bytes;
    switch (ReadSmallFile(file, kMaxNeedleBytes + 1, bytes)) {
    case SmallFileStatus::Read: break;
    case SmallFileStatus::Missing:
        error = Text(texts::kNeedleMissing).arg(Name(file)).toStdString();
        return false;
    case SmallFileStatus::Unusable:
        error = Text(texts::kNeedleUnusable).arg(Name(file)).toStdString();
        return false;
    }
    if (bytes.size() > kMaxNeedleBytes) {
        error = Text(texts::kNeedleTooLarge).arg(Name(file)).toStdString();
        return false;
    }
    return ParseNeedle(file, bytes, needle, error);
}

bool ParseNeedle(const std::string& file, const std::string& json, RegionReference& needle,
                 std::string& error)
{
    QJsonParseError parseError;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = Text(texts::kNeedleNotJson)
                    .arg(Name(file), parseError.errorString(), QString::number(parseError.offset))
                    .toStdString();
        return false;
    }
    const QJsonValue areaList = document.object().value("area");
    if (!document.isObject() || !areaList.isArray()) {
        error = Text(texts::kNeedleNoAreas).arg(Name(file)).toStdString();
        return false;
    }
    RegionReference read;
    read.file = file;
    read.pictureFile =
        (EndsWithIgnoringCase(file, kJsonSuffix) ? WithoutSuffix(file, kJsonSuffix) : file) +
        std::string(kPngSuffix);
    int number = 0;
    for (const QJsonValue& value : areaList.toArray()) {
        ++number;
        if (!value.isObject()) {
            error = Text(texts::kNeedleAreaNotObject)
                        .arg(Name(file), QString::number(number))
                        .toStdString();
            return false;
        }
        const std::optional<ScreenArea> area =
            AreaReader(file, number, value.toObject()).Read(error);
        if (!area)
            return false;
        read.areas.push_back(*area);
    }
    for (const QJsonValue& tag : document.object().value("tags").toArray())
        if (tag.isString())
            read.tags.push_back(tag.toString().toStdString());
    needle = std::move(read);
    return true;
}

bool AreasInsidePicture(const RegionReference& needle, int width, int height, std::string& error)
{
    int number = 0;
    for (const ScreenArea& area : needle.areas) {
        ++number;
        if (area.x + area.width <= width && area.y + area.height <= height)
            continue;
        error = Text(texts::kNeedleOutside)
                    .arg(Name(needle.file), QString::number(number), QString::number(area.x),
                         QString::number(area.y), QString::number(area.width),
                         QString::number(area.height), Name(needle.pictureFile),
                         QString::number(width), QString::number(height))
                    .toStdString();
        return false;
    }
    return true;
}

}  // namespace ravik
