// SPDX-License-Identifier: Apache-2.0
#include "Transfers.h"
#include "DeviceCommands.h"
#include "Frame.h"
#include "LinkBackend.h"
#include "LinkContext.h"
#include "ProgressTrace.h"
#include "SimBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <vector>

using namespace ravik;
using sim::Direction;
using test::ProgressTrace;

namespace {

// A link to a simulated display that answers at once, opened the way the snapshot and logo
// commands open it.
class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend is bound to the display held at this moment, so whoever replaces display_
        // must run SetUp again, as StartOver does.
        port_.UseBackend(sim::MakeSimBackend(display_, {.paced = false, .realTimeouts = false}));
    }
    void TearDown() override { port_.Close(); }

    // Lines from opening the link land in the same list as those of the transfer. A test that
    // expects an empty list, or exactly one line, therefore also checks that the opening added
    // none.
    bool Connect(std::int32_t baud = kTransferBaudRate, std::int32_t timeoutMs = 300)
    {
        return InitConnect(port_, baud, timeoutMs, 0, 0, messages_);
    }

    // A fresh display with `fault` in its plan, and empty lists, for one case of a table.
    void StartOver(const std::function<void(sim::FaultPlan&)>& fault)
    {
        // The old link is closed before its display is replaced. The fault goes into the plan
        // before SetUp and Connect, so it is in force from the first byte, and the lists are
        // emptied so that one case's lines and positions cannot count for the next.
        port_.Close();
        display_ = std::make_shared<sim::SimDisplay>();
        fault(display_->Faults());
        SetUp();
        messages_.lines.clear();
        progress_.positions.clear();
    }

    std::vector<std::uint8_t> SentToDevice() const
    {
        // Only bytes sent at the transfer rate are counted; anything the host sends at another
        // rate, such as the 2400-baud command, is left out.
        return display_->LoggedBytes(Direction::ToDevice, kTransferBaudRate);
    }

    std::shared_ptr<sim::SimDisplay> display_ = std::make_shared<sim::SimDisplay>();
    TSerialPort port_;
    MessageLines messages_;
    ProgressTrace progress_;
};

// The word the frame holds for the screen's pixel: bit 15 carries nothing.
std::uint16_t ScreenWord(const sim::SimDisplay& display, int x, int y)
{
    // The screen is stored row after row, so pixel (x, y) is at y * 640 + x. The mask is needed
    // because the display may hold a bit the frame does not keep.
    return display.Screen()[static_cast<std::size_t>(y) * kScreenWidth + x] & kPixelBits;
}

// Rows [0, rows) of `surface` equal the display's screen; the rows below still hold `fill`.
void ExpectRowsDrawn(const Frame& surface, const sim::SimDisplay& display, int rows,
                     std::uint16_t fill)
{
    // The whole height is walked, not just the drawn part, so a row written too far down fails
    // too. The ASSERT leaves this helper at the first wrong pixel, which keeps a broken picture
    // from printing 307,200 failures, but the calling test goes on.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::uint16_t expected = y < rows ? ScreenWord(display, x, y) : fill;
            ASSERT_EQ(surface.Word(x, y), expected) << "at " << x << "," << y;
        }
}

// Neither black (0) nor white (0x7FFF), so a row the transfer left alone is not mistaken for one
// it cleared or blanked.
constexpr std::uint16_t kFill = 0x1234;

}  // namespace

TEST_F(TransferTest, SnapshotReceivesTheWholeScreen)
{
    ASSERT_TRUE(Connect());
    Frame surface(kScreenWidth, kScreenHeight, kFill);
    EXPECT_TRUE(ReceiveImage(port_, surface, &messages_, &progress_));
    EXPECT_TRUE(messages_.lines.empty());
    ExpectRowsDrawn(surface, *display_, kScreenHeight, kFill);

    // One position for each group. This has to be an ASSERT, since the loop below indexes the list
    // up to 59.
    ASSERT_EQ(progress_.positions.size(), 60u);
    for (int g = 0; g < 60; ++g)
        EXPECT_EQ(progress_.positions[g], ProgressAfterGroup(g));

    // 'w' then 60 'A': 61 request bytes, nothing else.
    std::vector<std::uint8_t> expected{kSnapshotRequest};
    expected.insert(expected.end(), 60, kGroupRequest);
    EXPECT_EQ(SentToDevice(), expected);
    // Each group is 8 rows of 640 two-byte pixels, 10,240 bytes, and a two-byte sum. The other 2
    // bytes are the first and the closing answer: 614,522 in all.
    EXPECT_EQ(display_->LoggedBytes(Direction::FromDevice).size(), 60u * 10242 + 2);
}

TEST_F(TransferTest, SnapshotFailuresGiveOneLineAndKeepWhatWasDrawn)
{
    struct Case {
        const char* name;
        std::function<void(sim::FaultPlan&)> fault;
        std::string line;
        int rowsDrawn;
        std::size_t groupRequests;
    };
    // Rows drawn are the good groups times 8. A bad sum in group 10 leaves groups 0 to 9, so 80
    // rows, and 11 requests, because group 10 was asked for before it failed. With a stop after
    // group 20, group 21 is asked for and never comes: 168 rows, 22 requests. The answer '5' is
    // reported by its decimal code, 53. Failures at the closing answer come after all 480 rows are
    // drawn.
    const Case cases[] = {
        {"silent", [](auto& f) { f.silent = true; }, "ReceiveImage: Нет первого ответа", 0, 0},
        {"answers 5", [](auto& f) { f.firstAnswer = '5'; },
         "ReceiveImage: Неверный первый ответ: 53", 0, 0},
        {"bad sum in group 10", [](auto& f) { f.badSumGroup = 10; },
         "ReceiveImage: Ошибка контрольной суммы в группе строк: 10", 80, 11},
        {"bad sum in the last group", [](auto& f) { f.badSumGroup = 59; },
         "ReceiveImage: Ошибка контрольной суммы в группе строк: 59", 472, 60},
        {"group 3 two bytes short", [](auto& f) { f.shortGroup = 3; },
         "ReceiveImage: Ошибка приема данных в группе строк: 3", 24, 4},
        {"stops after group 20", [](auto& f) { f.stopAfterGroup = 20; },
         "ReceiveImage: Ошибка приема данных в группе строк: 21", 168, 22},
        {"no closing answer", [](auto& f) { f.stopAfterGroup = 59; },
         "ReceiveImage: Нет второго ответа", 480, 60},
        {"wrong closing answer", [](auto& f) { f.closingAnswer = 0; },
         "ReceiveImage: Неверный второй ответ: 0", 480, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver(c.fault);

        ASSERT_TRUE(Connect());
        Frame surface(kScreenWidth, kScreenHeight, kFill);
        EXPECT_FALSE(ReceiveImage(port_, surface, &messages_, &progress_));
        // Comparing the whole list checks the text and also that a failure adds one line and no
        // follow-up lines.
        EXPECT_EQ(messages_.lines, std::vector<std::string>{c.line});
        ExpectRowsDrawn(surface, *display_, c.rowsDrawn, kFill);
        // The indicator stays at the last good group: 80 rows are 10 groups, so the position is
        // the one after group 9. With no group drawn it was never moved, which reads as -1.
        const int groups = c.rowsDrawn / kRowsPerGroup;
        EXPECT_EQ(progress_.Last(), groups ? ProgressAfterGroup(groups - 1) : -1);
        const auto sent = SentToDevice();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), kGroupRequest),
                  static_cast<long>(c.groupRequests));
        port_.Close();
    }
}

TEST_F(TransferTest, ShortBlockWithArrivingSumIsRefusedAsAWrongSum)
{
    // The block read comes up short at a stall, the sum read then gets the next two pixel
    // bytes: not a reception error, and never accepted. On a black screen the buffer (group
    // 7's first bytes, group 6's stale tail) sums to 0, and so do the two bytes taken as the
    // sum: only the short read itself shows the group is broken.
    struct Case {
        const char* name;
        bool blackScreen;
    };
    // Both cases must end alike. The first would pass on the sum comparison alone; the second
    // passes only if the length of the read is checked as well.
    const Case cases[] = {
        {"test pattern: the stale tail does not match", false},
        {"black screen: the stale tail matches the sum", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver([](sim::FaultPlan& f) { f.pauseGroup = 7; });
        // This has to follow StartOver, which puts a new display in place, and come before the
        // snapshot reads the screen.
        if (c.blackScreen)
            display_->SetScreen(std::vector<std::uint16_t>(kScreenWidth * kScreenHeight, 0));

        ASSERT_TRUE(Connect());
        Frame surface(kScreenWidth, kScreenHeight, kFill);
        EXPECT_FALSE(ReceiveImage(port_, surface, &messages_, &progress_));
        EXPECT_EQ(messages_.lines, std::vector<std::string>{
                                       "ReceiveImage: Ошибка контрольной суммы в группе строк: 7"});
        // Groups 0 to 6 are drawn, 56 rows; nothing of the broken group 7 may reach the surface,
        // not even the part that arrived.
        ExpectRowsDrawn(surface, *display_, 7 * kRowsPerGroup, kFill);
        EXPECT_EQ(progress_.Last(), ProgressAfterGroup(6));
        port_.Close();
    }
}

namespace {

// A frame that notes, as each group's first row is drawn and as the indicator moves, how many
// group requests the display has had by then.
class RequestsSeenWhileDrawing final : public PixelSurface, public ProgressIndicator {
public:
    explicit RequestsSeenWhileDrawing(const sim::SimDisplay& display) : display_(display) {}

    void WriteRow(int y, std::span<const std::uint16_t> row) override
    {
        // Rows come one at a time, so the count is taken at rows 0, 8, 16 and so on, once for each
        // group. It is taken before the row is stored.
        if (y % kRowsPerGroup == 0)
            atDraw.push_back(GroupRequests());
        frame.WriteRow(y, row);
    }
    void ReadRow(int y, std::span<std::uint16_t> row) const override { frame.ReadRow(y, row); }
    // The position itself is ignored; only the moment of the call matters here.
    void SetPosition(int) override { atProgress.push_back(GroupRequests()); }

    Frame frame{kScreenWidth, kScreenHeight, kFill};
    std::vector<long> atDraw;
    std::vector<long> atProgress;

private:
    long GroupRequests() const
    {
        // Counted afresh from the display's log at each call, so the number is what the display
        // has received by then and not what the host meant to send.
        const auto sent = display_.LoggedBytes(Direction::ToDevice, kTransferBaudRate);
        return std::count(sent.begin(), sent.end(), kGroupRequest);
    }

    // A reference, not a share in ownership: StartOver replaces the display, so an object of this
    // class must be made after it and not be used past the next one.
    const sim::SimDisplay& display_;
};

}  // namespace

TEST_F(TransferTest, EachBlockIsAskedForBeforeThePreviousOneIsDrawn)
{
    // So the device sends a block while the one before is drawn and shown. The last block asks
    // for nothing more; a block that fails asks for nothing either.
    struct Case {
        const char* name;
        std::function<void(sim::FaultPlan&)> fault;
        int groupsDrawn;
    };
    const Case cases[] = {
        {"whole frame", [](auto&) {}, kGroupCount},
        {"bad sum in group 10", [](auto& f) { f.badSumGroup = 10; }, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver(c.fault);
        ASSERT_TRUE(Connect());
        RequestsSeenWhileDrawing surface(*display_);
        // The same object is passed as surface and as indicator, so both lists are filled during
        // one transfer. Success is expected only when all groups are drawn.
        EXPECT_EQ(ReceiveImage(port_, surface, &messages_, &surface), c.groupsDrawn == kGroupCount);

        std::vector<long> expected;
        // While group g is drawn, groups 0 to g + 1 have been asked for: 2 requests at g = 0, 11
        // at g = 9, 60 at g = 58. At g = 59 there is no next group, so the count stays at 60
        // instead of reaching 61.
        for (int g = 0; g < c.groupsDrawn; ++g)
            expected.push_back(std::min(g + 2, kGroupCount));
        EXPECT_EQ(surface.atDraw, expected);
        EXPECT_EQ(surface.atProgress, expected);
        ExpectRowsDrawn(surface.frame, *display_, c.groupsDrawn * kRowsPerGroup, kFill);
        // The final count shows that the failing block asked for nothing: with group 10 bad it
        // stays at 11, the request made before group 9 was drawn.
        const auto sent = SentToDevice();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), kGroupRequest),
                  std::min(c.groupsDrawn + 1, kGroupCount));
        port_.Close();
    }
}

TEST_F(TransferTest, WithoutListOrIndicatorTheWireIsTheSame)
{
    ASSERT_TRUE(Connect());
    Frame surface;
    EXPECT_TRUE(ReceiveImage(port_, surface, nullptr, nullptr));
    // Taken now, because StartOver puts another display, with a log of its own, in place.
    const auto withNothing = display_->WireLog();

    StartOver([](sim::FaultPlan&) {});
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(ReceiveImage(port_, surface, &messages_, &progress_));
    const auto withBoth = display_->WireLog();
    // Equal lengths are asserted first so that the loop can index both logs. Entries are compared
    // one by one, so the same bytes split differently between entries would fail as well.
    ASSERT_EQ(withNothing.size(), withBoth.size());
    for (std::size_t i = 0; i < withBoth.size(); ++i)
        EXPECT_EQ(withNothing[i].bytes, withBoth[i].bytes);
}

TEST_F(TransferTest, UploadDeliversThePictureAndLeavesProgressAtZero)
{
    Frame picture;
    // The colour depends on both x and y, so swapped axes or shifted rows show up. The products
    // overrun their byte on purpose of variety only: x * 7 passes 255 from x = 37 and mixes into
    // green, while the whole value stays within 24 bits.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            picture.SetPixel(x, y,
                             static_cast<Colour>((x * 7) | (y * 3) << 8 | ((x ^ y) & 0xFF) << 16));

    ASSERT_TRUE(Connect(kTransferBaudRate, kLogoReadTimeoutMs));
    EXPECT_TRUE(SaveLogo(port_, picture, &messages_, &progress_));
    EXPECT_TRUE(messages_.lines.empty());
    // The indicator reaches 100 with the 60th group, index 59, and is then set back to 0, so the
    // last position alone would not show that it ever filled.
    EXPECT_EQ(progress_.Last(), 0);
    EXPECT_EQ(progress_.positions[59], 100);

    const auto& stored = display_->StartupPicture();
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(kScreenWidth * kScreenHeight));
    // Pixel returns the colour as the frame keeps it, already cut to five bits a channel, so
    // converting it to the device's word loses nothing more and the comparison can be exact.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            ASSERT_EQ(stored[y * kScreenWidth + x], ColorToDevice(picture.Pixel(x, y)));
}

TEST_F(TransferTest, UploadOfASmallerPictureSendsWhiteOutsideIt)
{
    Frame quarter(320, 240, 0x0000);
    ASSERT_TRUE(Connect(kTransferBaudRate, kLogoReadTimeoutMs));
    ASSERT_TRUE(SaveLogo(port_, quarter, &messages_, nullptr));
    const auto& stored = display_->StartupPicture();
    // Stops here if nothing was stored, since the checks below index the picture directly.
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored[0], 0x0000);
    // The corner of the black area: column 319 of row 239 is the last pixel inside. One step
    // right, column 320, and one step down, row 240, are already outside and must be white,
    // 0x7FFF.
    EXPECT_EQ(stored[239 * 640 + 319], 0x0000);
    EXPECT_EQ(stored[239 * 640 + 320], 0x7FFF);
    EXPECT_EQ(stored[240 * 640 + 0], 0x7FFF);
    EXPECT_EQ(stored[479 * 640 + 639], 0x7FFF);
}

TEST_F(TransferTest, UploadFailuresGiveOneLineAndResetProgress)
{
    struct Case {
        const char* name;
        std::function<void(sim::FaultPlan&)> fault;
        std::string line;
        int groupsSent;
        int lastProgress;  // -1: never set
    };
    // Packets are numbered from 1 and groups from 0, so a wrong go-ahead for packet 6 holds back
    // group 5 and only groups 0 to 4 have gone out. Failures at the first answer leave the
    // indicator untouched, -1; later ones set it back to 0. The closing answer 'X' is reported as
    // 88.
    const Case cases[] = {
        {"silent", [](auto& f) { f.silent = true; }, "SaveLogo: Нет первого ответа", 0, -1},
        {"answers 0", [](auto& f) { f.firstAnswer = 0; }, "SaveLogo: Неверный первый ответ: 0", 0,
         -1},
        {"no go-ahead at all", [](auto& f) { f.noGoAheadPacket = 1; },
         "SaveLogo: Ошибка приема байта подтверждения пакета №: 1", 0, 0},
        {"go-ahead 0x00 for group 5",
         [](auto& f) {
             f.wrongGoAheadPacket = 6;
             f.wrongGoAheadByte = 0;
         },
         "SaveLogo: Неверный байт подтверждения пакета: 0", 5, 0},
        {"no go-ahead for packet 60", [](auto& f) { f.noGoAheadPacket = 60; },
         "SaveLogo: Ошибка приема байта подтверждения пакета №: 60", 59, 0},
        {"no closing answer", [](auto& f) { f.stopAfterGroup = 59; },
         "SaveLogo: Нет второго ответа", 60, 0},
        {"wrong closing answer", [](auto& f) { f.closingAnswer = 'X'; },
         "SaveLogo: Неверный второй ответ: 88", 60, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver(c.fault);

        ASSERT_TRUE(Connect(kTransferBaudRate, kLogoReadTimeoutMs));
        Frame picture;
        EXPECT_FALSE(SaveLogo(port_, picture, &messages_, &progress_));
        EXPECT_EQ(messages_.lines, std::vector<std::string>{c.line});
        EXPECT_EQ(progress_.Last(), c.lastProgress);
        // One request byte, then 10,242 bytes for each group sent. A refused go-ahead for packet 6
        // gives 1 + 5 * 10,242 = 51,211, so no part of the refused group may have been sent.
        EXPECT_EQ(SentToDevice().size(), 1u + c.groupsSent * 10242u);
        port_.Close();
    }
}

TEST_F(TransferTest, KbCommandGoesOutAt2400Baud)
{
    ASSERT_TRUE(Connect(kCommandBaudRate, kCommandReadTimeoutMs));
    SendKbCommand(port_, false);
    // Two fixed bytes, 'K' and 'b', then the flag: 0xAA for false and 0x55 for true.
    EXPECT_EQ(display_->LoggedBytes(Direction::ToDevice, kCommandBaudRate),
              (std::vector<std::uint8_t>{0x4B, 0x62, 0xAA}));
    EXPECT_EQ(display_->LastKbFlagByte(), 0xAA);

    ASSERT_TRUE(Connect(kCommandBaudRate, kCommandReadTimeoutMs));
    SendKbCommand(port_, true);
    EXPECT_EQ(display_->LastKbFlagByte(), 0x55);
    // The display outlives both links, so its count covers the two commands together.
    EXPECT_EQ(display_->Count().kbCommands, 2);
    EXPECT_EQ(port_.LastError(), 0);

    // The port's error afterwards tells a command that was not written.
    port_.Close();
    SendKbCommand(port_, false);
    EXPECT_EQ(port_.LastError(), PORT_ERR_NOT_OPEN);
}

namespace {

// The simulated display behind a backend that opens it once only: the second link, the closing
// command's, finds the port taken by another program.
class TakenAfterTheFirstLink final : public LinkBackend {
public:
    explicit TakenAfterTheFirstLink(std::shared_ptr<LinkBackend> inner) : inner_(std::move(inner))
    {
    }
    bool CountDevices(std::uint32_t& count, LinkContext& link) override
    {
        return inner_->CountDevices(count, link);
    }
    std::unique_ptr<LinkDevice> OpenDevice(int index, LinkContext& link) override
    {
        // The counter goes up on every attempt, so only the very first reaches the real backend,
        // whether or not that one succeeds.
        if (opens_++ == 0)
            return inner_->OpenDevice(index, link);
        // The reason is noted before returning null; it is what the test later reads from the port
        // as InUse.
        link.NoteFailure(LinkFailureKind::InUse, "taken by another program");
        return nullptr;
    }

private:
    std::shared_ptr<LinkBackend> inner_;
    int opens_ = 0;
};

}  // namespace

TEST(ProgramLogoCommand, APictureWhoseClosingLinkCannotBeOpenedIsToldUncommitted)
{
    auto display = std::make_shared<sim::SimDisplay>();
    TSerialPort port(std::make_shared<TakenAfterTheFirstLink>(
        sim::MakeSimBackend(display, {.paced = false, .realTimeouts = false})));
    MessageLines messages;
    EXPECT_EQ(ProgramLogo(port, Frame(), messages, nullptr),
              DeviceCommandResult::CommandNotWritten);
    // The upload went through on the first link, and the command that should follow never reached
    // the display. The result must therefore be neither success nor a failed transfer.
    EXPECT_EQ(display->Count().logosReceived, 1);
    EXPECT_EQ(display->Count().kbCommands, 0);
    // The only line comes from opening the second link; the upload itself added none.
    EXPECT_EQ(messages.lines, std::vector<std::string>{"InitConnect: Не удается создать порт!"});
    EXPECT_EQ(port.Failure().kind, LinkFailureKind::InUse);
    EXPECT_FALSE(port.IsOpen());
}
