// SPDX-License-Identifier: Apache-2.0
#include "ResultJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ravik {
namespace {

QString Text(const std::string& text)
{
    return QString::fromUtf8(text);
}

// File names are bytes; JSON strings are Unicode, so a name is given as the locale decodes it.
QString FileName(const std::string& file)
{
    return QFile::decodeName(QByteArray::fromStdString(file));
}

QJsonObject PositionObject(const OutcomePosition& position)
{
    return {{"x", position.x}, {"y", position.y}};
}

QJsonObject DeviceObject(const UsbDeviceInfo& device)
{
    QJsonObject object{{"index", device.index},
                       {"description", Text(device.description)},
                       {"port", Text(device.portPath)},
                       {"mayOpen", device.mayOpen}};
    object.insert("serial", device.hasSerial ? QJsonValue(Text(device.serial)) : QJsonValue());
    if (!device.problem.empty())
        object.insert("problem", Text(device.problem));
    return object;
}

void InsertFile(QJsonObject& object, const char* key, const std::string& file)
{
    if (!file.empty())
        object.insert(key, FileName(file));
}

// Every field but command and status, which only the whole command has.
QJsonObject OutcomeObject(const CommandOutcome& outcome)
{
    QJsonObject object;
    object.insert("result", QString::fromLatin1(ResultKindName(outcome.result)));
    if (!outcome.name.empty())
        object.insert("name", FileName(outcome.name));
    if (!outcome.reason.empty())
        object.insert("reason", Text(outcome.reason));
    if (!outcome.device.empty())
        object.insert("device", Text(outcome.device));
    if (!outcome.files.empty()) {
        QJsonArray files;
        for (const std::string& file : outcome.files)
            files.append(FileName(file));
        object.insert("files", files);
    }
    if (!outcome.frameSha256.empty())
        object.insert("frameSha256", Text(outcome.frameSha256));
    if (outcome.differingPixels)
        object.insert("differingPixels", static_cast<qint64>(*outcome.differingPixels));
    if (outcome.box)
        object.insert("box", QJsonObject{{"x", outcome.box->x},
                                         {"y", outcome.box->y},
                                         {"width", outcome.box->width},
                                         {"height", outcome.box->height}});
    InsertFile(object, "matched", outcome.matched);
    if (outcome.position)
        object.insert("position", PositionObject(*outcome.position));
    if (!outcome.positions.empty()) {
        QJsonArray positions;
        for (const OutcomePosition& position : outcome.positions)
            positions.append(PositionObject(position));
        object.insert("positions", positions);
    }
    if (outcome.attempts > 0)
        object.insert("attempts", outcome.attempts);
    if (outcome.milliseconds > 0)
        object.insert("milliseconds", static_cast<qint64>(outcome.milliseconds));
    if (!outcome.resultLine.empty())
        object.insert("line", Text(outcome.resultLine));
    InsertFile(object, "reference", outcome.reference);
    InsertFile(object, "actual", outcome.actual);
    InsertFile(object, "diff", outcome.diff);
    if (!outcome.pairs.empty()) {
        QJsonArray pairs;
        for (const CommandOutcome& pair : outcome.pairs)
            pairs.append(OutcomeObject(pair));
        object.insert("pairs", pairs);
    }
    return object;
}

}  // namespace

std::string ResultJson(std::string_view command, int status, const CommandOutcome& outcome,
                       const std::vector<UsbDeviceInfo>* devices)
{
    QJsonObject object = OutcomeObject(outcome);
    object.insert("command",
                  QString::fromUtf8(command.data(), static_cast<qsizetype>(command.size())));
    object.insert("status", status);
    if (devices) {
        QJsonArray list;
        for (const UsbDeviceInfo& device : *devices)
            list.append(DeviceObject(device));
        object.insert("devices", list);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() + '\n';
}

}  // namespace ravik
