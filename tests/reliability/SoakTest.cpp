// SPDX-License-Identifier: Apache-2.0
// A long run of the window's device commands against the simulated display (in this process,
// no real time-outs), each with a fault plan drawn from a fixed seed: the successes and every
// message line are counted, and the counts must be what the plans make them. Run under the
// ASan build, LeakSanitizer checks the whole run for leaks at exit; descriptors and threads
// must not grow.

#include "LostDataContent.h"
#include "ReliabilitySupport.h"
#include "WindowRig.h"

#include "PictureFile.h"
#include "SimBackend.h"
#include "SimDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

namespace ravik::reliability {
namespace {

constexpr int kSnapshots = 2000;
constexpr int kUploads = 200;
// The baseline for descriptors and threads is taken after the turn with this index, so what the
// first commands set up for good is already in it.
constexpr int kWarmUp = 20;
// Stands in for the empty message of a success, so that successes are tallied in the same maps as
// the error lines.
constexpr char kSuccess[] = "(success)";

// A fault plan and the one line it must produce (kSuccess when none), as the device's
// behaviour and the two exchanges make it.
struct Plan {
    sim::FaultPlan faults;
    std::string line = kSuccess;
};

// One generator feeds the plans and the screens, so the run repeats exactly only while the order
// and number of draws stay the same: one more draw anywhere changes every plan after it. Plain
// modulo on mt19937 gives the same numbers with every standard library, which the standard
// distributions do not promise.
class PlanMaker {
public:
    explicit PlanMaker(std::uint32_t seed) : random_(seed) {}

    // Three of the eleven cases expect success: two without a fault in the exchange and the one
    // with stale bytes pending. A failing close is drawn separately and may join any case; it
    // never changes the expected line.
    Plan Snapshot()
    {
        Plan p;
        p.faults.closeFails = Chance(5);
        switch (Pick(11)) {
        case 0:
        case 1: break;
        case 2: Absent(p); break;
        case 3:
            p.faults.silent = true;
            p.line = "ReceiveImage: Нет первого ответа";
            break;
        case 4: {
            const int b = NotThe(0x34);
            p.faults.firstAnswer = static_cast<std::uint8_t>(b);
            p.line = "ReceiveImage: Неверный первый ответ: " + std::to_string(b);
            break;
        }
        case 5: {
            const int b = NotThe(0x34);
            p.faults.closingAnswer = static_cast<std::uint8_t>(b);
            p.line = "ReceiveImage: Неверный второй ответ: " + std::to_string(b);
            break;
        }
        case 6:
            p.faults.badSumGroup = Pick(60);
            p.line = Numbered("ReceiveImage: Ошибка контрольной суммы в группе строк: ",
                              p.faults.badSumGroup);
            break;
        case 7:
            p.faults.shortGroup = Pick(60);
            // At least one byte is missing, otherwise the group would arrive whole and the
            // expected error would not come.
            p.faults.shortGroupMissing = 1 + Pick(200);
            p.line = Numbered("ReceiveImage: Ошибка приема данных в группе строк: ",
                              p.faults.shortGroup);
            break;
        case 8:
            // The group named is the one that never comes: a stop after group 12 is reported as
            // 13. After 59, the last, all the data is there and only the closing answer is
            // missing.
            p.faults.stopAfterGroup = Pick(60);
            p.line = p.faults.stopAfterGroup == 59
                         ? "ReceiveImage: Нет второго ответа"
                         : Numbered("ReceiveImage: Ошибка приема данных в группе строк: ",
                                    p.faults.stopAfterGroup + 1);
            break;
        case 9:
            // A stall cuts the block read short; the sum read then takes two pixel bytes.
            p.faults.pauseGroup = Pick(60);
            p.faults.pauseAfterBytes = 1 + Pick(10000);
            p.line = Numbered("ReceiveImage: Ошибка контрольной суммы в группе строк: ",
                              p.faults.pauseGroup);
            break;
        // Bytes already waiting when the command starts must not disturb it, so the line stays
        // kSuccess.
        default: p.faults.pendingBytes = 1 + static_cast<std::size_t>(Pick(5000)); break;
        }
        return p;
    }

    // Packets are numbered from 1 in these faults and messages, while groups count from 0.
    Plan Upload()
    {
        Plan p;
        p.faults.closeFails = Chance(5);
        switch (Pick(10)) {
        case 0:
        case 1: break;
        case 2: Absent(p); break;
        case 3:
            p.faults.silent = true;
            p.line = "SaveLogo: Нет первого ответа";
            break;
        case 4: {
            const int b = NotThe(0x34);
            p.faults.firstAnswer = static_cast<std::uint8_t>(b);
            p.line = "SaveLogo: Неверный первый ответ: " + std::to_string(b);
            break;
        }
        case 5:
            p.faults.noGoAheadPacket = 1 + Pick(60);
            p.line = Numbered("SaveLogo: Ошибка приема байта подтверждения пакета №: ",
                              p.faults.noGoAheadPacket);
            break;
        case 6: {
            // Unlike a missing go-ahead, a wrong one is reported by its byte, and the packet
            // number does not appear in the line.
            p.faults.wrongGoAheadPacket = 1 + Pick(60);
            const int b = NotThe(0x47);
            p.faults.wrongGoAheadByte = static_cast<std::uint8_t>(b);
            p.line = "SaveLogo: Неверный байт подтверждения пакета: " + std::to_string(b);
            break;
        }
        case 7:
            p.faults.stopAfterGroup = Pick(60);
            // Group 0 is packet 1, so a stop after it leaves packet 2 without its go-ahead, hence
            // the + 2; a stop after group 58 names packet 60, the last.
            p.line = p.faults.stopAfterGroup == 59
                         ? "SaveLogo: Нет второго ответа"
                         : Numbered("SaveLogo: Ошибка приема байта подтверждения пакета №: ",
                                    p.faults.stopAfterGroup + 2);
            break;
        case 8: {
            const int b = NotThe(0x34);
            p.faults.closingAnswer = static_cast<std::uint8_t>(b);
            p.line = "SaveLogo: Неверный второй ответ: " + std::to_string(b);
            break;
        }
        default: p.faults.pendingBytes = 1 + static_cast<std::size_t>(Pick(5000)); break;
        }
        return p;
    }

    std::vector<std::uint16_t> Screen()
    {
        std::vector<std::uint16_t> words(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
        for (auto& w : words)
            w = static_cast<std::uint16_t>(random_());
        return words;
    }

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    // Draws from the 255 other byte values by skipping over `byte`: for 0x34 (52), a draw of 51
    // stays 51, 52 becomes 53 and 254 becomes 255.
    int NotThe(int byte)
    {
        const int b = Pick(255);
        return b >= byte ? b + 1 : b;
    }
    static std::string Numbered(const char* text, int n) { return text + std::to_string(n); }
    static void Absent(Plan& p)
    {
        p.faults.absent = true;
        p.line = "InitConnect: Не удается создать порт!";
    }

    std::mt19937 random_;
};

std::string OutcomeLine(const CommandOutcome& outcome)
{
    // Several lines are joined into one, so an extra message beside the right one still counts as
    // a mismatch.
    if (outcome.lines.isEmpty())
        return kSuccess;
    return outcome.lines.join(" | ").toStdString();
}

const char* ExpectedLabel(const Plan& plan)
{
    if (plan.line == kSuccess)
        return "";
    return plan.faults.absent ? "Error 1!" : "Error 2!";
}

struct Tally {
    std::map<std::string, int> expected;
    std::map<std::string, int> got;
    int mismatches = 0;
};

// Checks one command and adds it to both maps. The comparison per command is needed because two
// commands with swapped messages would leave the maps equal. A null `label` skips the label check.
// The first five mismatches are printed in full; later ones are only counted, which keeps a broken
// run readable.
void Record(const Plan& plan, const CommandOutcome& outcome, const char* label, int command,
            Tally& tally)
{
    const std::string line = OutcomeLine(outcome);
    ++tally.expected[plan.line];
    ++tally.got[line];
    const bool right = line == plan.line && !outcome.busy && !outcome.portOpen &&
                       (label == nullptr || outcome.label.toStdString() == label);
    if (!right && ++tally.mismatches <= 5)
        ADD_FAILURE() << "command " << command << ": expected '" << plan.line << "' label '"
                      << (label ? label : "-") << "', got '" << line << "' label '"
                      << outcome.label.toStdString() << "' busy " << outcome.busy << " open "
                      << outcome.portOpen;
}

// The counts by kind of line (the number at the end left out).
void Print(const char* what, const Tally& tally)
{
    std::map<std::string, int> kinds;
    // Messages ending in 17 and in 42 fall under the same kind once the digits are cut; kSuccess
    // ends in a bracket and stays whole.
    for (const auto& [line, n] : tally.got)
        kinds[line.substr(0, line.find_last_not_of("0123456789") + 1)] += n;
    std::printf("%s:\n", what);
    for (const auto& [kind, n] : kinds)
        std::printf("  %5d  %s\n", n, kind.c_str());
}

TEST(Soak, ThousandsOfCommandsWithRandomFaultsCountExactly)
{
    // Shared with the backend, so the test can set faults and read counters on the very display
    // the window talks to.
    auto display = std::make_shared<sim::SimDisplay>();
    WindowRig window(sim::MakeSimBackend(display, {.paced = false, .realTimeouts = false}));
    const QString logo = window.ScratchPath() + "/logo.bmp";
    QString error;
    ASSERT_TRUE(SaveBitmapFile(logo, NewPicture(), error)) << error.toStdString();

    PlanMaker plans(20261222);
    Tally snapshots;
    Tally uploads;
    // Has to outlive both QuietResources() calls, or idle pool threads could still be counted.
    const QuietPool pool;
    Resources warm;
    int snapshotsRight = 0;
    int kbBefore = 0;
    int kbExpected = 0;
    const int uploadEvery = kSnapshots / kUploads;
    for (int i = 0; i < kSnapshots; ++i) {
        if (i % 50 == 0)
            display->SetScreen(plans.Screen());
        const Plan plan = plans.Snapshot();
        // Assigning the whole plan also clears the faults of the command before.
        display->Faults() = plan.faults;
        const CommandOutcome outcome = window.Snapshot();
        Record(plan, outcome, ExpectedLabel(plan), i, snapshots);
        // A wrong picture is not reported here; it leaves `snapshotsRight` short of the expected
        // successes, which the check after the loop finds.
        if (plan.line == kSuccess &&
            DifferencesFromScreen(window.Picture(), display->Screen()) == 0)
            ++snapshotsRight;

        // With 2000 snapshots and 200 uploads this holds for i = 9, 19, 29 and so on: one upload
        // after every tenth snapshot.
        if (i % uploadEvery == uploadEvery - 1) {
            const Plan upload = plans.Upload();
            display->Faults() = upload.faults;
            // Read before the upload, so the check below sees what this one command added.
            kbBefore = display->Count().kbCommands;
            Record(upload, window.Logo(logo.toStdString()), nullptr, i, uploads);
            if (upload.line == kSuccess) {
                ++kbExpected;
                EXPECT_EQ(display->Count().kbCommands, kbBefore + 1);
                EXPECT_EQ(display->LastKbFlagByte(), 0xAA);
            }
        }
        display->ClearWireLog();
        // By now 21 snapshots and two uploads have run.
        if (i == kWarmUp) {
            warm = QuietResources();
        }
    }
    display->Faults() = {};

    Print("snapshots", snapshots);
    Print("uploads", uploads);
    EXPECT_EQ(snapshots.got, snapshots.expected);
    EXPECT_EQ(uploads.got, uploads.expected);
    EXPECT_EQ(snapshotsRight, snapshots.expected[kSuccess])
        << "a successful snapshot drew wrong pixels";
    // Only uploads planned to succeed raise `kbExpected`, so a KB command sent during a failed
    // upload or a snapshot shows up here.
    EXPECT_EQ(display->Count().kbCommands, kbExpected);
    const Resources end = QuietResources();
    EXPECT_EQ(end.descriptors, warm.descriptors) << "descriptors grew";
    EXPECT_EQ(end.threads, warm.threads) << "threads grew";
    std::printf("open descriptors %d, threads %d, after the warm-up and at the end\n",
                end.descriptors, end.threads);
    int commands = 0;
    for (const auto& [line, n] : snapshots.got)
        commands += n;
    for (const auto& [line, n] : uploads.got)
        commands += n;
    // Each command adds one to `got`, so the sum of 2200 shows that none was skipped or recorded
    // twice.
    EXPECT_EQ(commands, kSnapshots + kUploads);
}

}  // namespace
}  // namespace ravik::reliability
