// SPDX-License-Identifier: Apache-2.0
// The receive queue between the usb reader thread and the program's reads.

#include "UsbReadBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

using namespace ravik;
using namespace std::chrono_literals;

namespace {

using Clock = UsbReadBuffer::Clock;

// The values wrap after 255, so in a run of 300 from 0 the byte at 256 is 0 again and the last is
// 43.
std::vector<std::uint8_t> Counting(std::size_t size, std::uint8_t first = 0)
{
    std::vector<std::uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(UsbReadBufferTest, TakesQueuedBytesInOrderAcrossAppends)
{
    UsbReadBuffer buffer;
    const auto bytes = Counting(300);
    buffer.Append(bytes.data(), 100);
    buffer.Append(bytes.data() + 100, 200);
    EXPECT_EQ(buffer.Size(), 300u);

    std::vector<std::uint8_t> taken(300);
    // The deadline has already come, which does no harm because 300 bytes are queued and 150 are
    // asked for.
    auto result = buffer.WaitAndTake(taken.data(), 150, Clock::now());
    EXPECT_EQ(result.taken, 150u);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(buffer.Size(), 150u);
    // Without a deadline this would wait for missing bytes; exactly 150 are left, so it returns at
    // once.
    result = buffer.WaitAndTake(taken.data() + 150, 150, std::nullopt);
    EXPECT_EQ(result.taken, 150u);
    EXPECT_EQ(taken, bytes);
    EXPECT_EQ(buffer.Size(), 0u);
}

TEST(UsbReadBufferTest, ShortOfBytesItWaitsForTheDeadlineAndTakesWhatCame)
{
    UsbReadBuffer buffer;
    const auto bytes = Counting(40);
    buffer.Append(bytes.data(), bytes.size());

    std::vector<std::uint8_t> taken(100);
    const auto start = Clock::now();
    // The deadline is counted from the same start as the elapsed time, so a wait that ends early
    // shows up as less than 100 ms.
    const auto result = buffer.WaitAndTake(taken.data(), 100, start + 100ms);
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(result.taken, 40u);
    EXPECT_FALSE(result.failed) << "a time-out is not a failure";
    EXPECT_GE(elapsed, 100ms);
    EXPECT_LT(elapsed, 30s);  // it ends at its deadline, not when more bytes come
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), taken.begin()));
}

TEST(UsbReadBufferTest, WakesAsSoonAsEverythingArrived)
{
    UsbReadBuffer buffer;
    const auto bytes = Counting(64);
    // Four appends of 16 bytes, 5 ms apart, so the wait is woken several times while still short
    // and may return only at the 64th byte.
    std::thread reader([&] {
        for (std::size_t i = 0; i < bytes.size(); i += 16) {
            std::this_thread::sleep_for(5ms);
            buffer.Append(bytes.data() + i, 16);
        }
    });
    std::vector<std::uint8_t> taken(64);
    const auto start = Clock::now();
    const auto result = buffer.WaitAndTake(taken.data(), 64, start + 1h);
    const auto elapsed = Clock::now() - start;
    reader.join();
    EXPECT_EQ(result.taken, 64u);
    EXPECT_EQ(taken, bytes);
    EXPECT_LT(elapsed, 1min);  // long before its deadline
}

TEST(UsbReadBufferTest, ReaderFailureEndsAWaitWithoutTimeOut)
{
    UsbReadBuffer buffer;
    const auto bytes = Counting(10);
    buffer.Append(bytes.data(), bytes.size());
    std::thread reader([&] {
        std::this_thread::sleep_for(20ms);
        buffer.MarkFailed();
    });
    std::vector<std::uint8_t> taken(100);
    // 10 of 100 bytes are queued and there is no deadline, so only MarkFailed can end this wait.
    // The bytes already queued are still handed over with the failure.
    const auto result = buffer.WaitAndTake(taken.data(), 100, std::nullopt);
    reader.join();
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.taken, 10u);
    EXPECT_TRUE(buffer.Failed());

    // Afterwards every read fails at once, unless it asks for nothing.
    EXPECT_TRUE(buffer.WaitAndTake(taken.data(), 1, std::nullopt).failed);
    EXPECT_FALSE(buffer.WaitAndTake(taken.data(), 0, std::nullopt).failed);
}

TEST(UsbReadBufferTest, BytesThatArrivedBeforeAFailureStillSatisfyARead)
{
    UsbReadBuffer buffer;
    const auto bytes = Counting(10);
    buffer.Append(bytes.data(), bytes.size());
    buffer.MarkFailed();
    std::vector<std::uint8_t> taken(10);
    // The failure is already marked, but the 10 queued bytes cover the whole request, so it counts
    // as a success. Only a read left short reports the failure.
    const auto result = buffer.WaitAndTake(taken.data(), 10, std::nullopt);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(taken, bytes);
}

TEST(UsbReadBufferTest, ResetDropsBytesAndForgetsAFailure)
{
    UsbReadBuffer buffer;
    const auto bytes = Counting(10);
    buffer.Append(bytes.data(), bytes.size());
    buffer.MarkFailed();
    buffer.Reset();
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_FALSE(buffer.Failed());

    // Bytes 5 to 9 are appended rather than 0 to 4, so anything left over from before the reset
    // would show in the comparison.
    buffer.Append(bytes.data() + 5, 5);
    std::vector<std::uint8_t> taken(5);
    EXPECT_EQ(buffer.WaitAndTake(taken.data(), 5, Clock::now()).taken, 5u);
    EXPECT_EQ(taken, std::vector<std::uint8_t>(bytes.begin() + 5, bytes.end()));
}

TEST(UsbReadBufferTest, ConcurrentReaderAndTakerKeepEveryByteInOrder)
{
    // Uneven append and take sizes drive the buffer through every compaction case.
    UsbReadBuffer buffer;
    std::vector<std::uint8_t> stream(1 << 20);
    std::uint32_t state = 1;
    // A fixed start value gives the same stream on every run. The top byte is used because the low
    // bits of such a generator repeat after short periods.
    for (auto& byte : stream) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    std::thread reader([&] {
        std::size_t sent = 0;
        // Chunk sizes run 1, 8, 57, 400, 2801 and then wrap by the modulus, staying between 1 and
        // 16,381; the last one is cut to what is left of the stream.
        for (std::size_t chunk = 1; sent < stream.size(); chunk = chunk * 7 % 16381 + 1) {
            const std::size_t n = std::min(chunk, stream.size() - sent);
            buffer.Append(stream.data() + sent, n);
            sent += n;
        }
    });
    std::vector<std::uint8_t> taken(stream.size());
    std::size_t got = 0;
    // Take sizes run 3, 16, 81, 406 and so on, with another modulus than the appends, so the two
    // sides keep falling out of step. Each take is capped at the bytes still to come, as asking
    // for more could only end in a time-out.
    for (std::uint32_t want = 3; got < stream.size(); want = want * 5 % 12289 + 1) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(want, stream.size() - got));
        // The deadline turns lost bytes into a short count instead of a test that hangs.
        const auto result = buffer.WaitAndTake(taken.data() + got, n, Clock::now() + 10s);
        ASSERT_EQ(result.taken, n);
        got += n;
    }
    reader.join();
    EXPECT_EQ(taken, stream);
    EXPECT_EQ(buffer.Size(), 0u);
}

}  // namespace
