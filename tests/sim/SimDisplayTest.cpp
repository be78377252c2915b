// SPDX-License-Identifier: Apache-2.0
// The device model: on its own (bytes in through HostSends, answers read off Output()) and
// answering the program's own transfer routines over the in-process backend.

#include "SimDisplay.h"
#include "Frame.h"
#include "FrameFormat.h"
#include "SimBackend.h"
#include "Transfers.h"
#include "Uart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace ravik;
using namespace ravik::sim;

namespace {

// Plays a host against the simulated device and compares the answers with bytes worked out here.
// Send puts requests in at a chosen baud rate, TakeOutput empties the answer queue, and
// ExpectedSnapshot and UploadGroup build the matching wire data without asking the model. Both
// directions use one layout: 60 groups of 5120 words, low byte first, each group followed by its
// 16-bit sum. Faults have to be set before the requests they are meant to spoil. The last test
// puts the program's own transfer routines in place of Send and judges them by the model's wire
// log.
constexpr std::uint32_t kFast = 8'000'000;
// The three-byte command 0x4B 0x62 and a flag byte belongs to this rate. Sent at kFast it counts
// as noise, and so does a 'w' sent at this one.
constexpr std::uint32_t kSlow = 2'400;
// 5120 words make 10240 bytes, and the sum adds two: 10242.
constexpr std::size_t kGroupOnWire = 10240 + 2;

// Lets a byte sequence stand inside EXPECT_EQ, where a bare braced list cannot. Each int keeps its
// low eight bits, so 'w' and 0x88 mix freely.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values)
{
    std::vector<std::uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// One call hands over one chunk, so a test chooses the chunking by how it splits its Send calls.
void Send(SimDisplay& display, const std::vector<std::uint8_t>& bytes, std::uint32_t baud = kFast)
{
    display.HostSends(bytes, baud);
}

// Takes everything the device has queued; `pauses` gets the offsets of its stall marks.
std::vector<std::uint8_t> TakeOutput(SimDisplay& display,
                                     std::vector<std::size_t>* pauses = nullptr)
{
    std::vector<std::uint8_t> bytes;
    OutputQueue& output = display.Output();
    while (!output.Empty()) {
        // A stall mark has to be cleared before the bytes behind it are taken. Its offset is the
        // number of bytes taken so far: a pause 4000 bytes into group 7 is recorded as 1 + 7 *
        // 10242 + 4000 = 75695.
        if (output.StallsNow()) {
            if (pauses)
                pauses->push_back(bytes.size());
            output.ClearStall();
        }
        const std::span<const std::uint8_t> run = output.PendingBytes();
        bytes.insert(bytes.end(), run.begin(), run.end());
        // The run is a view into the queue, so it is copied out before the queue gives the bytes
        // up.
        output.Consume(run.size());
    }
    return bytes;
}

// A screen with bit 15 set here and there, which the device sends as it is.
std::vector<std::uint16_t> MarkedScreen()
{
    std::vector<std::uint16_t> words(640 * 480);
    // The multiplier scatters neighbouring values, so a swapped, shifted or repeated word shows.
    // Index 1 gives 0x6EF3 and index 2 gives 0xDDE6, which has bit 15 set.
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(i * 2654435761u >> 7);
    return words;
}

// What a whole snapshot exchange must bring back, worked out independently of the model.
std::vector<std::uint8_t> ExpectedSnapshot(const std::vector<std::uint16_t>& screen)
{
    // The opening answer, 60 groups and the closing answer come to 1 + 614520 + 1 = 614522 bytes.
    std::vector<std::uint8_t> bytes{'4'};
    for (int g = 0; g < 60; ++g) {
        // The sum starts again in every group. It cannot overflow 32 bits, since 5120 * 65535 is
        // 335539200.
        unsigned sum = 0;
        for (int i = 0; i < 5120; ++i) {
            const std::uint16_t w = screen[static_cast<std::size_t>(g) * 5120 + i];
            bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(w >> 8));
            sum += w;
        }
        // Only the low 16 bits travel, low byte first: a sum of 0x12345 goes out as 45 23.
        bytes.push_back(static_cast<std::uint8_t>(sum & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((sum >> 8) & 0xFF));
    }
    bytes.push_back('4');
    return bytes;
}

// 'w' opens the exchange and each 'A' asks for the next group, 61 bytes in all.
std::vector<std::uint8_t> SnapshotRequests()
{
    std::vector<std::uint8_t> bytes{'w'};
    bytes.insert(bytes.end(), 60, 'A');
    return bytes;
}

// Offset of group g in a snapshot answer. The 1 skips the opening '4', so group 3 starts at 1 + 3
// * 10242 = 30727.
std::size_t GroupStart(int g)
{
    return 1 + static_cast<std::size_t>(g) * kGroupOnWire;
}

// One upload group on the wire: `words` and their sum (+ `sumError`).
std::vector<std::uint8_t> UploadGroup(const std::vector<std::uint16_t>& picture, int g,
                                      int sumError = 0)
{
    std::vector<std::uint8_t> bytes;
    unsigned sum = 0;
    for (int i = 0; i < 5120; ++i) {
        const std::uint16_t w = picture[static_cast<std::size_t>(g) * 5120 + i];
        bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
        sum += w;
    }
    // The error goes into the sum only. With 1 the words arrive intact but the sent sum is one too
    // high, which is what makes the group broken.
    sum += static_cast<unsigned>(sumError);
    bytes.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((sum >> 8) & 0xFF));
    return bytes;
}

// Copies by range, so zero bytes inside an answer are kept and compared too.
std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(SimDisplay, TestPatternFillsTheScreenAndShowsBarsRampsAndGrid)
{
    const auto pattern = SimDisplay::TestPattern();
    // Fatal, because the lines below index far into the picture.
    ASSERT_EQ(pattern.size(), 640u * 480u);
    EXPECT_EQ(SimDisplay().Screen(), pattern);
    EXPECT_EQ(pattern[0], 0x7FFF);                                 // white bar at the left
    EXPECT_EQ(pattern[10 * 640 + 639], 0x0000);                    // black bar at the right
    // Row 10, column 400 is the first pixel of the sixth 80-pixel bar. Red sits in the low five
    // bits of a word.
    EXPECT_EQ(pattern[10 * 640 + 5 * 80], 0x001F);                 // red bar
    EXPECT_LT(pattern[170 * 640 + 10], pattern[170 * 640 + 630]);  // red ramp rises
    EXPECT_EQ(pattern[400 * 640 + 0], 0x7FFF);                     // grid line
    for (const std::uint16_t w : pattern)
        ASSERT_EQ(w & 0x8000, 0);
    // Byte order shows: most words differ from their byte-swapped selves.
    int symmetric = 0;
    for (const std::uint16_t w : pattern)
        symmetric += (w >> 8) == (w & 0xFF);
    // The limit is 76800 words. With too many words of two equal bytes, a picture sent in the
    // wrong byte order would look right.
    EXPECT_LT(symmetric, 640 * 480 / 4);
}

// Short input keeps its words at the front and is filled up with zeros, long input is cut, and
// either way 307200 words remain.
TEST(SimDisplay, SetScreenFitsAnySizeToTheFrame)
{
    SimDisplay display;
    display.SetScreen({1, 2, 3});
    ASSERT_EQ(display.Screen().size(), 640u * 480u);
    EXPECT_EQ(display.Screen()[2], 3);
    EXPECT_EQ(display.Screen()[3], 0);
    display.SetScreen(std::vector<std::uint16_t>(640 * 480 + 10, 7));
    EXPECT_EQ(display.Screen().size(), 640u * 480u);
}

// Runs the same exchange as one 61-byte block and again request by request. Both must give the
// same 614522 bytes, so the model may not depend on where a chunk ends.
TEST(SimDisplay, SnapshotAnswersByteForByteWhateverTheChunking)
{
    const auto screen = MarkedScreen();
    const auto expected = ExpectedSnapshot(screen);

    SimDisplay atOnce;
    atOnce.SetScreen(screen);
    atOnce.LinkOpened();
    Send(atOnce, SnapshotRequests());
    EXPECT_EQ(TakeOutput(atOnce), expected);

    SimDisplay stepByStep;
    stepByStep.SetScreen(screen);
    stepByStep.LinkOpened();
    Send(stepByStep, {'w'});
    EXPECT_EQ(TakeOutput(stepByStep), Bytes({'4'}));
    // The opening '4' was already taken and checked above, so it is put back by hand.
    std::vector<std::uint8_t> all{'4'};
    for (int g = 0; g < 60; ++g) {
        Send(stepByStep, {'A'});
        const auto answer = TakeOutput(stepByStep);
        // The last 'A' brings the closing '4' along with its group, 10243 bytes instead of 10242.
        ASSERT_EQ(answer.size(), kGroupOnWire + (g == 59 ? 1 : 0)) << g;
        all.insert(all.end(), answer.begin(), answer.end());
    }
    EXPECT_EQ(all, expected);

    const Counters& c = stepByStep.Count();
    EXPECT_EQ(c.snapshotRequests, 1);
    EXPECT_EQ(c.groupRequests, 60);
    EXPECT_EQ(c.framesSent, 1);
    EXPECT_EQ(c.noiseBytes, 0);

    // Once the frame is complete a further 'A' means nothing.
    Send(stepByStep, {'A'});
    EXPECT_TRUE(stepByStep.Output().Empty());
    EXPECT_EQ(stepByStep.Count().noiseBytes, 1);
}

// Each case edits a clean answer and compares the whole stream, so a fault that disturbs anything
// beyond its own bytes fails as well.
TEST(SimDisplay, SnapshotFaultsChangeExactlyWhatTheySay)
{
    using Edit = std::function<void(std::vector<std::uint8_t>&)>;
    struct Case {
        const char* name;
        std::function<void(FaultPlan&)> fault;
        Edit edit;  // turns the clean answer into the faulty one
        // Offsets in the taken bytes where a stall mark must turn up; empty means that no mark may
        // appear.
        std::vector<std::size_t> pauses;
        // A frame counts once its closing answer has gone out, even with a wrong value. A device
        // that stops after group 59 has sent all the picture data and still counts none.
        int framesSent;
    };
    const Case cases[] = {
        {"first answer",
         [](FaultPlan& f) { f.firstAnswer = '5'; },
         [](auto& b) { b.front() = '5'; },
         {},
         1},
        {"closing answer",
         [](FaultPlan& f) { f.closingAnswer = 0; },
         [](auto& b) { b.back() = 0; },
         {},
         1},
        {"bad sum in group 10",
         [](FaultPlan& f) { f.badSumGroup = 10; },
         [](auto& b) {
             // Group 10 starts at 102421, so its sum begins at 112661.
             const std::size_t at = GroupStart(10) + 10240;
             // One too high, and cut to 16 bits below, so a sum of 0xFFFF would become 0.
             const unsigned sum = (b[at] | b[at + 1] << 8) + 1u;
             b[at] = static_cast<std::uint8_t>(sum & 0xFF);
             b[at + 1] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
         },
         {},
         1},
        {"group 3 five bytes short",
         [](FaultPlan& f) {
             f.shortGroup = 3;
             f.shortGroupMissing = 5;
         },
         [](auto& b) {
             // Takes the last five data bytes and leaves the sum of the full group in place, so
             // group 3 shrinks to 10237 bytes.
             const auto end = b.begin() + static_cast<long>(GroupStart(3) + 10240);
             b.erase(end - 5, end);
         },
         {},
         1},
        {"pause in group 7",
         [](FaultPlan& f) {
             f.pauseGroup = 7;
             f.pauseAfterBytes = 4000;
         },
         [](auto&) {},
         {GroupStart(7) + 4000},
         1},
        {"stops after group 20",
         [](FaultPlan& f) { f.stopAfterGroup = 20; },
         [](auto& b) { b.resize(GroupStart(21)); },
         {},
         0},
        {"stops after the last group",
         [](FaultPlan& f) { f.stopAfterGroup = 59; },
         [](auto& b) { b.pop_back(); },
         {},
         0},
        {"silent", [](FaultPlan& f) { f.silent = true; }, [](auto& b) { b.clear(); }, {}, 0},
    };
    const auto screen = MarkedScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimDisplay display;
        display.SetScreen(screen);
        c.fault(display.Faults());
        display.LinkOpened();
        Send(display, SnapshotRequests());

        // Built afresh for each case, because the edit changes it in place.
        auto expected = ExpectedSnapshot(screen);
        c.edit(expected);
        std::vector<std::size_t> pauses;
        EXPECT_EQ(TakeOutput(display, &pauses), expected);
        EXPECT_EQ(pauses, c.pauses);
        EXPECT_EQ(display.Count().groupRequests, 60);  // a device that stops still hears them
        EXPECT_EQ(display.Count().framesSent, c.framesSent);
    }
}

TEST(SimDisplay, UploadIsPacedByGoAheadsAndStoredAsReceived)
{
    auto picture = MarkedScreen();
    picture[5] = 0x7777;  // 'w' bytes inside a group are picture data, not a request
    // 0x88 is the byte that asks for an upload, so this word checks that the request is not heard
    // again inside a group.
    picture[6] = 0x8888;
    SimDisplay display;
    display.LinkOpened();
    Send(display, {0x88});
    // The first go-ahead follows the opening answer at once, before any picture data has arrived.
    EXPECT_EQ(Text(TakeOutput(display)), "4G");
    for (int g = 0; g < 60; ++g) {
        const auto group = UploadGroup(picture, g);
        // In two pieces, split inside the sum, as a slow line might deliver it.
        Send(display, std::vector<std::uint8_t>(group.begin(), group.end() - 1));
        // 10241 of the 10242 bytes are in. The device must not answer until the second byte of the
        // sum completes the group.
        EXPECT_TRUE(display.Output().Empty()) << g;
        Send(display, std::vector<std::uint8_t>(group.end() - 1, group.end()));
        // The go-ahead asks for the next group, so the last group gets the closing '4' instead.
        EXPECT_EQ(Text(TakeOutput(display)), g < 59 ? "G" : "4") << g;
    }
    // Compares all 16 bits of each word: the device stores bit 15 as it came.
    EXPECT_EQ(display.StartupPicture(), picture);
    const Counters& c = display.Count();
    EXPECT_EQ(c.logoRequests, 1);
    EXPECT_EQ(c.groupsReceived, 60);
    EXPECT_EQ(c.logosReceived, 1);
    EXPECT_EQ(c.snapshotRequests, 0);
    EXPECT_EQ(c.noiseBytes, 0);
}

TEST(SimDisplay, UploadFaultsAndABrokenGroup)
{
    struct Case {
        const char* name;
        std::function<void(FaultPlan&)> fault;
        // -1 means that every group is sent with its right sum.
        int brokenGroup;  // the host sends this group with a wrong sum
        std::string answers;
        bool stored;
    };
    // One go-ahead per group. Groups count from 0 but go-ahead packets from 1, so packet 6 is the
    // one that asks for group 5.
    const std::string goAheads(60, 'G');
    const Case cases[] = {
        {"clean", [](FaultPlan&) {}, -1, "4" + goAheads + "4", true},
        {"first answer", [](FaultPlan& f) { f.firstAnswer = 0; }, -1,
         std::string(1, '\0') + goAheads + "4", true},
        {"closing answer", [](FaultPlan& f) { f.closingAnswer = 'X'; }, -1, "4" + goAheads + "X",
         true},
        {"no go-ahead for packet 1", [](FaultPlan& f) { f.noGoAheadPacket = 1; }, -1, "4", false},
        {"no go-ahead for packet 60", [](FaultPlan& f) { f.noGoAheadPacket = 60; }, -1,
         "4" + std::string(59, 'G'), false},
        {"wrong go-ahead for packet 6",
         [](FaultPlan& f) {
             // Five normal go-aheads, the zero byte in place of the sixth, then 54 more: still 60
             // answers, and the picture is still stored.
             f.wrongGoAheadPacket = 6;
             f.wrongGoAheadByte = 0;
         },
         -1, "4" + std::string(5, 'G') + std::string(1, '\0') + std::string(54, 'G') + "4", true},
        {"stops after group 10", [](FaultPlan& f) { f.stopAfterGroup = 10; }, -1,
         "4" + std::string(11, 'G'), false},
        {"stops after the last group", [](FaultPlan& f) { f.stopAfterGroup = 59; }, -1,
         "4" + goAheads, false},
        {"silent", [](FaultPlan& f) { f.silent = true; }, -1, "", false},
        {"group 33 arrives broken", [](FaultPlan&) {}, 33, "4" + goAheads + "E", false},
    };
    const auto picture = MarkedScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimDisplay display;
        c.fault(display.Faults());
        display.LinkOpened();
        Send(display, {0x88});
        // Sends all the groups without waiting for go-ahead bytes, so the device receives the
        // whole upload even where it has fallen silent.
        for (int g = 0; g < 60; ++g)
            Send(display, UploadGroup(picture, g, g == c.brokenGroup ? 1 : 0));
        EXPECT_EQ(Text(TakeOutput(display)), c.answers);
        EXPECT_EQ(display.StartupPicture().empty(), !c.stored);
        EXPECT_EQ(display.Count().logosReceived, c.stored ? 1 : 0);
        // Silence does not stop the counting, but a group with a wrong sum is left out: 59 instead
        // of 60.
        EXPECT_EQ(display.Count().groupsReceived, c.brokenGroup >= 0 ? 59 : 60);
    }
}

TEST(SimDisplay, OnlyTheRightBaudRateIsUnderstood)
{
    SimDisplay display;
    display.LinkOpened();
    // Requests at the wrong rates, and the command at the transfer rate, mean nothing.
    Send(display, {'w', 'A', 0x88}, 9'600);
    Send(display, {'w'}, 115'200);
    Send(display, {'w'}, kSlow);
    Send(display, {0x4B, 0x62, 0xAA}, kFast);
    Send(display, {'A', 'G', 0x00}, kFast);  // no exchange going on
    EXPECT_TRUE(display.Output().Empty());
    // One term for each Send above, 11 bytes together: every byte that is not understood is
    // counted, not every call.
    EXPECT_EQ(display.Count().noiseBytes, 3 + 1 + 1 + 3 + 3);
    EXPECT_EQ(display.Count().snapshotRequests, 0);
    EXPECT_EQ(display.Count().logoRequests, 0);
    EXPECT_EQ(display.Count().kbCommands, 0);
    EXPECT_FALSE(display.LastKbFlagByte());
}

TEST(SimDisplay, CommandAt2400BaudInAnyChunking)
{
    SimDisplay display;
    display.LinkOpened();
    Send(display, {0x4B, 0x62, 0xAA}, kSlow);
    EXPECT_EQ(display.Count().kbCommands, 1);
    EXPECT_EQ(display.LastKbFlagByte(), 0xAA);

    Send(display, {0x4B}, kSlow);
    Send(display, {0x62}, kSlow);
    Send(display, {0x55}, kSlow);
    EXPECT_EQ(display.Count().kbCommands, 2);
    EXPECT_EQ(display.LastKbFlagByte(), 0x55);
    EXPECT_EQ(display.Count().noiseBytes, 0);

    // A broken start is noise; a fresh 'K' right after it still counts.
    Send(display, {0x4B, 0x00, 0x4B, 0x4B, 0x62, 0x01}, kSlow);
    EXPECT_EQ(display.Count().kbCommands, 3);
    EXPECT_EQ(display.LastKbFlagByte(), 0x01);
    // 0x4B 0x00 gives two noise bytes. The next 0x4B becomes the third when another 0x4B follows
    // it, and that last one starts the command that counts.
    EXPECT_EQ(display.Count().noiseBytes, 3);
    EXPECT_TRUE(display.Output().Empty());  // the device never answers the command

    // A change of rate in the middle breaks the command.
    Send(display, {0x4B}, kSlow);
    // The byte at the other rate throws away the 0x4B already held, so the 0x62 0xAA that follow
    // have no start to belong to.
    Send(display, {'w'}, kFast);
    Send(display, {0x62, 0xAA}, kSlow);
    EXPECT_EQ(display.Count().kbCommands, 3);
}

TEST(SimDisplay, ReopeningStartsTheProtocolAfresh)
{
    SimDisplay display;
    // Group 0 is the last one sent, so the second 'A' stays unanswered.
    display.Faults().stopAfterGroup = 0;
    display.LinkOpened();
    Send(display, {'w', 'A', 'A'});
    EXPECT_EQ(TakeOutput(display).size(), 1 + kGroupOnWire);  // then it fell silent

    // -1 switches the fault off. The silence itself ends only with the LinkOpened below.
    display.Faults().stopAfterGroup = -1;
    display.LinkOpened();
    Send(display, {'A'});  // no snapshot going on any more
    EXPECT_TRUE(display.Output().Empty());
    Send(display, {'w'});
    EXPECT_EQ(Text(TakeOutput(display)), "4");  // and it speaks again
    EXPECT_EQ(display.Count().linkOpens, 2);

    // A new request in the middle of an upload's data is data; after the upload it is heard.
    Send(display, {0x88});
    TakeOutput(display);
    // Taken as the first byte of group 0. Had it been heard as a request, a '4' would be waiting.
    Send(display, {'w'});
    EXPECT_TRUE(display.Output().Empty());
}

TEST(SimDisplay, PendingBytesWaitAtEveryOpenAndAfterADroppedQueue)
{
    SimDisplay display;
    display.Faults().pendingBytes = 300;
    display.LinkOpened();
    const auto junk = TakeOutput(display);
    ASSERT_EQ(junk.size(), 300u);
    // The leftovers must not contain a byte that could pass for an answer.
    for (const std::uint8_t b : junk)
        ASSERT_TRUE(b != '4' && b != 'G' && b != 'E');

    // Dropping the queue brings a new set of leftovers, and the open after it replaces them
    // instead of adding to them: 300 bytes, not 600.
    display.HostDroppedOutput();
    EXPECT_EQ(display.Output().Size(), 300u);
    display.LinkOpened();
    EXPECT_EQ(display.Output().Size(), 300u);
}

TEST(SimDisplay, WireLogMergesRunsAndFiltersByBaud)
{
    SimDisplay display;
    display.LinkOpened();
    Send(display, {'w'});
    Send(display, {'A'});
    // Device bytes enter the log through DeviceSent. The answers to 'w' and 'A' are still in the
    // queue, so they do not appear below.
    display.DeviceSent(Bytes({1, 2}), kFast);
    display.DeviceSent(Bytes({3}), kFast);
    Send(display, {0x4B, 0x62, 0xAA}, kSlow);
    Send(display, {0x01}, 9'600);

    const auto& log = display.WireLog();
    // Neighbouring chunks merge only when direction and rate both match, so the command at 2400
    // baud and the byte at 9600 stay apart.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].direction, Direction::ToDevice);
    EXPECT_EQ(log[0].bytes, Bytes({'w', 'A'}));
    EXPECT_EQ(log[1].direction, Direction::FromDevice);
    EXPECT_EQ(log[1].bytes, Bytes({1, 2, 3}));
    EXPECT_EQ(log[2].baud, kSlow);
    EXPECT_EQ(display.LoggedBytes(Direction::ToDevice), Bytes({'w', 'A', 0x4B, 0x62, 0xAA, 0x01}));
    EXPECT_EQ(display.LoggedBytes(Direction::ToDevice, kSlow), Bytes({0x4B, 0x62, 0xAA}));
    EXPECT_EQ(display.LoggedBytes(Direction::FromDevice, kSlow), Bytes({}));

    display.ClearWireLog();
    EXPECT_TRUE(display.WireLog().empty());
    EXPECT_EQ(display.Count().kbCommands, 1);
}

TEST(SimDisplay, WireLogKeepsTheLastExchangeWholeWithinItsBound)
{
    SimDisplay display;
    const auto screen = MarkedScreen();
    display.SetScreen(screen);
    display.LinkOpened();
    const auto logged = [&] {
        std::size_t bytes = 0;
        for (const WireChunk& chunk : display.WireLog())
            bytes += chunk.bytes.size();
        return bytes;
    };
    std::size_t overTheWire = 0;
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        Send(display, SnapshotRequests());
        const std::vector<std::uint8_t> answers = TakeOutput(display);
        display.DeviceSent(answers, kFast);
        // One exchange adds 61 + 614522 = 614583 bytes.
        overTheWire += SnapshotRequests().size() + answers.size();

        // The log may run over its nominal size by half.
        EXPECT_LE(logged(), SimDisplay::kWireLogBytes * 3 / 2);
        // Bytes kept plus bytes forgotten must equal everything that passed, so trimming cannot
        // lose any unnoticed.
        EXPECT_EQ(logged() + static_cast<std::size_t>(display.ForgottenWireBytes()), overTheWire);
        const std::vector<std::uint8_t> fromDevice = display.LoggedBytes(Direction::FromDevice);
        const std::vector<std::uint8_t> expected = ExpectedSnapshot(screen);
        // Fatal, because the comparison below steps back from the end by this many bytes.
        ASSERT_GE(fromDevice.size(), expected.size());
        // Compares the tail, since part of an earlier exchange may still stand before the last
        // one.
        EXPECT_TRUE(
            std::equal(expected.begin(), expected.end(), fromDevice.end() - expected.size()));
    }
    EXPECT_GT(display.ForgottenWireBytes(), 0);
    EXPECT_EQ(display.Count().framesSent, 5);
}

TEST(SimDisplay, AfterItsLastExchangeRequestsAreNoise)
{
    SimDisplay display;
    // Snapshots and commands draw on the same limit: the snapshot below is the first exchange, the
    // command the second.
    display.SetExchangeLimit(2);
    display.LinkOpened();
    Send(display, SnapshotRequests());
    EXPECT_EQ(TakeOutput(display).size(), 1 + 60 * kGroupOnWire + 1);
    Send(display, {0x4B, 0x62, 0xAA}, kSlow);  // the second and last
    EXPECT_EQ(display.ExchangesBegun(), 2);

    Send(display, {'w'});
    Send(display, {0x88});
    Send(display, {0x4B, 0x62, 0x55}, kSlow);
    EXPECT_TRUE(display.Output().Empty());
    EXPECT_EQ(display.ExchangesBegun(), 2);
    // Both requests and all three command bytes count as noise once the limit is used up.
    EXPECT_EQ(display.Count().noiseBytes, 1 + 1 + 3);
    EXPECT_EQ(display.LastKbFlagByte(), 0xAA);
}

TEST(SimDisplay, AnswersTheProgramsTransfersByteForByte)
{
    auto display = std::make_shared<SimDisplay>();
    const auto screen = MarkedScreen();
    display->SetScreen(screen);
    TSerialPort port(MakeSimBackend(display, {.paced = false, .realTimeouts = false}));
    MessageLines messages;

    ASSERT_TRUE(InitConnect(port, kTransferBaudRate, kSnapshotReadTimeoutMs, 0, 0, messages));
    Frame surface;
    EXPECT_TRUE(ReceiveImage(port, surface, &messages, nullptr));
    EXPECT_EQ(display->LoggedBytes(Direction::ToDevice, kFast), SnapshotRequests());
    EXPECT_EQ(display->LoggedBytes(Direction::FromDevice, kFast), ExpectedSnapshot(screen));
    // Compares rows 0, 7 and so on up to 476, 69 rows; the complete byte stream was compared just
    // above.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(surface.Pixel(x, y), DeviceToColor(screen[y * 640 + x])) << x << "," << y;

    // The picture just received goes back as the start-up picture, bit 15 now clear.
    display->ClearWireLog();
    ASSERT_TRUE(InitConnect(port, kTransferBaudRate, kLogoReadTimeoutMs, 0, 0, messages));
    EXPECT_TRUE(SaveLogo(port, surface, &messages, nullptr));
    EXPECT_EQ(Text(display->LoggedBytes(Direction::FromDevice)), "4" + std::string(60, 'G') + "4");
    std::vector<std::uint8_t> expectedUpload{0x88};
    // The round trip loses only bit 15, so 0xDDE6 on the screen goes back as 0x5DE6.
    std::vector<std::uint16_t> withoutBit15(screen);
    for (std::uint16_t& w : withoutBit15)
        w &= 0x7FFF;
    for (int g = 0; g < 60; ++g) {
        const auto group = UploadGroup(withoutBit15, g);
        expectedUpload.insert(expectedUpload.end(), group.begin(), group.end());
    }
    EXPECT_EQ(display->LoggedBytes(Direction::ToDevice), expectedUpload);
    EXPECT_EQ(display->StartupPicture(), withoutBit15);
    EXPECT_TRUE(messages.lines.empty());

    port.Close();
}
