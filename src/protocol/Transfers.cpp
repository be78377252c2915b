// SPDX-License-Identifier: Apache-2.0
#include "Transfers.h"

#include "Translate.h"

#include <array>
#include <string>

namespace ravik {
namespace {

using GroupBuffer = std::array<std::uint8_t, kGroupBytes>;
using WordRow = std::array<std::uint16_t, kScreenWidth>;

// The line in the user's language; a number goes into its translated pattern.
void Report(MessageList* messages, const TrText& line)
{
    if (messages)
        messages->Append(Tr(line));
}

void Report(MessageList* messages, const TrText& pattern, int number)
{
    if (messages)
        messages->Append(Fill(Tr(pattern), {std::to_string(number)}));
}

void SetProgress(ProgressIndicator* progress, int position)
{
    if (progress)
        progress->SetPosition(position);
}

void SendByte(TSerialPort& port, std::uint8_t byte)
{
    port.Write(&byte, 1);
}

// The byte read, or -1 when the read left an error.
int ReadAnswer(TSerialPort& port)
{
    std::uint8_t byte = 0;
    port.Read(&byte, 1);
    return port.LastError() == 0 ? byte : -1;
}

// Reads one answer byte and checks that it is '4'. On failure appends `missing` (nothing
// arrived) or `wrong` followed by the byte's value, and returns false.
bool ExpectAnswerOk(TSerialPort& port, MessageList* messages, const TrText& missing,
                    const TrText& wrong)
{
    const int answer = ReadAnswer(port);
    if (answer < 0) {
        Report(messages, missing);
        return false;
    }
    if (answer != kAnswerOk) {
        Report(messages, wrong, answer);
        return false;
    }
    return true;
}

int FirstRowOf(int group)
{
    return group * kRowsPerGroup;
}

void DrawGroup(PixelSurface& surface, int group, const GroupBuffer& words)
{
    WordRow row;
    for (int r = 0; r < kRowsPerGroup; ++r) {
        const std::size_t first = static_cast<std::size_t>(r) * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x)
            row[x] = WordAt(words, first + x) & kPixelBits;
        surface.WriteRow(FirstRowOf(group) + r, row);
    }
}

// Fills `words` with the group's pixels as the device takes them and returns their sum.
std::uint16_t EncodeGroup(const PixelSurface& surface, int group, GroupBuffer& words)
{
    WordRow row;
    std::uint16_t sum = 0;
    for (int r = 0; r < kRowsPerGroup; ++r) {
        surface.ReadRow(FirstRowOf(group) + r, row);
        const std::size_t first = static_cast<std::size_t>(r) * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) {
            const std::uint16_t word = row[x] & kPixelBits;
            PutWord(words, first + x, word);
            sum = static_cast<std::uint16_t>(sum + word);
        }
    }
    return sum;
}

}  // namespace

bool ReceiveImage(TSerialPort& port, PixelSurface& surface, MessageList* messages,
                  ProgressIndicator* progress)
{
    SendByte(port, kSnapshotRequest);
    if (!ExpectAnswerOk(port, messages, TrNoop("Transfers", "ReceiveImage: Нет первого ответа"),
                        TrNoop("Transfers", "ReceiveImage: Неверный первый ответ: %1")))
        return false;

    // One buffer for every group: a short read keeps the older tail. A group is drawn before
    // the next block is read into it; the block itself waits in the link meanwhile.
    GroupBuffer words{};
    SendByte(port, kGroupRequest);
    for (int g = 0; g < kGroupCount; ++g) {
        const bool wholeBlock = port.Read(words.data(), kGroupBytes) == kGroupBytes;
        std::array<std::uint8_t, kSumBytes> sum{};
        port.Read(sum.data(), kSumBytes);
        if (port.LastError() != 0) {
            Report(messages,
                   TrNoop("Transfers", "ReceiveImage: Ошибка приема данных в группе строк: %1"), g);
            return false;
        }
        // A short block is never summed: the buffer's tail is still the previous group's, and
        // a stale tail can match the sum by chance. It fails as a wrong sum does.
        if (!wholeBlock || GroupSum(words) != WordAt(sum, 0)) {
            Report(messages,
                   TrNoop("Transfers", "ReceiveImage: Ошибка контрольной суммы в группе строк: %1"),
                   g);
            return false;
        }
        // The next block is asked for at once, so the device sends it while this one is drawn.
        if (g + 1 < kGroupCount)
            SendByte(port, kGroupRequest);
        DrawGroup(surface, g, words);
        SetProgress(progress, ProgressAfterGroup(g));
    }

    return ExpectAnswerOk(port, messages, TrNoop("Transfers", "ReceiveImage: Нет второго ответа"),
                          TrNoop("Transfers", "ReceiveImage: Неверный второй ответ: %1"));
}

bool SaveLogo(TSerialPort& port, const PixelSurface& surface, MessageList* messages,
              ProgressIndicator* progress)
{
    SendByte(port, kLogoRequest);
    if (!ExpectAnswerOk(port, messages, TrNoop("Transfers", "SaveLogo: Нет первого ответа"),
                        TrNoop("Transfers", "SaveLogo: Неверный первый ответ: %1")))
        return false;

    GroupBuffer words{};
    for (int g = 0; g < kGroupCount; ++g) {
        const int goAhead = ReadAnswer(port);
        if (goAhead < 0) {
            Report(messages,
                   TrNoop("Transfers", "SaveLogo: Ошибка приема байта подтверждения пакета №: %1"),
                   g + 1);
            SetProgress(progress, 0);
            return false;
        }
        if (goAhead != kGoAhead) {
            Report(messages,
                   TrNoop("Transfers", "SaveLogo: Неверный байт подтверждения пакета: %1"),
                   goAhead);
            SetProgress(progress, 0);
            return false;
        }
        std::array<std::uint8_t, kSumBytes> sum{};
        PutWord(sum, 0, EncodeGroup(surface, g, words));
        port.Write(words.data(), kGroupBytes);
        port.Write(sum.data(), kSumBytes);
        SetProgress(progress, ProgressAfterGroup(g));
    }
    SetProgress(progress, 0);

    return ExpectAnswerOk(port, messages, TrNoop("Transfers", "SaveLogo: Нет второго ответа"),
                          TrNoop("Transfers", "SaveLogo: Неверный второй ответ: %1"));
}

}  // namespace ravik
