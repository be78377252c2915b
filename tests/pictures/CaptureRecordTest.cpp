// SPDX-License-Identifier: Apache-2.0
#include "CaptureRecord.h"

#include "TestPatterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace ravik;
using namespace ravik::test;

// A frame's checksum worked out as its rows are drawn is the one of the whole frame, but only
// when each row came once and in turn; any other order leaves it to the frame.
TEST(FrameSha256InRows, GivesTheFrameChecksumOnlyForRowsDrawnInTurn)
{
    Frame frame;
    const std::vector<std::uint16_t> screen = RandomScreen(5);
    std::ranges::copy(screen, frame.Words().begin());

    struct Case {
        const char* name;
        std::function<void(FrameSha256InRows&)> draw;
        bool summed;
    };
    const auto rows = [&frame](FrameSha256InRows& sum, int from, int to) {
        for (int y = from; y < to; ++y)
            sum.AddRow(y, frame.Row(y));
    };
    const Case cases[] = {
        {"every row in turn", [&](auto& sum) { rows(sum, 0, kScreenHeight); }, true},
        {"the last row missing", [&](auto& sum) { rows(sum, 0, kScreenHeight - 1); }, false},
        {"a row drawn twice",
         [&](auto& sum) {
             rows(sum, 0, 100);
             rows(sum, 99, kScreenHeight);
         },
         false},
        {"a row skipped, then every row",
         [&](auto& sum) {
             rows(sum, 1, 2);
             rows(sum, 0, kScreenHeight);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameSha256InRows sum;
        c.draw(sum);
        if (c.summed)
            EXPECT_EQ(sum.Sum(kScreenHeight), FrameSha256(frame));
        else
            EXPECT_EQ(sum.Sum(kScreenHeight), std::nullopt);
    }
}
