// SPDX-License-Identifier: Apache-2.0
#include "ResultJson.h"

#include "Json.h"
#include "ShownBytes.h"

namespace ravik {
namespace {

// Lines, serial numbers and file names are bytes; JSON strings are Unicode, so each is given
// as UTF-8 with what is not UTF-8 replaced.
JsonValue Text(const std::string& text)
{
    return ShownBytes(text);
}

JsonValue::Object PositionObject(const OutcomePosition& position)
{
    JsonValue::Object object;
    object["x"] = position.x;
    object["y"] = position.y;
    return object;
}

// "serial" is null when the device has none, so that key is always present, whereas "problem"
// appears only when there is one.
JsonValue::Object DeviceObject(const UsbDeviceInfo& device)
{
    JsonValue::Object object;
    object["index"] = device.index;
    object["description"] = Text(device.description);
    object["port"] = Text(device.portPath);
    object["mayOpen"] = device.mayOpen;
    object["serial"] = device.hasSerial ? Text(device.serial) : JsonValue();
    if (!device.problem.empty())
        object["problem"] = Text(device.problem);
    return object;
}

// An empty string means the field does not apply, so its key is left out rather than written as
// "".
void InsertText(JsonValue::Object& object, const char* key, const std::string& text)
{
    if (!text.empty())
        object[key] = Text(text);
}

JsonValue::Array TextList(const std::vector<std::string>& texts)
{
    JsonValue::Array list;
    for (const std::string& text : texts)
        list.push_back(Text(text));
    return list;
}

JsonValue::Object BoxObject(const OutcomeBox& box)
{
    JsonValue::Object object;
    object["x"] = box.x;
    object["y"] = box.y;
    object["width"] = box.width;
    object["height"] = box.height;
    return object;
}

// Every field but command and status, which only the whole command has.
JsonValue::Object OutcomeObject(const CommandOutcome& outcome)
{
    // Serves the whole outcome and, through recursion, each of its pairs, so a pair follows the
    // same rules about which fields appear.
    JsonValue::Object object;
    // Written without a condition, so every object has a result, those in "pairs" included.
    object["result"] = std::string(ResultKindName(outcome.result));
    InsertText(object, "name", outcome.name);
    InsertText(object, "reason", outcome.reason);
    InsertText(object, "device", outcome.device);
    if (!outcome.files.empty())
        object["files"] = TextList(outcome.files);
    InsertText(object, "frameSha256", outcome.frameSha256);
    // Tests whether a count was set, not whether it is above zero: a comparison that found 0
    // differing pixels still reports "differingPixels": 0.
    if (outcome.differingPixels)
        object["differingPixels"] = *outcome.differingPixels;
    if (outcome.box)
        object["box"] = BoxObject(*outcome.box);
    InsertText(object, "matched", outcome.matched);
    if (outcome.position)
        object["position"] = PositionObject(*outcome.position);
    if (!outcome.positions.empty()) {
        JsonValue::Array positions;
        for (const OutcomePosition& position : outcome.positions)
            positions.push_back(PositionObject(position));
        object["positions"] = std::move(positions);
    }
    // Here zero does stand for a field that does not apply. The same goes for milliseconds, so a
    // command that took less than one millisecond carries no such field.
    if (outcome.attempts > 0)
        object["attempts"] = outcome.attempts;
    if (outcome.milliseconds > 0)
        object["milliseconds"] = outcome.milliseconds;
    InsertText(object, "line", outcome.resultLine);
    InsertText(object, "reference", outcome.reference);
    InsertText(object, "actual", outcome.actual);
    InsertText(object, "diff", outcome.diff);
    if (!outcome.pairs.empty()) {
        JsonValue::Array pairs;
        // Each pair becomes a complete object of its own, in the order the outcome holds them, and
        // would bring along any pairs nested in it.
        for (const CommandOutcome& pair : outcome.pairs)
            pairs.push_back(OutcomeObject(pair));
        object["pairs"] = std::move(pairs);
    }
    return object;
}

}  // namespace

std::string ResultJson(std::string_view command, int status, const CommandOutcome& outcome,
                       const std::vector<UsbDeviceInfo>* devices)
{
    JsonValue::Object object = OutcomeObject(outcome);
    object["command"] = Text(std::string(command));
    object["status"] = status;
    // The pointer tells two cases apart: null leaves "devices" out, while an empty list still
    // gives an empty array, so a reader can see that the search ran and found nothing.
    if (devices) {
        JsonValue::Array list;
        for (const UsbDeviceInfo& device : *devices)
            list.push_back(DeviceObject(device));
        object["devices"] = std::move(list);
    }
    // The line end is part of the returned string, so a caller need not add one.
    return JsonText(object) + '\n';
}

}  // namespace ravik
