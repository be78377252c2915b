// SPDX-License-Identifier: Apache-2.0
#include "SimDisplay.h"

#include "FrameFormat.h"
#include "Uart.h"

#include <algorithm>
#include <array>

namespace ravik::sim {
namespace {

// The device speaks the protocol at the transfer rate and takes the three-byte command, 'K',
// 'b' and the flag, at the command rate.
constexpr auto kProtocolBaud = static_cast<std::uint32_t>(kTransferBaudRate);
constexpr auto kCommandBaud = static_cast<std::uint32_t>(kCommandBaudRate);
constexpr std::array<std::uint8_t, 2> kCommandStart = {kKbCommandFirst, kKbCommandSecond};
// What the device answers instead of the closing '4' when an upload group came in broken:
// the picture is not stored.
constexpr std::uint8_t kUploadBroken = 0x45;  // 'E'
constexpr std::size_t kScreenWords = static_cast<std::size_t>(kScreenWidth) * kScreenHeight;
constexpr std::size_t kGroupWithSum = kGroupBytes + kSumBytes;

// Red takes bits 0 to 4, green 5 to 9 and blue 10 to 14, and bit 15 stays clear: Word(31, 31, 0)
// is 0x03FF. The masks keep a channel above 31 out of its neighbour's bits.
constexpr std::uint16_t Word(unsigned r, unsigned g, unsigned b)
{
    return static_cast<std::uint16_t>((r & 31u) | (g & 31u) << 5 | (b & 31u) << 10);
}

std::uint16_t BarWord(int x)
{
    // White, yellow, cyan, green, magenta, red, blue, black.
    static constexpr std::array<std::uint16_t, 8> bars = {Word(31, 31, 31), Word(31, 31, 0),
                                                          Word(0, 31, 31),  Word(0, 31, 0),
                                                          Word(31, 0, 31),  Word(31, 0, 0),
                                                          Word(0, 0, 31),   Word(0, 0, 0)};
    // On 640 columns a bar is 80 wide: x = 79 gives 632 / 640 = 0, x = 80 gives 1 and x = 639
    // gives 7, so the index stays inside the table.
    return bars[static_cast<std::size_t>(x * 8 / kScreenWidth)];
}

std::uint16_t RampWord(int x, int band)
{
    // One step every 20 columns, from 0 up to 31 at x = 639.
    const unsigned v = static_cast<unsigned>(x * 32 / kScreenWidth);
    switch (band) {
    case 0: return Word(v, 0, 0);
    case 1: return Word(0, v, 0);
    case 2: return Word(0, 0, v);
    default: return Word(v, v, v);
    }
}

std::uint16_t GridWord(int x, int y)
{
    // The last column and row need their own test, as 639 and 479 are not multiples of 40.
    if (x % 40 == 0 || y % 40 == 0 || x == kScreenWidth - 1 || y == kScreenHeight - 1)
        return Word(31, 31, 31);
    // In rows 320 to 479, y / 5 runs from 64 to 95, which Word() masks to 0 to 31, so green covers
    // its full range once.
    return Word(static_cast<unsigned>(x / 20), static_cast<unsigned>(y / 5),
                static_cast<unsigned>((x + y) / 36));
}

void AppendHex(std::string& out, std::span<const std::uint8_t> bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    const std::size_t start = out.size();
    // Sized once before the loop, so p stays valid while two digits are written for each byte.
    out.resize(start + 2 * bytes.size());
    char* p = out.data() + start;
    for (const std::uint8_t b : bytes) {
        *p++ = digits[b >> 4];
        *p++ = digits[b & 15];
    }
}

}  // namespace

SimDisplay::SimDisplay() : screen_(TestPattern())
{
    // Needs its full size from the start, because TakeUploadBytes() copies into it by position.
    // The outgoing_ buffer is resized at each use, so a reserve is enough.
    groupBytes_.resize(kGroupWithSum);
    outgoing_.reserve(kGroupWithSum);
}

std::vector<std::uint16_t> SimDisplay::TestPattern()
{
    std::vector<std::uint16_t> words(kScreenWords);
    // Three bands of 160 rows: bars, ramps, grid. The ramps change every 40 rows; row 250 gives
    // (250 - 160) / 40 = 2, the blue one.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            std::uint16_t word;
            if (y < 160)
                word = BarWord(x);
            else if (y < 320)
                word = RampWord(x, (y - 160) / 40);
            else
                word = GridWord(x, y);
            words[static_cast<std::size_t>(y) * kScreenWidth + x] = word;
        }
    return words;
}

void SimDisplay::SetScreen(std::vector<std::uint16_t> words)
{
    // QueueGroup() indexes the screen without a bounds check, so the size must be exactly this. It
    // reads the screen when a group is asked for, so a change during a snapshot shows from the
    // next group on.
    words.resize(kScreenWords, 0);
    screen_ = std::move(words);
}

// ---- link events -------------------------------------------------------------------------

void SimDisplay::LinkOpened()
{
    ++counters_.linkOpens;
    stage_ = Stage::Idle;
    group_ = 0;
    // Nothing else lifts the silence; a chip reset leaves it in place.
    stopped_ = false;
    commandMatched_ = 0;
    output_.Clear();
    QueuePendingBytes();
}

void SimDisplay::HostDroppedOutput()
{
    // A group dropped here is not sent again: group_ moved on when it was queued, so the next 'A'
    // gets the one after it.
    output_.Clear();
    QueuePendingBytes();
}

void SimDisplay::QueuePendingBytes()
{
    // A counting pattern that never starts with an answer byte the host might mistake.
    outgoing_.resize(faults_.pendingBytes);
    // The values run from 0x80 to 0xBF and repeat every 64 bytes.
    for (std::size_t i = 0; i < faults_.pendingBytes; ++i)
        outgoing_[i] = static_cast<std::uint8_t>(0x80 + i % 64);
    output_.QueueBytes(outgoing_);
}

void SimDisplay::HostSends(std::span<const std::uint8_t> bytes, std::uint32_t baud)
{
    // Logged before the bytes are sorted by rate, so noise shows in the log too.
    Log(Direction::ToDevice, baud, bytes);
    // Bytes at this rate leave stage_ alone, so a command does not disturb an exchange that is
    // under way.
    if (baud == kCommandBaud) {
        for (const std::uint8_t b : bytes)
            HandleCommandByte(b);
        return;
    }
    DropPartialCommand();
    if (baud != kProtocolBaud) {
        counters_.noiseBytes += static_cast<std::int64_t>(bytes.size());
        return;
    }
    // The stage is looked at again on each pass because a byte can change it: what follows an
    // upload request in the same span is picture data already. TakeUploadBytes() takes at least
    // one byte here, as a full group is emptied at once, so the loop always advances.
    while (!bytes.empty()) {
        if (stage_ == Stage::Upload) {
            bytes = bytes.subspan(TakeUploadBytes(bytes));
            continue;
        }
        HandleProtocolByte(bytes.front());
        bytes = bytes.subspan(1);
    }
}

void SimDisplay::DeviceSent(std::span<const std::uint8_t> bytes, std::uint32_t baud)
{
    Log(Direction::FromDevice, baud, bytes);
}

void SimDisplay::Answer(std::uint8_t byte)
{
    // Only the answer is dropped. The protocol behind it runs on, so requests to a silent device
    // are still counted.
    if (!faults_.silent && !stopped_)
        output_.QueueByte(byte);
}

// ---- the three-byte command at 2,400 baud ---------------------------------------------------

void SimDisplay::HandleCommandByte(std::uint8_t byte)
{
    // Both start bytes have been seen, so this one is the flag, whatever its value. The test must
    // come first: commandMatched_ is 2 here, one past the end of kCommandStart.
    if (commandMatched_ == static_cast<int>(kCommandStart.size())) {
        commandMatched_ = 0;
        if (!ExchangeAllowed()) {
            counters_.noiseBytes += static_cast<std::int64_t>(kCommandStart.size()) + 1;
            return;
        }
        ++counters_.kbCommands;
        lastKbFlag_ = byte;
        return;
    }
    if (byte == kCommandStart[static_cast<std::size_t>(commandMatched_)]) {
        ++commandMatched_;
        return;
    }
    // The bytes matched so far become noise, but this one may start a new command. In 'K', 'K',
    // 'b', flag the first 'K' is noise and the rest is a whole command.
    DropPartialCommand();
    if (byte == kCommandStart[0])
        commandMatched_ = 1;
    else
        ++counters_.noiseBytes;
}

void SimDisplay::DropPartialCommand()
{
    counters_.noiseBytes += commandMatched_;
    commandMatched_ = 0;
}

// ---- the exchanges at 8,000,000 baud --------------------------------------------------------

void SimDisplay::HandleProtocolByte(std::uint8_t byte)
{
    // A request starts its exchange afresh whatever was going on, as after a host that gave up.
    const bool request = byte == kSnapshotRequest || byte == kLogoRequest;
    // A refused request leaves the stage as it is, so a snapshot already begun can still be
    // finished.
    if (request && !ExchangeAllowed())
        ++counters_.noiseBytes;
    else if (byte == kSnapshotRequest)
        StartSnapshot();
    else if (byte == kLogoRequest)
        StartUpload();
    else if (byte == kGroupRequest && stage_ == Stage::Snapshot)
        SendNextGroup();
    else
        ++counters_.noiseBytes;
}

void SimDisplay::StartSnapshot()
{
    ++counters_.snapshotRequests;
    stage_ = Stage::Snapshot;
    group_ = 0;
    // A faulty first answer does not call the snapshot off; a host that sends 'A' all the same
    // gets its groups.
    Answer(faults_.firstAnswer.value_or(kAnswerOk));
}

void SimDisplay::SendNextGroup()
{
    ++counters_.groupRequests;
    const int g = group_++;
    // QueueGroup() writes to the output directly, not through Answer(), so the silence has to be
    // checked here.
    if (!faults_.silent && !stopped_)
        QueueGroup(g);
    // Set after the group is queued, so group g itself still goes out. For the last group it comes
    // before the closing answer, which is then dropped, and the frame is not counted as sent.
    if (g == faults_.stopAfterGroup)
        stopped_ = true;

    if (group_ == kGroupCount) {
        if (!faults_.silent && !stopped_)
            ++counters_.framesSent;
        Answer(faults_.closingAnswer.value_or(kAnswerOk));
        stage_ = Stage::Idle;
    }
}

// Group g of the screen and its sum, as the fault plan has it, in one range insert so that the
// queue grows block by block, not byte by byte.
void SimDisplay::QueueGroup(int g)
{
    const std::uint16_t* words = screen_.data() + static_cast<std::size_t>(g) * kPixelsPerGroup;
    outgoing_.resize(kGroupWithSum);
    const std::span<std::uint8_t> data(outgoing_.data(), kGroupBytes);
    for (std::size_t i = 0; i < kPixelsPerGroup; ++i)
        PutWord(data, i, words[i]);
    // Taken over the whole group before shortGroup cuts it, so a short group carries the sum of
    // the full one.
    std::uint16_t sum = GroupSum(data);
    if (g == faults_.badSumGroup)
        ++sum;

    std::size_t dataBytes = kGroupBytes;
    if (g == faults_.shortGroup)
        dataBytes -=
            static_cast<std::size_t>(std::clamp(faults_.shortGroupMissing, 0, kGroupBytes));
    // Puts the sum right behind the data that is left. After a cut, the tail of the data span no
    // longer holds picture bytes, so it must not be read from here on.
    outgoing_.resize(dataBytes + kSumBytes);
    PutWord(std::span<std::uint8_t>(outgoing_).subspan(dataBytes), 0, sum);
    const std::span<const std::uint8_t> group(outgoing_);
    if (g != faults_.pauseGroup) {
        output_.QueueBytes(group);
        return;
    }
    // Limited to the data, so the stall never splits the sum: 0 holds back the whole group,
    // dataBytes only the sum.
    const std::size_t at = static_cast<std::size_t>(
        std::clamp(faults_.pauseAfterBytes, 0, static_cast<int>(dataBytes)));
    output_.QueueBytes(group.first(at));
    output_.QueueStall();
    output_.QueueBytes(group.subspan(at));
}

void SimDisplay::StartUpload()
{
    ++counters_.logoRequests;
    stage_ = Stage::Upload;
    group_ = 0;
    // A link reopened in the middle of a group leaves a partial fill behind; without this the new
    // picture would be shifted.
    groupFill_ = 0;
    uploadIntact_ = true;
    uploadWords_.resize(kScreenWords);
    Answer(faults_.firstAnswer.value_or(kAnswerOk));
    AskForPacket(1);
}

void SimDisplay::AskForPacket(int packet)
{
    // Set before Answer(), so this go-ahead is already held back. Packets count from 1, so the
    // default 0 matches none.
    if (packet == faults_.noGoAheadPacket)
        stopped_ = true;
    Answer(packet == faults_.wrongGoAheadPacket ? faults_.wrongGoAheadByte : kGoAhead);
}

std::size_t SimDisplay::TakeUploadBytes(std::span<const std::uint8_t> bytes)
{
    // Takes no more than the group still lacks. With 2 bytes missing and 5 given it takes 2, and
    // HostSends() passes on the other 3 by the stage that then holds.
    const std::size_t n = std::min(bytes.size(), kGroupWithSum - groupFill_);
    std::copy_n(bytes.begin(), n, groupBytes_.begin() + static_cast<long>(groupFill_));
    groupFill_ += n;
    if (groupFill_ == kGroupWithSum)
        FinishUploadGroup();
    return n;
}

void SimDisplay::FinishUploadGroup()
{
    const int g = group_++;
    groupFill_ = 0;
    const std::span<const std::uint8_t> data(groupBytes_.data(), kGroupBytes);
    const std::uint16_t sent =
        WordAt(std::span<const std::uint8_t>(groupBytes_.data() + kGroupBytes, kSumBytes), 0);
    // A wrong sum does not end the upload. The remaining groups are still asked for, and the host
    // hears of it only after the last one.
    if (GroupSum(data) == sent)
        ++counters_.groupsReceived;
    else
        uploadIntact_ = false;
    std::uint16_t* words = uploadWords_.data() + static_cast<std::size_t>(g) * kPixelsPerGroup;
    for (int i = 0; i < kPixelsPerGroup; ++i)
        words[i] = WordAt(data, static_cast<std::size_t>(i));
    if (g == faults_.stopAfterGroup)
        stopped_ = true;

    if (group_ < kGroupCount) {
        // Groups count from 0 and packets from 1: after group 0, group_ is 1 and packet 2 is asked
        // for.
        AskForPacket(group_ + 1);
        return;
    }
    stage_ = Stage::Idle;
    if (!uploadIntact_) {
        Answer(kUploadBroken);
        return;
    }
    // Answer() would hold back only the reply; without this return the picture would still be
    // stored and counted.
    if (stopped_ || faults_.silent)
        return;  // a device that stopped working stores nothing
    // The only place the stored picture changes, so a broken or abandoned upload leaves the
    // earlier one whole.
    startupPicture_ = uploadWords_;
    ++counters_.logosReceived;
    Answer(faults_.closingAnswer.value_or(kAnswerOk));
}

std::int64_t SimDisplay::ExchangesBegun() const
{
    return counters_.snapshotRequests + counters_.logoRequests + counters_.kbCommands;
}

bool SimDisplay::ExchangeAllowed() const
{
    // With a limit of 1 the first 'w' passes and a second is refused, while 'A' bytes do not count
    // as exchanges.
    return exchangeLimit_ <= 0 || ExchangesBegun() < exchangeLimit_;
}

// ---- wire log and report --------------------------------------------------------------------

void SimDisplay::Log(Direction direction, std::uint32_t baud, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return;
    // Consecutive bytes with the same direction and rate join one chunk, however many calls
    // brought them.
    if (log_.empty() || log_.back().direction != direction || log_.back().baud != baud)
        log_.push_back({direction, baud, {}});
    std::vector<std::uint8_t>& chunk = log_.back().bytes;
    chunk.insert(chunk.end(), bytes.begin(), bytes.end());
    loggedBytes_ += bytes.size();
    // Trimmed only once half as much again has piled up, so the bytes moved stay a small
    // multiple of the bytes logged.
    if (loggedBytes_ > kWireLogBytes + kWireLogBytes / 2)
        ForgetOldestBytes();
}

void SimDisplay::ForgetOldestBytes()
{
    // The caller must make sure that more than kWireLogBytes are logged, or this subtraction
    // wraps.
    std::size_t excess = loggedBytes_ - kWireLogBytes;
    forgottenBytes_ += static_cast<std::int64_t>(excess);
    loggedBytes_ = kWireLogBytes;
    auto kept = log_.begin();
    // Drops whole chunks, then cuts the front of the next. With chunks of 100 and 700,000 bytes
    // and an excess of 250, the first goes and the second loses 150. The loop ends inside the log
    // because kWireLogBytes bytes must remain.
    while (kept->bytes.size() <= excess) {
        excess -= kept->bytes.size();
        ++kept;
    }
    // Erasing invalidates the old iterator; the returned one points at the first chunk kept.
    kept = log_.erase(log_.begin(), kept);
    kept->bytes.erase(kept->bytes.begin(),
                      kept->bytes.begin() + static_cast<std::ptrdiff_t>(excess));
}

void SimDisplay::ClearWireLog()
{
    log_.clear();
    loggedBytes_ = 0;
    forgottenBytes_ = 0;
}

std::vector<std::uint8_t> SimDisplay::LoggedBytes(Direction direction,
                                                  std::optional<std::uint32_t> baud) const
{
    std::vector<std::uint8_t> bytes;
    for (const WireChunk& chunk : log_)
        if (chunk.direction == direction && (!baud || chunk.baud == *baud))
            bytes.insert(bytes.end(), chunk.bytes.begin(), chunk.bytes.end());
    return bytes;
}

std::string SimDisplay::ReportJson() const
{
    std::size_t logged = 0;
    for (const WireChunk& chunk : log_)
        logged += chunk.bytes.size();
    std::string out;
    // An estimate that spares regrowth: two digits a logged byte, 64 characters for the text
    // around each chunk and 1024 for the rest.
    out.reserve(1024 + 2 * logged + 64 * log_.size());

    const Counters& c = counters_;
    const std::pair<const char*, std::int64_t> counters[] = {
        {"linkOpens", c.linkOpens},         {"snapshotRequests", c.snapshotRequests},
        {"groupRequests", c.groupRequests}, {"framesSent", c.framesSent},
        {"logoRequests", c.logoRequests},   {"groupsReceived", c.groupsReceived},
        {"logosReceived", c.logosReceived}, {"kbCommands", c.kbCommands},
        {"noiseBytes", c.noiseBytes},
    };
    out += "{\n  \"counters\": {";
    bool first = true;
    for (const auto& [name, value] : counters) {
        // The comma goes before each entry but the first, since JSON allows none after the last.
        out += first ? "\n    \"" : ",\n    \"";
        out += name;
        out += "\": ";
        out += std::to_string(value);
        first = false;
    }
    out += "\n  },\n  \"lastKbFlagByte\": ";
    out += lastKbFlag_ ? std::to_string(*lastKbFlag_) : "null";
    out += ",\n  \"startupPicture\": ";
    out += startupPicture_.empty() ? "false" : "true";
    out += ",\n  \"wireBytesForgotten\": ";
    out += std::to_string(forgottenBytes_);
    out += ",\n  \"wire\": [";
    first = true;
    for (const WireChunk& chunk : log_) {
        out += first ? "\n    {\"direction\": \"" : ",\n    {\"direction\": \"";
        out += chunk.direction == Direction::ToDevice ? "toDevice" : "fromDevice";
        out += "\", \"baud\": ";
        out += std::to_string(chunk.baud);
        out += ", \"bytes\": \"";
        AppendHex(out, chunk.bytes);
        out += "\"}";
        first = false;
    }
    // If first is still true no chunk was written, and the array closes on the same line as an
    // empty one.
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace ravik::sim
