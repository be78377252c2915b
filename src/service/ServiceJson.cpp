// SPDX-License-Identifier: Apache-2.0
#include "ServiceJson.h"

#include "CommandTexts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace ravik::service {
namespace {

// Turns a hub view or a captured frame into JSON text for the state answer and the events. The
// three builders fill a QJsonObject, passing strings through Q, and hand it to Compact. Both state
// builders get the failure's wording from FailureReason, so they describe the same failure alike.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string Compact(const QJsonObject& object)
{
    // The compact form has no line breaks, so the result stays on one line.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The count decides, not the present state, so a connected device can still show its last error.
bool FailedEver(const HubView& view)
{
    return view.failures > 0;
}

}  // namespace

std::string FailureReason(const LinkFailureNote& failure, bool russian)
{
    return ravik::texts::ReasonLine(failure.failure, failure.linkOpened,
                                    russian ? ravik::texts::ReasonLanguage::Russian
                                            : ravik::texts::ReasonLanguage::English);
}

std::string StateJson(const HubView& view, const std::string& device, int clients, bool russian)
{
    // Before the first frame, frames is 0 and the hash and time are null, since a default
    // QJsonValue is null; the keys are present either way.
    QJsonObject object{
        {"device", Q(device)},
        {"state", Q(std::string(LinkStateName(view.state)))},
        {"frames", static_cast<qint64>(view.frame ? view.frame->Number() : 0)},
        {"frameSha256", view.frame ? QJsonValue(Q(view.frame->Sha256())) : QJsonValue()},
        {"frameTime",
         view.frame ? QJsonValue(Q(Iso8601Utc(view.frame->Record().time))) : QJsonValue()},
        {"lastError",
         FailedEver(view) ? QJsonValue(Q(FailureReason(view.failure, russian))) : QJsonValue()},
        {"lastErrorTime",
         FailedEver(view) ? QJsonValue(Q(Iso8601Utc(view.failure.time))) : QJsonValue()},
        {"clients", clients},
    };
    return Compact(object);
}

std::string StateEventJson(const HubView& view, const std::string& device, bool russian)
{
    QJsonObject object{
        {"device", Q(device)},
        {"state", Q(std::string(LinkStateName(view.state)))},
    };
    // In other states the key is absent, not null as lastError is in StateJson.
    if (view.state == LinkState::Reconnecting)
        object.insert("reason", Q(FailureReason(view.failure, russian)));
    return Compact(object);
}

std::string FrameEventJson(const CapturedFrame& frame)
{
    return Compact(QJsonObject{
        {"number", static_cast<qint64>(frame.Number())},
        {"frameSha256", Q(frame.Sha256())},
        {"time", Q(Iso8601Utc(frame.Record().time))},
    });
}

}  // namespace ravik::service
