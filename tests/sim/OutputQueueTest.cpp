// SPDX-License-Identifier: Apache-2.0
// The display's output queue: bytes go out in runs that end at the stalls, and the stalls stay
// where they were queued however the bytes are taken and the buffer is compacted.

#include "OutputQueue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using ravik::sim::OutputQueue;

namespace {

std::vector<std::uint8_t> Counting(std::size_t n, std::uint8_t from = 0)
{
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), from);
    return bytes;
}

// Reads the queue out the way a transport does, `chunk` bytes at most a call, up to each stall
// and then past it; `stalls` gets where in `got` the stalls fell.
void ReadAll(OutputQueue& queue, std::vector<std::uint8_t>& got, std::vector<std::size_t>& stalls,
             std::size_t chunk)
{
    while (!queue.Empty()) {
        if (queue.StallsNow()) {
            stalls.push_back(got.size());
            queue.ClearStall();
        }
        const std::size_t n = std::min(chunk, queue.PendingBytes().size());
        const std::size_t at = got.size();
        got.resize(at + n);
        queue.Take(got.data() + at, n);
    }
}

}  // namespace

TEST(OutputQueue, RunsEndAtTheStalls)
{
    OutputQueue queue;
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.NextStallAt(), OutputQueue::kNoStall);
    queue.QueueBytes(Counting(3));
    queue.QueueStall();
    queue.QueueStall();  // one stall, however often it is asked for
    queue.QueueByte(3);
    EXPECT_EQ(queue.Size(), 4u);
    EXPECT_EQ(queue.NextStallAt(), 3u);
    EXPECT_EQ(queue.PendingBytes().size(), 3u);
    EXPECT_FALSE(queue.StallsNow());

    queue.ClearStall();  // no stall at the front: nothing changes
    EXPECT_EQ(queue.NextStallAt(), 3u);
    queue.Consume(3);
    EXPECT_TRUE(queue.StallsNow());
    EXPECT_TRUE(queue.PendingBytes().empty());
    queue.ClearStall();
    EXPECT_FALSE(queue.StallsNow());
    ASSERT_EQ(queue.PendingBytes().size(), 1u);
    EXPECT_EQ(queue.PendingBytes()[0], 3);
}

TEST(OutputQueue, TakingPastAStallDropsIt)
{
    OutputQueue queue;
    queue.QueueBytes(Counting(2));
    queue.QueueStall();
    queue.QueueBytes(Counting(2, 2));
    queue.QueueStall();
    queue.QueueBytes(Counting(2, 4));
    std::uint8_t out[3] = {};
    queue.Take(out, 3);  // through the first stall
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(queue.NextStallAt(), 1u);
    EXPECT_EQ(queue.AllBytes().size(), 3u);

    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.NextStallAt(), OutputQueue::kNoStall);
}

TEST(OutputQueue, StallsKeepTheirPlaceThroughCompaction)
{
    // Several frames' worth queued while reading goes on, in odd chunks, so that the buffer is
    // compacted often and now and then drained to nothing.
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{4093}, std::size_t{65536}, std::size_t{700000}}) {
        OutputQueue queue;
        std::vector<std::uint8_t> sent;
        std::vector<std::size_t> sentStalls;
        std::vector<std::uint8_t> got;
        std::vector<std::size_t> stalls;
        for (int round = 0; round < 12; ++round) {
            const std::vector<std::uint8_t> block =
                Counting(30011, static_cast<std::uint8_t>(round));
            queue.QueueBytes(std::span(block).first(1000 + round));
            queue.QueueStall();
            sentStalls.push_back(sent.size() + 1000 + round);
            queue.QueueBytes(std::span(block).subspan(1000 + round));
            sent.insert(sent.end(), block.begin(), block.end());
            if (round % 3 == 2)
                ReadAll(queue, got, stalls, chunk);
        }
        EXPECT_EQ(got, sent) << chunk;
        EXPECT_EQ(stalls, sentStalls) << chunk;
    }

    OutputQueue queue;
    const std::vector<std::uint8_t> sent = Counting(200000);
    queue.QueueBytes(sent);
    queue.Consume(150000);  // most of the buffer has gone out: it is compacted
    queue.QueueStall();
    queue.QueueBytes(Counting(10, 7));
    std::vector<std::uint8_t> rest;
    std::vector<std::size_t> stalls;
    ReadAll(queue, rest, stalls, 999);
    ASSERT_EQ(rest.size(), 50010u);
    EXPECT_EQ(rest.front(), sent[150000]);
    EXPECT_EQ(rest[50000], 7);
    EXPECT_EQ(stalls, (std::vector<std::size_t>{50000}));
}

TEST(OutputQueue, AStallQueuedLastWaitsForTheNextByte)
{
    OutputQueue queue;
    queue.QueueByte(1);
    queue.QueueStall();
    std::uint8_t out = 0;
    queue.Take(&out, 1);  // drained: the buffer starts afresh, the stall stays
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.StallsNow());
    queue.QueueByte(2);
    EXPECT_TRUE(queue.StallsNow());
}
