// SPDX-License-Identifier: Apache-2.0
#include "DeviceScript.h"

#include <algorithm>

namespace ravik::fuzz {
namespace {

// Turns a fuzz input into the bytes and stalls a device would send, then works out from that same
// queue how a transfer must end. InputReader feeds ReadOperation, whose Operation goes through
// Play to ScriptWriter, which alone appends to the queue and holds it to the limit. A model then
// consumes its own copy of the queue through ModelLink, read by read in protocol order, and stops
// at the first short read or wrong byte. DeviceSum serves both halves, so a change there moves the
// scripted sums and the model's verdict together.
constexpr std::size_t kGroupWithSum = kGroupBytes + kSumBytes;
// A little more than a whole frame, so that every exchange can run to its end and beyond.
constexpr std::size_t kAnswerLimit = (kGroupCount + 4) * kGroupWithSum;

class InputReader {
public:
    explicit InputReader(std::span<const std::uint8_t> input) : input_(input) {}
    bool AtEnd() const { return pos_ >= input_.size(); }
    std::uint8_t Byte() { return AtEnd() ? 0 : input_[pos_++]; }
    std::uint16_t Word()
    {
        // The low byte is taken in a statement of its own because the operands of | have no fixed
        // evaluation order. Bytes 02 01 give 0x0102, 258.
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | Byte() << 8);
    }

private:
    std::span<const std::uint8_t> input_;
    std::size_t pos_ = 0;
};

// Group data drawn from a seed: every byte value occurs, and two seeds differ everywhere.
std::vector<std::uint8_t> SeededGroup(std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(kGroupBytes);
    // The shifts below would stay at zero for ever from a zero state. No seed starts there: the
    // product's bits 16 to 23 are 0 or 1, the constant's are 0x37.
    std::uint32_t state = 0x9E3779B9u ^ (seed * 0x01000193u);
    for (std::uint8_t& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<std::uint8_t>(state >> 11);
    }
    return bytes;
}

// The sum as the device computes it: the little-endian words added modulo 65536.
std::uint16_t DeviceSum(std::span<const std::uint8_t> bytes)
{
    // Wrapping of the unsigned total does no harm, as only the low 16 bits are kept: words 0x0201
    // and 0xFFFF make 0x10200, so the sum is 0x0200.
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        sum += static_cast<unsigned>(bytes[i] | bytes[i + 1] << 8);
    return static_cast<std::uint16_t>(sum);
}

class ScriptWriter {
public:
    explicit ScriptWriter(sim::OutputQueue& answers) : answers_(answers) {}

    // The stall comes before the next byte that is put, if any.
    void Stall() { stallNext_ = true; }
    // As many of `bytes` as fit under the limit.
    void Put(std::span<const std::uint8_t> bytes)
    {
        // Full() is asked first so that the unsigned subtraction cannot wrap.
        const std::size_t room = Full() ? 0 : kAnswerLimit - answers_.Size();
        bytes = bytes.first(std::min(room, bytes.size()));
        // An empty put leaves a pending stall waiting for the next real byte. A stall with nothing
        // after it is therefore never queued, and several in a row count as one.
        if (bytes.empty())
            return;
        if (stallNext_)
            answers_.QueueStall();
        stallNext_ = false;
        answers_.QueueBytes(bytes);
    }
    void Put(std::uint8_t byte) { Put(std::span<const std::uint8_t>(&byte, 1)); }
    void PutGroup(std::uint8_t seed, int sumDelta, std::size_t missing)
    {
        const std::vector<std::uint8_t> group = SeededGroup(seed);
        Put(std::span<const std::uint8_t>(group).first(group.size() - missing));
        // Summed over the whole group even when its tail is withheld. With 2 bytes missing, the
        // host takes these sum bytes as the end of the data and looks for the sum in whatever
        // follows.
        const auto sum = static_cast<std::uint16_t>(DeviceSum(group) + sumDelta);
        Put(static_cast<std::uint8_t>(sum & 0xFF));
        Put(static_cast<std::uint8_t>(sum >> 8));
    }
    bool Full() const { return answers_.Size() >= kAnswerLimit; }

private:
    sim::OutputQueue& answers_;
    bool stallNext_ = false;
};

struct Operation {
    std::uint8_t code = 0;
    std::vector<std::uint8_t> literal;
    std::uint8_t seed = 0;
    int sumDelta = 0;
    std::size_t missing = 0;
};

Operation ReadOperation(InputReader& in, std::uint8_t code)
{
    Operation op;
    op.code = code;
    switch (code) {
    case 0: {
        // 1 to 256 bytes. Input that runs out shortens the literal instead of padding it with
        // zeros.
        const int n = in.Byte() + 1;
        for (int i = 0; i < n && !in.AtEnd(); ++i)
            op.literal.push_back(in.Byte());
        break;
    }
    case 2: op.seed = in.Byte(); break;
    case 3:
        op.seed = in.Byte();
        // A delta of 1 to 255 can never vanish modulo 65536, so the sum is sure to be wrong.
        op.sumDelta = std::max<int>(1, in.Byte());
        break;
    case 4:
        op.seed = in.Byte();
        // At most the whole group, which keeps the subtraction in PutGroup from wrapping; then
        // only the sum is sent.
        op.missing = in.Word() % (kGroupBytes + 1);
        break;
    default: break;
    }
    return op;
}

void Play(const Operation& op, ScriptWriter& out)
{
    switch (op.code) {
    case 0: out.Put(op.literal); break;
    case 1: out.Stall(); break;
    case 2: out.PutGroup(op.seed, 0, 0); break;
    case 3: out.PutGroup(op.seed, op.sumDelta, 0); break;
    case 4: out.PutGroup(op.seed, 0, op.missing); break;
    case 5: out.Put(kAnswerOk); break;
    case 6: out.Put(kGoAhead); break;
    default: break;
    }
}

// The host's reads as the sim backend serves them without real time-outs: a read takes what
// there is up to its count, and ends short at a stall, which is then over.
class ModelLink {
public:
    explicit ModelLink(sim::OutputQueue answers) : answers_(std::move(answers)) {}

    // False when fewer than `count` bytes came; those that came are in `buffer`.
    bool Read(std::uint8_t* buffer, std::size_t count)
    {
        // Pending bytes end at the next stall, so a read never reaches across one.
        const std::size_t got = std::min(count, answers_.PendingBytes().size());
        answers_.Take(buffer, got);
        // A read filled exactly up to a stall leaves it in place, and the next read gets nothing
        // and clears it.
        if (got < count && answers_.StallsNow())
            answers_.ClearStall();
        return got == count;
    }

private:
    sim::OutputQueue answers_;
};

// Works on a copy of the state so far, so groups and progress reached before the failure stay in
// the expectation.
ExpectedExchange Failure(ExpectedExchange e, std::string line)
{
    e.result = false;
    e.line = std::move(line);
    return e;
}

std::string Numbered(const char* text, int number)
{
    return std::string(text) + std::to_string(number);
}

Colour ExpectedColour(std::uint16_t word)
{
    // Repeats the top three bits below the five, so the range ends meet: 0 stays 0 and 31 becomes
    // 255. Bit 15 of the word plays no part; 0x1234 gives 0x218CA5.
    const auto widen = [](unsigned v) { return v << 3 | v >> 2; };
    return widen(word & 31u) | widen(word >> 5 & 31u) << 8 | widen(word >> 10 & 31u) << 16;
}

}  // namespace

DeviceScript DecodeDeviceScript(std::span<const std::uint8_t> input)
{
    InputReader in(input);
    DeviceScript script;
    const std::uint8_t flags = in.Byte();
    script.upload = flags & 1;
    script.withList = !(flags & 2);
    script.withProgress = !(flags & 4);

    ScriptWriter out(script.answers);
    Operation previous;
    previous.code = 1;  // a repeat before anything else repeats nothing that shows
    while (!in.AtEnd() && !out.Full()) {
        const std::uint8_t code = in.Byte() % 8;
        if (code == 7) {
            // `previous` is left alone here, so a second repeat in a row plays the same operation
            // again.
            const int times = in.Byte() + 1;
            for (int i = 0; i < times && !out.Full(); ++i)
                Play(previous, out);
            continue;
        }
        previous = ReadOperation(in, code);
        Play(previous, out);
    }
    return script;
}

ExpectedExchange ModelReceiveImage(sim::OutputQueue answers)
{
    ModelLink link(std::move(answers));
    ExpectedExchange e;
    e.drawn.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);

    std::uint8_t answer = 0;
    if (!link.Read(&answer, 1))
        return Failure(e, "ReceiveImage: Нет первого ответа");
    if (answer != kAnswerOk)
        return Failure(e, Numbered("ReceiveImage: Неверный первый ответ: ", answer));

    std::vector<std::uint8_t> group(kGroupBytes, 0);  // a short read keeps the older bytes
    for (int g = 0; g < kGroupCount; ++g) {
        const bool wholeBlock = link.Read(group.data(), group.size());
        std::uint8_t sum[kSumBytes] = {};
        // The sum is read even after a short block, and its own failure is reported first. A short
        // block with a readable sum counts as a checksum error.
        if (!link.Read(sum, kSumBytes))
            return Failure(e, Numbered("ReceiveImage: Ошибка приема данных в группе строк: ", g));
        if (!wholeBlock || DeviceSum(group) != (sum[0] | sum[1] << 8))
            return Failure(e,
                           Numbered("ReceiveImage: Ошибка контрольной суммы в группе строк: ", g));
        for (int i = 0; i < kPixelsPerGroup; ++i) {
            const auto word = static_cast<std::uint16_t>(group[2 * i] | group[2 * i + 1] << 8);
            e.drawn[static_cast<std::size_t>(g) * kPixelsPerGroup + i] = ExpectedColour(word);
        }
        e.groupsDone = g + 1;
        // Set only once a group is accepted: a failure in the first group leaves -1, and a bad
        // second answer leaves 100.
        e.lastProgress = (g + 1) * 100 / kGroupCount;
    }

    if (!link.Read(&answer, 1))
        return Failure(e, "ReceiveImage: Нет второго ответа");
    if (answer != kAnswerOk)
        return Failure(e, Numbered("ReceiveImage: Неверный второй ответ: ", answer));
    e.result = true;
    return e;
}

ExpectedExchange ModelSaveLogo(sim::OutputQueue answers)
{
    ModelLink link(std::move(answers));
    ExpectedExchange e;

    std::uint8_t answer = 0;
    if (!link.Read(&answer, 1))
        return Failure(e, "SaveLogo: Нет первого ответа");
    if (answer != kAnswerOk)
        return Failure(e, Numbered("SaveLogo: Неверный первый ответ: ", answer));

    for (int g = 0; g < kGroupCount; ++g) {
        if (!link.Read(&answer, 1)) {
            // Past the first answer, every way out leaves the indicator at 0; a failure before
            // that leaves -1.
            e.lastProgress = 0;
            return Failure(e, Numbered("SaveLogo: Ошибка приема байта подтверждения пакета №: ",
                                       g + 1));
        }
        if (answer != kGoAhead) {
            e.lastProgress = 0;
            return Failure(e, Numbered("SaveLogo: Неверный байт подтверждения пакета: ", answer));
        }
        // Counted on the go-ahead, since that is what releases the group. Messages number groups
        // from 1 here, but from 0 in ModelReceiveImage.
        e.groupsDone = g + 1;
    }
    e.lastProgress = 0;

    if (!link.Read(&answer, 1))
        return Failure(e, "SaveLogo: Нет второго ответа");
    if (answer != kAnswerOk)
        return Failure(e, Numbered("SaveLogo: Неверный второй ответ: ", answer));
    e.result = true;
    return e;
}

Frame UploadPicture()
{
    // Three columns and five rows short of the screen, so the upload also has to fill in pixels
    // the picture lacks.
    Frame picture(kScreenWidth - 3, kScreenHeight - 5);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetPixel(x, y,
                             static_cast<Colour>((x * 2654435761u) ^ (y * 40503u)) & 0xFFFFFF);
    return picture;
}

}  // namespace ravik::fuzz
