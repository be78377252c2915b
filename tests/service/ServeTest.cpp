// SPDX-License-Identifier: Apache-2.0
// `ravik-display serve` as its clients meet it: curl for the frame and the state, ffmpeg for
// the video stream, raw sockets for events, limits and hostile requests, and the emulator
// going away and coming back.

#include "Ser2net.h"
#include "ServeSupport.h"
#include "UsbChip.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <thread>

namespace ravik::serve_test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::size_t kFrameBytes = 640 * 480 * 2;

QJsonObject Json(const std::string& text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

QImage Decoded(const std::string& bytes, const char* format = nullptr)
{
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                       format);
    return image;
}

// The .rgb555 frame as a picture, each word widened as the device's colours are.
QImage FromRgb555(const std::string& raw)
{
    QImage image(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 2;
            const unsigned word = static_cast<unsigned char>(raw[i]) |
                                  static_cast<unsigned char>(raw[i + 1]) << 8;
            const auto widen = [](unsigned v) { return static_cast<int>((v << 3) | (v >> 2)); };
            image.setPixel(x, y,
                           qRgb(widen(word & 31), widen(word >> 5 & 31), widen(word >> 10 & 31)));
        }
    return image;
}

bool SamePixels(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

TEST(Serve, SnapshotsAreTheFrameInEachFormWithItsChecksum)
{
    ServeProcess serve({"--device", "sim"});
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();

    const HttpAnswer raw = Get(serve, "/snapshot.rgb555");
    ASSERT_EQ(raw.status, 200) << raw.body;
    ASSERT_EQ(raw.body.size(), kFrameBytes);
    const std::string sha = Sha256Hex(raw.body);
    EXPECT_EQ(raw.Header("etag"), '"' + sha + '"');

    // The same frame again, at once, in the other forms.
    const HttpAnswer png = Get(serve, "/snapshot.png?latest");
    ASSERT_EQ(png.status, 200);
    EXPECT_EQ(png.Header("content-type"), "image/png");
    EXPECT_EQ(png.Header("etag"), raw.Header("etag"));
    EXPECT_TRUE(SamePixels(Decoded(png.body), FromRgb555(raw.body)));
    EXPECT_NE(png.body.find("Frame SHA-256"), std::string::npos) << "the record snapshot writes";
    EXPECT_NE(png.body.find(sha), std::string::npos);
    EXPECT_NE(png.body.find("sim"), std::string::npos) << "the device in the record";

    const HttpAnswer bmp = Get(serve, "/snapshot.bmp?latest");
    ASSERT_EQ(bmp.status, 200);
    EXPECT_EQ(bmp.Header("etag"), raw.Header("etag"));
    EXPECT_TRUE(SamePixels(Decoded(bmp.body, "BMP"), FromRgb555(raw.body)));

    const HttpAnswer unchanged =
        Get(serve, "/snapshot.png?latest", {"If-None-Match: " + raw.Header("etag")});
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_TRUE(unchanged.body.empty());

    // Without ?latest the answer is a frame taken after the request.
    const int first = std::stoi(raw.Header("x-frame-number"));
    const HttpAnswer next = Get(serve, "/snapshot.png");
    ASSERT_EQ(next.status, 200);
    EXPECT_GT(std::stoi(next.Header("x-frame-number")), first);
}

TEST(Serve, StateTellsTheDeviceAndItsLastFrame)
{
    ServeProcess serve({"--device", "sim"});
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();
    QJsonObject state = Json(Get(serve, "/state").body);
    EXPECT_EQ(state["device"].toString(), "sim");
    EXPECT_EQ(state["state"].toString(), "disconnected") << "no client wanted a frame yet";
    EXPECT_EQ(state["frames"].toInt(), 0);
    EXPECT_TRUE(state["frameSha256"].isNull());

    const HttpAnswer frame = Get(serve, "/snapshot.rgb555");
    ASSERT_EQ(frame.status, 200);
    state = Json(Get(serve, "/state").body);
    EXPECT_GE(state["frames"].toInt(), 1);
    EXPECT_EQ('"' + state["frameSha256"].toString().toStdString() + '"', frame.Header("etag"));
    EXPECT_TRUE(state["frameTime"].toString().endsWith('Z'));
    EXPECT_TRUE(state["lastError"].isNull());
    EXPECT_GE(state["clients"].toInt(), 1);
}

TEST(Serve, AStartThatCannotWorkSaysWhyAndEnds)
{
    ScratchDirectory dir;
    ServeProcess holder({"--device", "sim"});
    ASSERT_NE(holder.Port(), 0);
    const std::string taken = "127.0.0.1:" + std::to_string(holder.Port());
    test::WriteText(dir / "empty-token", "\n");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    const Case cases[] = {
        {{"--listen", "127.0.0.1"}, 64, "--listen needs HOST:PORT"},
        {{"--listen", "127.0.0.1:99999"}, 64, "--listen needs HOST:PORT"},
        {{"--listen", "0.0.0.0:0"}, 64, "--token-file"},
        {{"--listen", taken}, 1, "cannot listen on " + taken},
        {{"--listen", "127.0.0.1:0", "--token-file", (dir / "missing").string()},
         1,
         "cannot read the token"},
        {{"--listen", "127.0.0.1:0", "--token-file", (dir / "empty-token").string()},
         1,
         "holds no token"},
        {{"--listen", "127.0.0.1:0", "--token-file", dir.Path().string()},
         1,
         "cannot read the token"},
        {{"extra"}, 64, "serve takes no arguments"},
        {{"--listen", "127.0.0.1:0", "--allow-logo", "--fit"}, 64, "--fit belongs to logo"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{"serve", "--device", "sim"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.back());
        const ProcessResult result = RunDisplay(argv, {.timeout = 30s});
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << "no address when it does not serve";
    }
}

TEST(Serve, ATokenIsAskedOfEveryRequest)
{
    ScratchDirectory dir;
    test::WriteText(dir / "token", "  s3cret-token  \n");
    ServeProcess serve({"--device", "sim", "--token-file", (dir / "token").string()});
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();
    struct Case {
        std::vector<std::string> headers;
        std::string query;
        int status;
    };
    const Case cases[] = {
        {{}, "", 401},
        {{"Authorization: Bearer wrong"}, "", 401},
        {{"Authorization: Bearer s3cret-toke"}, "", 401},
        {{"Authorization: Bearer s3cret-token-and-more"}, "", 401},
        {{"Authorization: Basic czNjcmV0LXRva2Vu"}, "", 401},
        {{"Authorization: Bearer s3cret-token"}, "", 200},
        {{"Authorization: bearer s3cret-token"}, "", 200},
        {{}, "?token=s3cret-token", 200},
        {{}, "?token=wrong", 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers.empty() ? c.query : c.headers.front());
        for (const std::string path : {"/state", "/", "/nothing-here"}) {
            const HttpAnswer answer = Get(serve, path + c.query, c.headers);
            if (c.status == 401) {
                EXPECT_EQ(answer.status, 401) << path;
                EXPECT_EQ(answer.Header("www-authenticate"), "Bearer");
                EXPECT_EQ(answer.body.find("\"device\""), std::string::npos);
            } else {
                EXPECT_EQ(answer.status, path == "/nothing-here" ? 404 : 200) << path;
            }
        }
    }
}

TEST(Serve, BadRequestsAndTooManyClientsGetShortAnswers)
{
    ServeProcess serve({"--device", "sim"});
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();

    const HttpAnswer unknown = Get(serve, "/etc/passwd");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_LT(unknown.body.size(), 200u);
    EXPECT_EQ(Get(serve, "/../../etc/passwd").status, 404);
    EXPECT_EQ(Get(serve, "/page/index.html").status, 404) << "no file from disk";

    {
        RawConnection malformed(serve.Port());
        ASSERT_TRUE(malformed.Send("GARBAGE\r\n\r\n"));
        EXPECT_EQ(StatusOf(malformed.ReadUntil("\r\n\r\n", 30s)), 400);
    }
    {
        RawConnection huge(serve.Port());
        ASSERT_TRUE(
            huge.Send("POST /logo HTTP/1.1\r\nHost: x\r\nContent-Length: 16777217\r\n\r\n"));
        EXPECT_EQ(StatusOf(huge.ReadUntil("\r\n\r\n", 30s)), 413);
    }

    // 32 clients hold event streams; the 33rd is turned away, and let in once one has left.
    std::vector<std::unique_ptr<RawConnection>> clients;
    for (int i = 0; i < 32; ++i) {
        clients.push_back(std::make_unique<RawConnection>(serve.Port()));
        ASSERT_TRUE(clients.back()->Send("GET /events HTTP/1.1\r\nHost: x\r\n\r\n"));
        ASSERT_EQ(StatusOf(clients.back()->ReadUntil("\r\n\r\n", 30s)), 200) << i;
    }
    RawConnection extra(serve.Port());
    ASSERT_TRUE(extra.Send("GET /state HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(StatusOf(extra.ReadUntil("\r\n\r\n", 30s)), 503);
    extra.Close();
    clients.pop_back();
    const std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + 60s;
    int status = 0;
    while (status != 200 && std::chrono::steady_clock::now() < deadline)
        status = Get(serve, "/state").status;
    EXPECT_EQ(status, 200);
}

// A client that stops reading holds one frame at most; the others go on getting every new one.
TEST(Serve, AClientThatStopsReadingSlowsNoOther)
{
    ServeProcess serve({"--device", "sim"});
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();
    RawConnection stalled(serve.Port());
    ASSERT_TRUE(stalled.Send("GET /stream.mjpg HTTP/1.1\r\nHost: x\r\n\r\n"));  // never read

    RawConnection reader(serve.Port());
    ASSERT_TRUE(reader.Send("GET /stream.mjpg HTTP/1.1\r\nHost: x\r\n\r\n"));
    std::size_t at = 0;
    std::vector<int> numbers;
    while (numbers.size() < 4) {
        ASSERT_TRUE(WaitForEvent(reader, "X-Frame-Number: ", at)) << "frame " << numbers.size();
        ASSERT_TRUE(WaitForEvent(reader, "\r\n", at));
        const std::string& got = reader.ReadUntil("", 0s);
        numbers.push_back(std::atoi(got.c_str() + got.rfind("X-Frame-Number: ") + 16));
    }
    for (std::size_t i = 1; i < numbers.size(); ++i)
        EXPECT_GT(numbers[i], numbers[i - 1]);
    EXPECT_EQ(Json(Get(serve, "/state").body)["state"].toString(), "connected");
}

TEST(Serve, FfmpegReadsTheVideoStream)
{
    if (!FindProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed (scripts/install-deps installs it)";
    ServeProcess serve({"--device", "sim"});
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();
    ScratchDirectory dir;
    const ProcessResult ffmpeg =
        RunProcess({"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "mpjpeg", "-i",
                    serve.Url() + "stream.mjpg", "-frames:v", "2", (dir / "frame%d.png").string()},
                   {.timeout = 120s});
    ASSERT_EQ(ffmpeg.exitCode, 0) << ffmpeg.err;
    const HttpAnswer raw = Get(serve, "/snapshot.rgb555?latest");
    const QImage expected = FromRgb555(raw.body);
    for (const char* name : {"frame1.png", "frame2.png"}) {
        QImage frame(QString::fromStdString((dir / name).string()));
        ASSERT_EQ(frame.size(), QSize(640, 480)) << name;
        // JPEG is near the frame, not equal to it.
        long difference = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                difference += std::abs(qGreen(frame.pixel(x, y)) - qGreen(expected.pixel(x, y)));
        EXPECT_LT(difference / (640 * 480), 8) << name;
    }
}

TEST(Serve, SigtermEndsItWithClientsStillConnected)
{
    ServeProcess serve({"--device", "sim"});
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();
    RawConnection video(serve.Port());
    ASSERT_TRUE(video.Send("GET /stream.mjpg HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_NE(video.ReadUntil("Content-Type: image/jpeg", 60s).find("image/jpeg"),
              std::string::npos);
    RawConnection idle(serve.Port());  // a keep-alive connection between two requests
    ASSERT_TRUE(idle.Send("GET /state HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_EQ(StatusOf(idle.ReadUntil("}", 30s)), 200);

    ASSERT_TRUE(serve.Process().Kill(SIGTERM));
    EXPECT_EQ(serve.Process().Wait(30s), 0);
    EXPECT_NE(serve.Process().Stderr().find("stopped"), std::string::npos);
    EXPECT_TRUE(video.ClosedWithin(30s));
}

TEST(Serve, ADeviceThatGoesAwayAndComesBackIsServedAgain)
{
    ScratchDirectory dir;
    const fs::path link = dir / "display";
    auto emulator = std::make_unique<Emulator>(std::vector<std::string>{});
    ASSERT_FALSE(emulator->Device().empty());
    fs::create_symlink(emulator->Device(), link);

    ServeProcess serve({"--device", link.string()});
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();
    RawConnection events(serve.Port());
    ASSERT_TRUE(events.Send("GET /events HTTP/1.1\r\nHost: x\r\nAccept-Language: ru\r\n\r\n"));
    std::size_t at = 0;
    ASSERT_TRUE(WaitForEvent(events, "\"state\":\"connected\"", at)) << events.ReadUntil("", 0s);
    ASSERT_TRUE(WaitForEvent(events, "event: frame", at));

    emulator->Stop();
    fs::remove(link);
    ASSERT_TRUE(WaitForEvent(events, "\"state\":\"reconnecting\"", at)) << events.ReadUntil("", 0s);
    // The link breaks first; then the path is gone. Each reason in the browser's language.
    EXPECT_TRUE(WaitForEvent(events, "\"reason\":\"Устройство не найдено", at))
        << events.ReadUntil("", 0s);
    const QJsonObject away = Json(Get(serve, "/state").body);
    EXPECT_EQ(away["state"].toString(), "reconnecting");
    EXPECT_TRUE(away["lastError"].toString().startsWith("No device found"))
        << away["lastError"].toString().toStdString();
    EXPECT_EQ(Get(serve, "/snapshot.png").status, 503) << "the reason, not a stale frame";
    EXPECT_EQ(Get(serve, "/snapshot.png?latest").status, 200) << "the last frame, asked for";

    emulator = std::make_unique<Emulator>(std::vector<std::string>{"--changing", "1"});
    ASSERT_FALSE(emulator->Device().empty());
    fs::create_symlink(emulator->Device(), link);
    ASSERT_TRUE(WaitForEvent(events, "\"state\":\"connected\"", at))
        << events.ReadUntil("", 0s) << Get(serve, "/state").body;
    ASSERT_TRUE(WaitForEvent(events, "event: frame", at));
    EXPECT_EQ(Get(serve, "/snapshot.rgb555").status, 200);
    EXPECT_FALSE(serve.Process().Wait(0ms)) << "it never ends for a device fault";
}

// A service started on a machine whose libftdi cannot be loaded says which package to install,
// keeps trying as for a device not yet plugged in, and serves the usb device once it is there.
TEST(Serve, AUsbLibraryInstalledWhileItRunsIsUsedAtTheNextTry)
{
    // The folder stands in for the system's libraries: the USB chip double as libusb beside its
    // plan, and first a libftdi that the dynamic loader refuses.
    ScratchDirectory dir;
    fs::create_symlink(USB_CHIP_LIBRARY, dir / "libusb-1.0.so.0");
    test::WriteText(dir / usbchip::kPlanFile, "ft232h\n");
    test::WriteText(dir / "libftdi1.so.2", "");
    ProcessOptions options;
    options.environment["LD_LIBRARY_PATH"] = dir.Path().string();

    ServeProcess serve({"--device", "usb"}, options);
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();
    RawConnection events(serve.Port());
    ASSERT_TRUE(events.Send("GET /events HTTP/1.1\r\nHost: x\r\nAccept-Language: ru\r\n\r\n"));
    std::size_t at = 0;
    EXPECT_TRUE(WaitForEvent(events,
                             "\"reason\":\"Не удалось загрузить библиотеку USB (libftdi1.so.2); "
                             "установите пакет libftdi1-2",
                             at))
        << events.ReadUntil("", 0s);
    EXPECT_EQ(Get(serve, "/snapshot.rgb555").status, 503);
    EXPECT_TRUE(Json(Get(serve, "/state").body)["lastError"].toString().startsWith(
        "The USB library could not be loaded (libftdi1.so.2); install the package libftdi1-2"));

    fs::remove(dir / "libftdi1.so.2");
    fs::create_symlink(LIBFTDI_LIBRARY, dir / "libftdi1.so.2");
    ASSERT_TRUE(WaitForEvent(events, "\"state\":\"connected\"", at))
        << events.ReadUntil("", 0s) << Get(serve, "/state").body;
    ASSERT_TRUE(WaitForEvent(events, "event: frame", at));
    const HttpAnswer frame = Get(serve, "/snapshot.rgb555");
    EXPECT_EQ(frame.status, 200);
    EXPECT_EQ(frame.body.size(), kFrameBytes);
}

TEST(Serve, Ser2netThatGoesAwayAndComesBackIsServedAgain)
{
    if (!Ser2netProgram())
        GTEST_SKIP() << "ser2net is not installed (scripts/install-deps installs it)";
    ScratchDirectory dir;
    Emulator emulator({});
    ASSERT_FALSE(emulator.Device().empty());
    auto ser2net = std::make_unique<Ser2net>(emulator.Device(), dir.Path());
    ASSERT_TRUE(ser2net->Listening());
    const std::uint16_t port = ser2net->Port();

    ServeProcess serve({"--device", ser2net->Url()});
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();
    RawConnection events(serve.Port());
    ASSERT_TRUE(events.Send("GET /events HTTP/1.1\r\nHost: x\r\n\r\n"));
    std::size_t at = 0;
    ASSERT_TRUE(WaitForEvent(events, "event: frame", at)) << events.ReadUntil("", 0s);

    ser2net->Kill();
    ser2net.reset();
    ASSERT_TRUE(WaitForEvent(events, "\"state\":\"reconnecting\"", at)) << events.ReadUntil("", 0s);
    EXPECT_TRUE(WaitForEvent(events, "Nothing accepted the connection", at))
        << events.ReadUntil("", 0s);

    ser2net = std::make_unique<Ser2net>(emulator.Device(), dir.Path(), port);
    ASSERT_TRUE(ser2net->Listening());
    ASSERT_TRUE(WaitForEvent(events, "\"state\":\"connected\"", at)) << events.ReadUntil("", 0s);
    ASSERT_TRUE(WaitForEvent(events, "event: frame", at));
    EXPECT_FALSE(serve.Process().Wait(0ms)) << "it never ends for a device fault";
}

TEST(Serve, LogoUploadsOnlyWhenAllowedAndAnswersAsLogoJson)
{
    ScratchDirectory dir;
    Emulator emulator({"--logo-out", (dir / "logo.bmp").string()});
    ASSERT_FALSE(emulator.Device().empty());
    QImage red(640, 480, QImage::Format_RGB32);
    red.fill(qRgb(248, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString((dir / "red.png").string())));
    const std::vector<std::string> post = {"-X",
                                           "POST",
                                           "--data-binary",
                                           "@" + (dir / "red.png").string(),
                                           "-H",
                                           "Content-Type: image/png"};
    {
        ServeProcess refusing({"--device", emulator.Device()});
        std::vector<std::string> args = post;
        args.push_back(refusing.Url() + "logo");
        const HttpAnswer answer = Curl(args);
        EXPECT_EQ(answer.status, 403);
        EXPECT_NE(answer.body.find("--allow-logo"), std::string::npos);
    }
    ServeProcess serve({"--device", emulator.Device(), "--allow-logo"});
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();
    RawConnection video(serve.Port());  // the loop is busy taking frames meanwhile
    ASSERT_TRUE(video.Send("GET /stream.mjpg HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_NE(video.ReadUntil("image/jpeg", 60s).find("image/jpeg"), std::string::npos);

    std::vector<std::string> args = post;
    args.push_back(serve.Url() + "logo");
    const HttpAnswer answer = Curl(args);
    ASSERT_EQ(answer.status, 200) << answer.body;
    const QJsonObject result = Json(answer.body);
    EXPECT_EQ(result["command"].toString(), "logo");
    EXPECT_EQ(result["status"].toInt(), 0);
    EXPECT_EQ(result["result"].toString(), "ok");
    EXPECT_EQ(result["device"].toString().toStdString(), emulator.Device());
    EXPECT_TRUE(result["milliseconds"].isDouble());
    const QImage received(QString::fromStdString((dir / "logo.bmp").string()));
    ASSERT_EQ(received.size(), QSize(640, 480));
    EXPECT_EQ(received.pixel(320, 240), qRgb(255, 0, 0)) << "248 is the device's 31 of 31";

    args = {"-X", "POST", "--data-binary", "not a picture", serve.Url() + "logo"};
    const HttpAnswer refused = Curl(args);
    EXPECT_EQ(refused.status, 422);
    EXPECT_EQ(Json(refused.body)["result"].toString(), "failed");
    EXPECT_FALSE(Json(refused.body)["reason"].toString().isEmpty());
}

// Random bytes, broken request lines, odd methods and headers: none of it stops the service
// or its capture loop.
TEST(Serve, HostileRequestsLeaveTheServiceServing)
{
    ServeProcess serve({"--device", "sim"});
    ASSERT_FALSE(serve.Url().empty()) << serve.Process().Stderr();
    const std::vector<std::string> seeds = {
        "GET / HTTP/1.1\r\nHost: x\r\n\r\n",
        "GET /snapshot.png?latest&latest=1&%zz HTTP/1.1\r\nHost: x\r\n\r\n",
        "POST /logo HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde",
        "GET /events HTTP/1.1\r\nAccept-Language: ru;q=abc,,;;\r\n\r\n",
        "GET /state HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nZZZ\r\n",
        "PUT /state HTTP/1.1\r\n\r\n",
        "GET " + std::string(10000, 'a') + " HTTP/1.1\r\n\r\n",
        "GET / HTTP/1.1\r\n" + std::string(9000, 'h') + ": v\r\n\r\n",
        "GET /stream.mjpg HTTP/1.0\r\nRange: bytes=5-1\r\n\r\n",
    };
    std::mt19937 random(20261225);
    for (int i = 0; i < 300; ++i) {
        std::string request = seeds[random() % seeds.size()];
        const int flips = static_cast<int>(random() % 8);
        for (int f = 0; f < flips && !request.empty(); ++f)
            request[random() % request.size()] = static_cast<char>(random() % 256);
        if (random() % 4 == 0)
            request.resize(random() % (request.size() + 1));
        RawConnection connection(serve.Port());
        ASSERT_TRUE(connection.Connected()) << "request " << i;
        connection.Send(request);
        // Half of them hang up at once, the others read a little of the answer.
        if (i % 2)
            connection.ReadUntil("\r\n\r\n", 200ms);
    }
    ASSERT_FALSE(serve.Process().Wait(0ms)) << serve.Process().Stderr();
    const HttpAnswer state = Get(serve, "/state");
    ASSERT_EQ(state.status, 200);
    const int frames = Json(state.body)["frames"].toInt();
    const HttpAnswer next = Get(serve, "/snapshot.png");
    ASSERT_EQ(next.status, 200) << next.body;
    EXPECT_GT(std::stoi(next.Header("x-frame-number")), frames) << "the capture loop goes on";
}

}  // namespace
}  // namespace ravik::serve_test
