// SPDX-License-Identifier: Apache-2.0
// The simulated display over a long run. Ten thousand snapshots in this process through the
// port and the snapshot transfer on the sim backend: the display's memory (this process's
// resident size, from /proc) and its JSON report stay the size they had early on. Then the
// emulator program over its pseudo-terminal, a thousand snapshots from a raw client of this
// test on one open line (the line, not the emulator, sets the pace there): its resident size
// and its log file stay bounded, every frame comes whole, and SIGTERM at the end writes a log
// whose counters tell the whole run.

#include "ReliabilitySupport.h"
#include "WaitFor.h"

#include "Frame.h"
#include "FrameFormat.h"
#include "SimBackend.h"
#include "SimDisplay.h"
#include "Transfers.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

namespace ravik::reliability {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kInProcessSnapshots = 10'000;
constexpr int kEmulatorSnapshots = 1'000;
constexpr int kSettled = 200;  // by then every buffer has had its largest size
constexpr int kCheckEvery = 200;
// Growth allowed after settling: far below the 600 kB a snapshot that were kept, room for
// the allocator's own ups and downs.
constexpr long kRssGrowthKiB = 8 * 1024;
// The report holds the counters and about one exchange, in hex: a few megabytes at most.
constexpr std::uintmax_t kLogBytesAtMost = 4 * 1024 * 1024;
// How long the emulator may take to rewrite its log once the line is quiet, on a busy machine.
constexpr auto kLogRewrittenWithin = 20s;

// AddressSanitizer holds freed memory back in its quarantine, so resident size says nothing
// about what a program keeps; the plain build checks it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeMeansSomething = false;
#else
constexpr bool kResidentSizeMeansSomething = true;
#endif

// Resident memory of a process, in KiB; nothing when /proc does not say.
std::optional<long> ResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return std::nullopt;
}

// The host's side of the line, raw at 8,000,000 baud, held open for the whole run.
class RawHost {
public:
    explicit RawHost(const std::string& path)
        : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
        termios2 t{};
        if (fd_ < 0 || ioctl(fd_, TCGETS2, &t) != 0)
            return;
        t.c_iflag = t.c_oflag = t.c_lflag = 0;
        t.c_cflag = BOTHER | CS8 | CREAD | CLOCAL;
        t.c_ispeed = t.c_ospeed = 8'000'000;
        ok_ = ioctl(fd_, TCSETS2, &t) == 0;
    }
    ~RawHost()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    RawHost(const RawHost&) = delete;
    RawHost& operator=(const RawHost&) = delete;

    bool Ok() const { return ok_; }

    // One snapshot exchange, the requests sent at once as a host may: true when every byte
    // came, every group's sum and both answers were right.
    bool Snapshot()
    {
        std::vector<std::uint8_t> requests(1 + kGroupCount, kGroupRequest);
        requests[0] = kSnapshotRequest;
        if (write(fd_, requests.data(), requests.size()) != static_cast<ssize_t>(requests.size()))
            return false;
        constexpr std::size_t kGroupWithSum = kGroupBytes + kSumBytes;
        if (!Receive(1 + kGroupCount * kGroupWithSum + 1))
            return false;
        if (buffer_.front() != kAnswerOk || buffer_.back() != kAnswerOk)
            return false;
        for (int g = 0; g < kGroupCount; ++g) {
            const std::span<const std::uint8_t> group(buffer_.data() + 1 + g * kGroupWithSum,
                                                      kGroupWithSum);
            if (GroupSum(group.first(kGroupBytes)) != WordAt(group.subspan(kGroupBytes), 0))
                return false;
        }
        return true;
    }

private:
    bool Receive(std::size_t count)
    {
        buffer_.resize(count);
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = read(fd_, buffer_.data() + got, count - got);
            if (n > 0) {
                got += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0)
                return false;
        }
        return true;
    }

    int fd_;
    bool ok_ = false;
    std::vector<std::uint8_t> buffer_;
};

long long Counter(const QJsonObject& report, const char* name)
{
    return report["counters"].toObject()[name].toVariant().toLongLong();
}

// A counter of the log as it stands now; -1 while there is none.
long long LoggedCounter(const std::string& log, const char* name)
{
    QFile file(QString::fromStdString(log));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? Counter(document.object(), name) : -1;
}

}  // namespace

TEST(SimDisplayLongRun, TenThousandSnapshotsKeepMemoryAndReportBounded)
{
    if (!kResidentSizeMeansSomething)
        GTEST_SKIP() << "resident size is not the program's under AddressSanitizer";
    auto display = std::make_shared<sim::SimDisplay>();
    TSerialPort port(sim::MakeSimBackend(display, {.paced = false, .realTimeouts = false}));
    MessageLines messages;
    Frame surface;

    long settled = 0;
    long highest = 0;
    std::size_t largestReport = 0;
    const Clock::time_point start = Clock::now();
    for (int n = 1; n <= kInProcessSnapshots; ++n) {
        ASSERT_TRUE(InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));
        ASSERT_TRUE(ReceiveImage(port, surface, &messages, nullptr)) << "snapshot " << n;
        port.Close();
        if (n < kSettled || n % kCheckEvery != 0)
            continue;
        const std::optional<long> rss = ResidentKiB(getpid());
        ASSERT_TRUE(rss);
        if (n == kSettled)
            settled = *rss;
        highest = std::max(highest, *rss);
        ASSERT_LT(*rss - settled, kRssGrowthKiB) << "after " << n << " snapshots";
        largestReport = std::max(largestReport, display->ReportJson().size());
        ASSERT_LT(largestReport, kLogBytesAtMost) << "after " << n << " snapshots";
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(display->Count().framesSent, kInProcessSnapshots);
    EXPECT_EQ(display->Count().linkOpens, kInProcessSnapshots);
    std::printf("%d snapshots in process in %.1f s; RSS %ld KiB settled, %ld KiB at most; "
                "report %zu bytes at most\n",
                kInProcessSnapshots, seconds, settled, highest, largestReport);
}

TEST(EmulatorLongRun, ThousandSnapshotsKeepMemoryAndLogBounded)
{
    if (!kResidentSizeMeansSomething)
        GTEST_SKIP() << "resident size is not the program's under AddressSanitizer";
    const ScratchDirectory dir;
    const std::string log = dir / "emulator.json";
    Emulator emulator({"--log", log});
    ASSERT_TRUE(emulator.Running());
    const pid_t pid = emulator.Process().Pid();
    RawHost host(emulator.Path());
    ASSERT_TRUE(host.Ok());

    const Clock::time_point start = Clock::now();
    long settled = 0;
    long highest = 0;
    std::uintmax_t largestLog = 0;
    for (int n = 1; n <= kEmulatorSnapshots; ++n) {
        ASSERT_TRUE(host.Snapshot()) << "snapshot " << n;
        if (n < kSettled || n % kCheckEvery != 0)
            continue;
        const std::optional<long> rss = ResidentKiB(pid);
        ASSERT_TRUE(rss);
        if (n == kSettled)
            settled = *rss;
        highest = std::max(highest, *rss);
        ASSERT_LT(*rss - settled, kRssGrowthKiB) << "after " << n << " snapshots";
        // A pause as between a user's snapshots, until the emulator has rewritten its log.
        ASSERT_TRUE(test::WaitFor([&] { return LoggedCounter(log, "framesSent") == n; },
                                  kLogRewrittenWithin))
            << "the log was not rewritten after snapshot " << n;
        largestLog = std::max(largestLog, std::filesystem::file_size(log));
        ASSERT_LT(largestLog, kLogBytesAtMost) << "after " << n << " snapshots";
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GT(largestLog, 0u) << "the log was not rewritten in the pauses";

    // The run's end: SIGTERM, and the log written promptly however long the run was.
    const Clock::time_point stopAt = Clock::now();
    emulator.Process().Kill(SIGTERM);
    const std::optional<int> code = emulator.Process().Wait(5s);
    const auto stopTook = Clock::now() - stopAt;
    EXPECT_EQ(code, 0);
    EXPECT_LT(stopTook, 3s);  // loose: it used to take seconds, a loaded machine must not fail it

    ASSERT_TRUE(std::filesystem::exists(log));
    const std::uintmax_t logBytes = std::filesystem::file_size(log);
    EXPECT_LT(logBytes, kLogBytesAtMost);
    QFile file(QString::fromStdString(log));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(Counter(report, "snapshotRequests"), kEmulatorSnapshots);
    EXPECT_EQ(Counter(report, "framesSent"), kEmulatorSnapshots);
    EXPECT_EQ(Counter(report, "groupRequests"), 60LL * kEmulatorSnapshots);
    EXPECT_GT(report["wireBytesForgotten"].toVariant().toLongLong(), 0);

    std::printf("%d snapshots through the emulator in %.1f s; its RSS %ld KiB settled, %ld KiB "
                "at most; log %ju bytes; SIGTERM to exit %.0f ms\n",
                kEmulatorSnapshots, seconds, settled, highest, logBytes,
                std::chrono::duration<double, std::milli>(stopTook).count());
}

}  // namespace ravik::reliability
