// SPDX-License-Identifier: Apache-2.0
#pragma once
// The device-answer fuzz target's input language and its model of the two exchanges.
//
// Input: one flag byte (bit 0: upload instead of snapshot, bit 1: no message list, bit 2: no
// progress indicator), then operations, one byte each plus arguments:
//   op % 8 == 0  literal: a length byte n, then n + 1 bytes sent as they are
//             1  stall: the device pauses before its next byte (the read in progress ends short)
//             2  group: a seed byte; 10240 bytes drawn from the seed and their right sum
//             3  bad group: a seed byte and a delta byte; the sum is off by delta (0 counts as 1)
//             4  short group: a seed byte and a 16-bit count m; the group without its last
//                m % 10241 data bytes, then the sum of the whole group
//             5  the answer '4'
//             6  the go-ahead 'G'
//             7  repeat: a count byte r; the previous operation again r + 1 times
// A missing argument byte reads as 0. The answers stop growing at a little more than a frame.

#include "Frame.h"
#include "FrameFormat.h"
#include "SimDisplay.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ravik::fuzz {

struct DeviceScript {
    bool upload = false;
    bool withList = true;
    bool withProgress = true;
    sim::OutputQueue answers;  // what the device says, with its stalls
};

DeviceScript DecodeDeviceScript(std::span<const std::uint8_t> input);

// What the host must end with after reading `answers` as the exchange prescribes.
struct ExpectedExchange {
    bool result = false;
    std::string line;           // the one message line of a failure
    int lastProgress = -1;      // the indicator's last position; -1 when never set
    int groupsDone = 0;         // snapshot: groups drawn; upload: groups sent
    std::vector<Colour> drawn;  // snapshot: the picture as drawn, rows of groupsDone groups
};

ExpectedExchange ModelReceiveImage(sim::OutputQueue answers);
ExpectedExchange ModelSaveLogo(sim::OutputQueue answers);

// The picture an upload sends: different in every group, with pixels outside a smaller
// picture on the right and at the bottom.
Frame UploadPicture();

}  // namespace ravik::fuzz
