#include "LogoRequest.h"

#include "CommandTexts.h"
#include "DeviceCommands.h"
#include "ExitStatus.h"
#include "ImageSurface.h"
#include "MemorySurface.h"
#include "MessageList.h"
#include "PictureFile.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

namespace ravik::service {
namespace {

constexpr std::string_view kNotAPicture =
    "the request's body is not a picture this program reads; send a PNG or BMP file";
constexpr std::string_view kPictureTooLarge =
    "the picture is larger than 640 x 480; add ?fit to scale it down";

struct Outcome {
    int status = kExitOk;
    std::string reason;
};

std::string Json(const Outcome& outcome, const std::string& device,
                 std::chrono::steady_clock::duration took)
{
    QJsonObject object{
        {"command", "logo"},
        {"status", outcome.status},
        {"result", outcome.status == kExitOk ? "ok" : "failed"},
        {"device", QString::fromStdString(device)},
        {"milliseconds",
         static_cast<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count())},
    };
    if (outcome.status != kExitOk)
        object.insert("reason", QString::fromStdString(outcome.reason));
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

int HttpStatusOf(int status)
{
    if (status == kExitOk)
        return 200;
    if (status == kExitFileError)
        return 422;
    return 503;
}

Outcome Program(CaptureLoop& loop, const std::string& body, LogoPreparation how)
{
    const QByteArray bytes =
        QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size()));
    PictureDecoding decoding;
    if (how.fit)
        decoding.fitInto = QSize(kScreenWidth, kScreenHeight);
    QImage picture;
    const PictureOutcome decoded = DecodePicture(bytes, decoding, picture);
    if (!decoded)
        return {kExitFileError,
                std::string(decoded.problem == PictureProblem::TooLarge ? kPictureTooLarge
                                                                        : kNotAPicture)};
    QImage prepared = PrepareLogoFrame(picture, how);
    const ImageSurface surface(prepared);
    MemorySurface frame;
    std::vector<Colour> row(kScreenWidth);
    for (int y = 0; y < kScreenHeight; ++y) {
        surface.ReadRow(y, row);
        frame.WriteRow(y, row);
    }
    Outcome outcome;
    const bool ran = loop.RunDeviceCommand([&](TSerialPort& port) {
        MessageLines messages;
        const DeviceCommandResult result = ProgramLogo(port, frame, messages, nullptr);
        if (result == DeviceCommandResult::Done)
            return;
        const bool opened = result != DeviceCommandResult::NoLink;
        outcome.status = opened ? kExitTransferFailed : kExitNoLink;
        outcome.reason = result == DeviceCommandResult::CommandNotWritten
                             ? std::string(ravik::texts::kKbCommandNotWritten)
                             : ravik::texts::ReasonLine(LastLinkFailure(), opened);
    });
    if (!ran)
        return {kExitNoLink, "the service is stopping; the start-up picture was not programmed"};
    return outcome;
}

}  // namespace

LogoAnswer ProgramLogoFromRequest(CaptureLoop& loop, const std::string& device,
                                  const std::string& body, LogoPreparation how)
{
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = Program(loop, body, how);
    return {HttpStatusOf(outcome.status),
            Json(outcome, device, std::chrono::steady_clock::now() - started)};
}

}  // namespace ravik::service
