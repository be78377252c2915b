// SPDX-License-Identifier: Apache-2.0
#include "ServicePage.h"

#include "PageAsset.h"
#include "Translate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <string_view>

namespace ravik::service {
namespace {

// The page's words, each under the key its placeholder names; the page comes in the language
// the browser asks for, whatever the service's own.
struct PageText {
    std::string_view key;
    TrText text;
};

constexpr PageText kPageTexts[] = {
    {"title", TrNoop("ServicePage", "Ravik Display: the live screen")},
    {"device", TrNoop("ServicePage", "Device")},
    {"stateLabel", TrNoop("ServicePage", "State")},
    {"frameLabel", TrNoop("ServicePage", "Frame")},
    {"download", TrNoop("ServicePage", "Download PNG")},
    {"screenAlt", TrNoop("ServicePage", "The device's screen")},
};

constexpr PageText kStateNames[] = {
    {"connected", TrNoop("ServicePage", "connected")},
    {"disconnected", TrNoop("ServicePage", "not connected")},
    {"reconnecting", TrNoop("ServicePage", "reconnecting")},
};

constexpr PageText kServiceAway = {
    "serviceAway", TrNoop("ServicePage", "The service does not answer; the page keeps trying.")};

QString Pick(const PageText& text, bool russian)
{
    return QString::fromStdString(TrIn(russian ? "ru" : "en", text.text));
}

QString Key(std::string_view key)
{
    return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// The texts the page's script shows, as JSON; "<" escaped so it cannot end the script.
QString ScriptTexts(bool russian)
{
    QJsonObject states;
    for (const PageText& text : kStateNames)
        states.insert(Key(text.key), Pick(text, russian));
    const QJsonObject texts{{"states", states},
                            {Key(kServiceAway.key), Pick(kServiceAway, russian)}};
    return QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact))
        .replace(QLatin1Char('<'), QLatin1String("\\u003c"));
}

}  // namespace

std::string PageHtml(bool russian)
{
    QString page = QString::fromUtf8(kPageHtml);
    for (const PageText& text : kPageTexts)
        page.replace(QLatin1String("{{") + Key(text.key) + QLatin1String("}}"),
                     Pick(text, russian).toHtmlEscaped());
    page.replace(QLatin1String("{{lang}}"), QLatin1String(russian ? "ru" : "en"));
    page.replace(QLatin1String("{{texts}}"), ScriptTexts(russian));
    return page.toStdString();
}

}  // namespace ravik::service
