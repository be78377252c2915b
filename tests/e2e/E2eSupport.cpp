// SPDX-License-Identifier: Apache-2.0
#include "E2eSupport.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>

namespace ravik::e2e {
// Helpers the end-to-end tests use to run the two programs and examine what they leave behind.
// Pictures go to and from disk through the bitmap codec, and the emulator's JSON log is parsed
// into a report whose raw wire entries are decoded only on request. Failures to decode a picture,
// parse a log or query a line come back as nullopt, so a test can assert on them or poll again.
void WriteBitmap(const std::filesystem::path& path, int width, int height,
                 const std::vector<Colour>& pixels)
{
    const std::vector<std::uint8_t> file =
        EncodeBitmap24(width, height, [&](int y, std::span<Colour> row) {
            // `pixels` is row-major and must hold at least width * height entries; with width 480,
            // row 2 starts at index 960.
            std::copy_n(pixels.begin() + static_cast<long>(y) * width, width, row.begin());
        });
    test::WriteBytes(path, file);
}

std::optional<DecodedBitmap> ReadBitmap(const std::filesystem::path& path)
{
    DecodedBitmap bitmap;
    if (!DecodeBitmap(ReadBytes(path), bitmap))
        return std::nullopt;
    return bitmap;
}

Emulator::Emulator(const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& environment)
    : process_(
          [&] {
              std::vector<std::string> argv{EmulatorProgram()};
              argv.insert(argv.end(), args.begin(), args.end());
              return argv;
          }(),
          {.environment = environment, .captureStdout = true, .captureStderr = false})
{
    // The first line of stdout is taken as the terminal's path; if none comes within 10 s, device_
    // stays empty.
    if (auto line = process_.ReadLine(std::chrono::seconds(10)))
        device_ = *line;
}

// Joins matching chunks in log order; without `baud`, chunks at different rates run together.
std::vector<std::uint8_t> WireReport::Bytes(const std::string& direction,
                                            std::optional<int> baud) const
{
    std::vector<std::uint8_t> bytes;
    for (const QJsonValue& chunk : document["wire"].toArray()) {
        const QJsonObject c = chunk.toObject();
        if (c["direction"].toString().toStdString() != direction)
            continue;
        if (baud && c["baud"].toInt() != *baud)
            continue;
        // Two hex digits make one byte: "3477" gives 0x34, 0x77.
        const QByteArray raw = QByteArray::fromHex(c["bytes"].toString().toLatin1());
        bytes.insert(bytes.end(), raw.begin(), raw.end());
    }
    return bytes;
}

std::optional<WireReport> ReadWireReport(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size())));
    // Empty or malformed JSON yields a null document, which also ends here.
    if (!document.isObject())
        return std::nullopt;
    WireReport report;
    report.document = document.object();
    report.counters = report.document["counters"].toObject();
    return report;
}

ProcessResult RunDisplay(const std::vector<std::string>& args, ProcessOptions options)
{
    std::vector<std::string> argv{DisplayProgram()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, options);
}

std::optional<LineState> LineSettings(const std::string& path)
{
    // O_NOCTTY keeps the terminal from becoming the test's controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    termios2 line{};
    // The result is kept so the descriptor is closed on both paths.
    const bool got = ::ioctl(fd, TCGETS2, &line) == 0;
    ::close(fd);
    if (!got)
        return std::nullopt;
    return LineState{line.c_iflag, line.c_oflag,  line.c_cflag,
                     line.c_lflag, line.c_ispeed, line.c_ospeed};
}

}  // namespace ravik::e2e
