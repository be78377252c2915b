// SPDX-License-Identifier: Apache-2.0
// The paced wire: each byte arrives a byte time after it was handed over and after the byte
// before it, never sooner; a run's last byte is handed on the moment it arrives.

#include "PacedWire.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using ravik::sim::PacedWire;
using namespace std::chrono_literals;
using Clock = PacedWire::Clock;

constexpr Clock::duration kByte = 1250ns;  // 10 bits at 8,000,000 baud
constexpr Clock::duration kBurst = 500us;
const Clock::time_point t0 = Clock::time_point{} + 1s;

PacedWire Wire()
{
    PacedWire wire;
    wire.SetByteTime(kByte);
    return wire;
}

// A request byte read at t0 is there one byte time later, not at some wake of our own.
TEST(PacedWire, ARequestArrivesOneByteTimeAfterItWasHandedOver)
{
    PacedWire wire = Wire();
    wire.Enqueue(1, t0);
    EXPECT_EQ(wire.ArrivalOf(1), t0 + kByte);
    EXPECT_EQ(wire.ArrivedBy(t0 + kByte - 1ns), 0u);
    EXPECT_EQ(wire.ArrivedBy(t0 + kByte), 1u);
    EXPECT_EQ(wire.NextHandOver(t0, 1, kBurst), t0 + kByte);
}

// A block follows the one before it on a busy wire, and starts when it is handed over on an
// idle one: never at the end of an earlier block that left long ago.
TEST(PacedWire, ABlockStartsWhenHandedOverOrWhenTheWireIsFree)
{
    struct Case {
        const char* name;
        Clock::duration handedAfterFirstEnds;  // when the second block is handed over
        Clock::duration secondStartsAfterFirstEnds;
    };
    constexpr std::size_t kBlock = 10242;
    const Clock::time_point firstEnds = t0 + kByte * static_cast<long>(kBlock);
    for (const Case& c :
         {Case{"while the first is on the wire", -3ms, 0ms},
          Case{"just as the first ends", 0ms, 0ms}, Case{"long after the first ended", 7ms, 7ms}}) {
        SCOPED_TRACE(c.name);
        PacedWire wire = Wire();
        wire.Enqueue(kBlock, t0);
        const Clock::time_point handed = firstEnds + c.handedAfterFirstEnds;
        if (handed >= firstEnds) {
            wire.Leave(wire.ArrivedBy(handed));  // passed on in full before the second comes
            ASSERT_EQ(wire.Queued(), 0u);
        }
        wire.Enqueue(kBlock, handed);
        const Clock::time_point secondStarts = firstEnds + c.secondStartsAfterFirstEnds;
        const std::size_t firstLeft = wire.Queued() - kBlock;
        EXPECT_EQ(wire.ArrivalOf(firstLeft + 1), secondStarts + kByte);
        EXPECT_EQ(wire.ArrivalOf(firstLeft + kBlock),
                  secondStarts + kByte * static_cast<long>(kBlock));
        EXPECT_EQ(wire.ArrivedBy(secondStarts + kByte) - firstLeft, 1u);
    }
}

// Passed on in bursts at least kBurst apart, the run's last byte the moment it arrives.
TEST(PacedWire, BurstsAreSpacedButTheLastByteGoesOnTime)
{
    struct Case {
        const char* name;
        std::size_t queued;
        std::size_t run;  // bytes before the device stalls, or all
        Clock::duration now;
        Clock::duration expected;
    };
    for (const Case& c : {
             Case{"the first burst, a whole one later", 10242, 10242, 0us, kBurst},
             Case{"a burst in the middle", 10242, 10242, 4ms, 4ms + kBurst},
             Case{"the last burst, when the wire time ends", 10242, 10242, 12600us, kByte * 10242},
             Case{"a run cut short by a stall", 10242, 3000, 3500us, kByte * 3000},
             Case{"one byte: no burst to wait for", 1, 1, 0us, kByte},
         }) {
        SCOPED_TRACE(c.name);
        PacedWire wire = Wire();
        wire.Enqueue(c.queued, t0);
        const Clock::time_point now = t0 + c.now;
        wire.Leave(wire.ArrivedBy(now));
        EXPECT_EQ(wire.NextHandOver(now, c.run - (c.queued - wire.Queued()), kBurst),
                  t0 + c.expected);
    }
}

TEST(PacedWire, AStallHoldsTheRestBack)
{
    PacedWire wire = Wire();
    wire.Enqueue(100, t0);
    wire.Leave(40);  // the device stalls after 40 bytes, for 500 ms
    EXPECT_EQ(wire.StartOfNext(), t0 + kByte * 40);
    wire.HoldUntil(wire.StartOfNext() + 500ms);
    EXPECT_EQ(wire.ArrivedBy(t0 + 400ms), 0u);
    EXPECT_EQ(wire.ArrivalOf(1), t0 + kByte * 40 + 500ms + kByte);
    EXPECT_EQ(wire.ArrivalOf(60), t0 + kByte * 100 + 500ms);
}

TEST(PacedWire, UnpacedEverythingHasArrivedAtOnce)
{
    PacedWire wire;
    wire.Enqueue(614400, t0);
    EXPECT_FALSE(wire.Paced());
    EXPECT_EQ(wire.ArrivedBy(t0), 614400u);
    EXPECT_EQ(wire.NextHandOver(t0, 614400, kBurst), t0);
}

TEST(PacedWire, ANewLinkForgetsWhatWasQueued)
{
    PacedWire wire = Wire();
    wire.Enqueue(10242, t0);
    wire.Clear();
    EXPECT_EQ(wire.Queued(), 0u);
    wire.Enqueue(1, t0 + 1ms);
    EXPECT_EQ(wire.ArrivalOf(1), t0 + 1ms + kByte);
}

}  // namespace
