// SPDX-License-Identifier: Apache-2.0
#pragma once
// Serves a SimDisplay on a pseudo-terminal: carries the client's bytes to the device model at
// the baud rate the client set, and the model's answers back, optionally at the wire's real
// speed.

#include "EmulatorOptions.h"
#include "PacedWire.h"
#include "PtyLine.h"
#include "ReportWriter.h"
#include "SimDisplay.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace ravik::sim {

class Emulator {
public:
    // `line` is open; its settings now are the ones before any client.
    Emulator(SimDisplay& display, PtyLine& line, const EmulatorOptions& options);

    // Serves until `stopRequested` turns non-zero (a signal handler sets it; the signals must
    // be blocked outside this call) or --exit-after is reached. Returns the exit code.
    int Serve(const volatile std::sig_atomic_t& stopRequested);

    // Hands the JSON report as it stands now to the writer (no-op without --log); it is on
    // disk soon, and at the latest once the emulator is destroyed.
    void WriteLog();

private:
    using Clock = std::chrono::steady_clock;

    void NoticeLinkOpen();
    bool TakesHostBytes() const;
    void ReadFromHost();
    void DeliverToDevice(Clock::time_point now);
    void HandToDevice(std::span<const std::uint8_t> bytes, Clock::time_point arrived);
    void KeepOutputWireInStep(Clock::time_point now);
    void SendToHost(Clock::time_point now);
    void SaveNewStartupPicture();
    void ChangeScreenAfterFrame();
    void AfterQuietPeriod(Clock::time_point now);
    Clock::time_point NextWake(Clock::time_point now) const;
    Clock::duration ByteTime() const;
    bool AllExchangesServed() const;

    SimDisplay& display_;
    PtyLine& line_;
    const EmulatorOptions& options_;

    std::uint32_t baud_ = 0;

    std::deque<std::uint8_t> fromHost_;  // read from the line, not yet arrived (paced)
    PacedWire toDevice_;                 // when each byte of fromHost_ arrives
    PacedWire toHost_;                   // when each byte of the display's output arrives
    bool hostFull_ = false;              // the line took less than we wrote: wait until it takes
    std::optional<Clock::time_point> stallUntil_;

    Clock::time_point lastActivity_{};
    bool reportDue_ = false;
    int logosSaved_ = 0;
    int framesSeen_ = 0;  // frames sent, as far as ChangeScreenAfterFrame has looked
    bool done_ = false;
    std::vector<std::uint8_t> scratch_;
    ReportWriter files_;  // the log and the start-up pictures, off the serving thread
};

}  // namespace ravik::sim
