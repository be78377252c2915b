// SPDX-License-Identifier: Apache-2.0
// Repeated snapshots: the names a template gives, the options' values, and how a run goes on
// after failures, stops at a link that cannot be opened, and ends between captures on a stop.

#include "RepeatCapture.h"
#include "QtSupport.h"
#include "SnapshotNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

namespace ravik {
namespace {

using namespace std::chrono_literals;

struct NameCase {
    const char* fileTemplate;
    int number;
    int count;
    const char* expected;
};

TEST(CaptureNames, FillNumberAndTimeStamp)
{
    const NameCase cases[] = {
        {"shot-{n}.bmp", 3, 12, "shot-03.bmp"},
        {"shot-{n}.bmp", 12, 12, "shot-12.bmp"},
        {"shot-{n}.bmp", 7, 100, "shot-007.bmp"},
        {"shot-{n}.bmp", 7, 9, "shot-7.bmp"},
        {"shot-{n}.bmp", 1234, 0, "shot-1234.bmp"},  // until interrupted: no padding
        {"{ts}/{n}-{n}.png", 2, 10, "20240131-235959/02-02.png"},
        {"plain.bmp", 5, 10, "plain.bmp"},
        {"{N}{t}{ts", 1, 1, "{N}{t}{ts"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(ExpandCaptureName(c.fileTemplate, c.number, c.count, "20240131-235959"),
                  c.expected)
            << c.fileTemplate << " " << c.number << " of " << c.count;
    EXPECT_TRUE(NamesEachCapture("a-{n}.bmp"));
    EXPECT_TRUE(NamesEachCapture("a-{ts}.bmp"));
    EXPECT_FALSE(NamesEachCapture("a.bmp"));
}

TEST(RepeatOptionValues, TakeWholeCountsAndDecimalSeconds)
{
    EXPECT_EQ(ParseRepeatCount("0"), 0);
    EXPECT_EQ(ParseRepeatCount("25"), 25);
    for (const char* bad : {"", "-1", "x", "3x", " 3", "1.5", "99999999999"})
        EXPECT_EQ(ParseRepeatCount(bad), std::nullopt) << bad;

    EXPECT_EQ(ParseIntervalSeconds("0"), 0ms);
    EXPECT_EQ(ParseIntervalSeconds("0.25"), 250ms);
    EXPECT_EQ(ParseIntervalSeconds("2"), 2000ms);
    for (const char* bad : {"", "-1", "abc", "1e3", "inf", "nan", "1,5", "100000", "2s"})
        EXPECT_EQ(ParseIntervalSeconds(bad), std::nullopt) << bad;
}

// A run whose captures fail in turn as given (none after the list).
struct ScriptedRun {
    explicit ScriptedRun(std::vector<Failure> answers = {}) : codes(std::move(answers)) {}

    std::vector<Failure> codes;
    std::vector<std::string> names;
    std::function<void()> during = [] {};

    CommandOutcome operator()(const std::string& name)
    {
        names.push_back(name);
        during();
        const std::size_t i = names.size() - 1;
        CommandOutcome outcome;
        if (i < codes.size() && codes[i] != Failure::None)
            outcome.Fail(codes[i], "capture " + name + " failed");
        else
            outcome.files.push_back(name);
        return outcome;
    }
};

// The lines a run notes.
class NotedLines final : public CommandReport {
public:
    std::vector<std::string> notes;

    void Note(std::string_view line) override { notes.emplace_back(line); }
    bool Result(std::string_view, std::string&) override { return true; }
    bool WriteStandardOutput(std::span<const std::uint8_t>, std::string&) override { return true; }
};

// The run's failure; its files are those of the captures that succeeded.
Failure RunCaptures(const std::string& fileTemplate, RepeatOptions options, ScriptedRun& run,
                    const StopRequest& stop = StopRequest::Never())
{
    NotedLines report;
    const CommandOutcome outcome = RunRepeatedCaptures(
        fileTemplate, options, [&](const std::string& n) { return run(n); }, report, stop);
    std::vector<std::string> written;
    for (std::size_t i = 0; i < run.names.size(); ++i)
        if (i >= run.codes.size() || run.codes[i] == Failure::None)
            written.push_back(run.names[i]);
    EXPECT_EQ(outcome.files, written);
    if (outcome.Failed()) {
        // The first failure's line.
        const auto first = std::find_if(run.codes.begin(), run.codes.end(),
                                        [](Failure f) { return f != Failure::None; });
        EXPECT_EQ(outcome.reason,
                  "capture " + run.names[static_cast<std::size_t>(first - run.codes.begin())] +
                      " failed");
    }
    return outcome.failure;
}

TEST(RepeatedCaptures, GoOnAfterAFailedTransferAndReportTheFirstFailure)
{
    ScriptedRun run(
        {Failure::None, Failure::TransferFailed, Failure::None, Failure::TransferFailed});
    EXPECT_EQ(RunCaptures("s-{n}.bmp", {.count = 4, .interval = 0ms}, run),
              Failure::TransferFailed);
    EXPECT_EQ(run.names, (std::vector<std::string>{"s-1.bmp", "s-2.bmp", "s-3.bmp", "s-4.bmp"}));

    ScriptedRun allWell;
    EXPECT_EQ(RunCaptures("s-{n}.bmp", {.count = 3, .interval = 0ms}, allWell), Failure::None);
    EXPECT_EQ(allWell.names.size(), 3u);
}

TEST(RepeatedCaptures, EndWhenTheLinkCannotBeOpened)
{
    ScriptedRun run({Failure::None, Failure::NoLink, Failure::None});
    EXPECT_EQ(RunCaptures("s-{n}.bmp", {.count = 0, .interval = 0ms}, run), Failure::NoLink);
    EXPECT_EQ(run.names.size(), 2u);
}

// A run that cannot go on ends at once, and it failed as the first capture that failed.
TEST(RepeatedCaptures, EndAtAFileErrorOrNoLinkWithTheFirstFailure)
{
    struct Case {
        std::vector<Failure> codes;
        Failure failure;
        std::size_t captures;
    };
    for (const Case& c : {
             Case{{Failure::None, Failure::File, Failure::None}, Failure::File, 2},
             Case{{Failure::TransferFailed, Failure::File, Failure::None},
                  Failure::TransferFailed,
                  2},
             Case{{Failure::TransferFailed, Failure::None, Failure::NoLink, Failure::None},
                  Failure::TransferFailed,
                  3},
         }) {
        ScriptedRun run(c.codes);
        EXPECT_EQ(RunCaptures("s-{n}.bmp", {.count = 0, .interval = 0ms}, run), c.failure);
        EXPECT_EQ(run.names.size(), c.captures);
    }
}

TEST(RepeatedCaptures, KeepTheirPace)
{
    ScriptedRun run;
    const auto start = std::chrono::steady_clock::now();
    RunCaptures("s-{n}.bmp", {.count = 3, .interval = 150ms}, run);
    // Two waits between three captures; an upper bound would only measure the machine.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
}

TEST(RepeatedCaptures, TimeStampedNamesNeverReplaceAFile)
{
    const test::ScratchWorkingDirectory directory;
    // Files of this second and the next two are there already, as from an earlier run.
    const auto now = std::chrono::system_clock::now();
    QStringList earlier;
    for (int s = 0; s < 3; ++s) {
        const QString name = QString::fromStdString(
            "shot-" + SnapshotTimeStamp(now + std::chrono::seconds(s)) + ".bmp");
        test::WriteBytes(directory.File(name), "earlier");
        earlier << name;
    }
    const std::string fileTemplate =
        QFile::encodeName(directory.File("shot-{ts}.bmp")).toStdString();
    ScriptedRun run({Failure::None, Failure::TransferFailed, Failure::None, Failure::None});
    QStringList written;
    run.during = [&] {
        // A capture that succeeds fills its file; one that fails writes nothing.
        const QString path = QFile::decodeName(run.names.back().c_str());
        if (run.names.size() != 2) {
            test::WriteBytes(path, "picture");
            written << QFileInfo(path).fileName();
        }
    };
    EXPECT_EQ(RunCaptures(fileTemplate, {.count = 4, .interval = 0ms}, run),
              Failure::TransferFailed);
    EXPECT_EQ(written.size(), 3);
    for (const QString& name : earlier)
        EXPECT_EQ(test::ReadBytes(directory.File(name)), "earlier") << name.toStdString();
    QStringList expected = earlier + written;
    expected.sort();
    EXPECT_EQ(QDir(directory.Path()).entryList(QDir::Files, QDir::Name), expected);
}

// A time-stamped name already taken whose -2 would be too long for the file system: that
// capture is not taken (never into the taken name), the run ends with a line that says why.
TEST(RepeatedCaptures, ATakenNameWithNoRoomForAVariantEndsTheRunAndReplacesNothing)
{
    const test::ScratchWorkingDirectory directory;
    constexpr std::size_t kLongestName = 255;
    const std::string stem(kLongestName - std::string("20261225-213000.bmp").size(), 'n');
    const auto now = std::chrono::system_clock::now();
    for (int s = 0; s < 3; ++s)
        test::WriteBytes(directory.File(QString::fromStdString(
                             stem + SnapshotTimeStamp(now + std::chrono::seconds(s)) + ".bmp")),
                         "earlier");
    const std::string fileTemplate =
        QFile::encodeName(directory.File(QString::fromStdString(stem + "{ts}.bmp"))).toStdString();
    ScriptedRun run;
    NotedLines report;
    const CommandOutcome outcome = RunRepeatedCaptures(
        fileTemplate, {.count = 3, .interval = 0ms}, [&](const std::string& n) { return run(n); },
        report);
    EXPECT_EQ(outcome.failure, Failure::File);
    EXPECT_TRUE(run.names.empty()) << "a capture was taken into " << run.names.front();
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_NE(report.notes[0].find("File name too long"), std::string::npos) << report.notes[0];
    EXPECT_EQ(outcome.reason, report.notes[0]);
    const QStringList files = QDir(directory.Path()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 3);
    for (const QString& name : files)
        EXPECT_EQ(test::ReadBytes(directory.File(name)), "earlier") << name.toStdString();
}

TEST(RepeatedCaptures, AStopDuringACaptureEndsTheRunOnceItIsDone)
{
    StopRequest stop;
    ScriptedRun run;
    run.during = [&] {
        if (run.names.size() == 3)
            stop.Request(SIGINT);
    };
    EXPECT_EQ(RunCaptures("s-{n}.bmp", {.count = 0, .interval = 10ms}, run, stop), Failure::None);
    EXPECT_EQ(run.names.size(), 3u);

    // A stop in the last capture of a counted run changes nothing either.
    StopRequest last;
    ScriptedRun single;
    single.during = [&last] { last.Request(SIGTERM); };
    EXPECT_EQ(RunCaptures("one.bmp", {.count = 1, .interval = 0ms}, single, last), Failure::None);
    EXPECT_EQ(single.names.size(), 1u);
}

TEST(RepeatedCaptures, AStopFromAnotherThreadWhileWaitingForTheNextCaptureEndsTheRunAtOnce)
{
    StopRequest stop;
    std::jthread pressCtrlC;
    ScriptedRun run;
    run.during = [&] {
        // Most often the run is in its wait by the time this thread asks.
        pressCtrlC = std::jthread([&stop] { stop.Request(SIGINT); });
    };
    const auto start = std::chrono::steady_clock::now();
    // Were the stop lost in the wait, the next capture would come only after ten minutes.
    EXPECT_EQ(RunCaptures("s-{n}.bmp", {.count = 0, .interval = 600s}, run, stop), Failure::None);
    EXPECT_EQ(run.names.size(), 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300s);
}

}  // namespace
}  // namespace ravik
