// SPDX-License-Identifier: Apache-2.0
#pragma once
// A simulated display served on a pseudo-terminal by a thread of the test, with faults the
// emulator does not have: a device that floods the line with bytes at the wire's speed, one
// that never stops sending (as fast as the line takes bytes), a device whose line runs at
// another baud rate, so the host's UART sees its answers garbled, and one that goes away once
// it has answered an upload, before the host can write the closing command. Switching the
// fault off leaves a device that answers as it should (except after it went away).

#include "PtyLine.h"
#include "SimDisplay.h"

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ravik::reliability {

enum class LineFault { None, Flood, Torrent, WrongBaud, GoneAfterUpload };

inline constexpr std::uint8_t kFloodByte = 0x55;
inline constexpr std::uint32_t kWrongDeviceBaud = 115'200;

// What a UART at `hostBaud` receives when a device at `deviceBaud` sends `byte` (start bit,
// eight data bits, stop bit, then an idle line): a frame whose stop bit reads low is a
// framing error, which the kernel's tty hands on as a 0 byte.
std::vector<std::uint8_t> ReceivedAtWrongBaud(std::uint8_t byte, std::uint32_t deviceBaud,
                                              std::uint32_t hostBaud);

class PtyDevice {
public:
    PtyDevice();
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    const std::string& Path() const { return line_.SlavePath(); }
    // Returns once the device works under `fault`: a whole turn of its loop has run with it
    // (false when the device has stopped serving). Nothing of the old fault follows after.
    bool SetFault(LineFault fault);
    // Flood and Torrent: waits until the line holds all it can take, as a device that has been
    // sending for a while leaves it.
    bool WaitUntilLineFull();

private:
    void Serve();
    void SendAnswers(std::vector<std::uint8_t>& pending, LineFault fault);
    void StopTakingBytesAfterUpload(LineFault fault);
    void NoteWhetherItFit(ssize_t written, std::size_t size);
    bool GoneAway();

    sim::PtyLine line_;
    std::atomic<LineFault> fault_{LineFault::None};
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> turns_{0};  // turns of the loop run to their end
    std::atomic<bool> lineFull_{false};    // a write since the last SetFault did not fit
    sim::SimDisplay display_;
    std::optional<std::chrono::steady_clock::time_point> goneAt_;  // GoneAfterUpload
    std::thread thread_;
};

}  // namespace ravik::reliability
