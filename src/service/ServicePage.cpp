#include "ServicePage.h"

#include "PageAsset.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <string_view>

namespace ravik::service {
namespace {

struct PageText {
    std::string_view key;
    std::string_view english;
    std::string_view russian;
};

constexpr PageText kPageTexts[] = {
    {"lang", "en", "ru"},
    {"title", "Ravik Display: the live screen", "Ravik Display: экран устройства"},
    {"device", "Device", "Устройство"},
    {"stateLabel", "State", "Состояние"},
    {"frameLabel", "Frame", "Кадр"},
    {"download", "Download PNG", "Скачать PNG"},
    {"screenAlt", "The device's screen", "Экран устройства"},
};

constexpr PageText kStateNames[] = {
    {"connected", "connected", "подключено"},
    {"disconnected", "not connected", "не подключено"},
    {"reconnecting", "reconnecting", "переподключение"},
};

constexpr PageText kServiceAway = {"serviceAway",
                                   "The service does not answer; the page keeps trying.",
                                   "Служба не отвечает; страница пробует снова."};

QString Pick(const PageText& text, bool russian)
{
    const std::string_view chosen = russian ? text.russian : text.english;
    return QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size()));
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
    page.replace(QLatin1String("{{texts}}"), ScriptTexts(russian));
    return page.toStdString();
}

}  // namespace ravik::service
