#include "ResultJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ravik {
namespace {

// File names are bytes; JSON strings are Unicode, so a name is shown as the locale decodes it.
QString Text(const std::string& text)
{
    return QString::fromUtf8(text);
}

QJsonObject PositionObject(const ResultPosition& position)
{
    return {{"x", position.x}, {"y", position.y}};
}

QJsonObject DeviceObject(const ResultDevice& device)
{
    QJsonObject object{{"index", device.index},
                       {"description", Text(device.description)},
                       {"port", Text(device.port)},
                       {"mayOpen", device.mayOpen}};
    object.insert("serial", device.serial.empty() ? QJsonValue() : Text(device.serial));
    if (!device.problem.empty())
        object.insert("problem", Text(device.problem));
    return object;
}

QJsonObject RecordObject(const ResultRecord& record)
{
    QJsonObject object;
    if (!record.command.empty())
        object.insert("command", Text(record.command));
    object.insert("status", record.status);
    object.insert("result", Text(record.result));
    if (!record.reason.empty())
        object.insert("reason", Text(record.reason));
    if (!record.device.empty())
        object.insert("device", Text(record.device));
    if (!record.reference.empty())
        object.insert("reference", QFile::decodeName(QByteArray::fromStdString(record.reference)));
    if (!record.actual.empty())
        object.insert("actual", QFile::decodeName(QByteArray::fromStdString(record.actual)));
    if (!record.files.empty()) {
        QJsonArray files;
        for (const std::string& file : record.files)
            files.append(QFile::decodeName(QByteArray::fromStdString(file)));
        object.insert("files", files);
    }
    if (!record.frameSha256.empty())
        object.insert("frameSha256", Text(record.frameSha256));
    if (record.differingPixels)
        object.insert("differingPixels", static_cast<qint64>(*record.differingPixels));
    if (record.box)
        object.insert("box", QJsonObject{{"x", record.box->left},
                                         {"y", record.box->top},
                                         {"width", record.box->right - record.box->left + 1},
                                         {"height", record.box->bottom - record.box->top + 1}});
    if (!record.matched.empty())
        object.insert("matched", QFile::decodeName(QByteArray::fromStdString(record.matched)));
    if (record.position)
        object.insert("position", PositionObject(*record.position));
    if (record.positions) {
        QJsonArray positions;
        for (const ResultPosition& position : *record.positions)
            positions.append(PositionObject(position));
        object.insert("positions", positions);
    }
    if (record.attempts)
        object.insert("attempts", *record.attempts);
    if (record.milliseconds)
        object.insert("milliseconds", static_cast<qint64>(*record.milliseconds));
    if (record.pairs) {
        QJsonArray pairs;
        for (const ResultRecord& pair : *record.pairs)
            pairs.append(RecordObject(pair));
        object.insert("pairs", pairs);
    }
    if (record.devices) {
        QJsonArray devices;
        for (const ResultDevice& device : *record.devices)
            devices.append(DeviceObject(device));
        object.insert("devices", devices);
    }
    return object;
}

}  // namespace

std::string ResultJson(const ResultRecord& record)
{
    return QJsonDocument(RecordObject(record)).toJson(QJsonDocument::Compact).toStdString() + '\n';
}

}  // namespace ravik
