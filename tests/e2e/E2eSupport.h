// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the end-to-end tests share: the programs under test, pictures, the emulator process and
// its JSON log.

#include "BitmapFile.h"
#include "ChildProcess.h"
#include "FileBytes.h"
#include "FrameFormat.h"
#include "Programs.h"
#include "ScratchDirectory.h"
#include "TestPatterns.h"
#include "WaitFor.h"

#include <QJsonObject>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ravik::e2e {

using test::ChildProcess;
using test::DevicePicture;
using test::DirectoryEntries;
using test::DisplayProgram;
using test::EmulatorProgram;
using test::FindProgram;
using test::ProcessOptions;
using test::ProcessResult;
using test::ReadBytes;
using test::RunProcess;
using test::ScratchDirectory;
using test::WaitFor;

void WriteBitmap(const std::filesystem::path& path, int width, int height,
                 const std::vector<Colour>& pixels);
std::optional<DecodedBitmap> ReadBitmap(const std::filesystem::path& path);

// ravik-display-sim running on its own pseudo-terminal.
class Emulator {
public:
    // `environment` is added to ours, as ProcessOptions has it.
    explicit Emulator(const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& environment = {});
    // The pseudo-terminal's path; empty when the emulator did not start.
    const std::string& Device() const { return device_; }
    // Ends it (SIGTERM), which also writes its log one last time; returns its exit code.
    int Stop() { return process_.Stop(); }
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout)
    {
        return process_.Wait(timeout);
    }
    // What it has written (answers to its clients, its files) and read (the clients' bytes,
    // its --screen file) so far, as the kernel counts them: how far a transfer has come.
    std::int64_t BytesWritten() const { return process_.BytesWritten(); }
    std::int64_t BytesRead() const { return process_.BytesRead(); }

private:
    ChildProcess process_;
    std::string device_;
};

// The emulator's --log file.
struct WireReport {
    QJsonObject counters;
    // Bytes logged in one direction ("toDevice" / "fromDevice"), at one baud rate or any.
    std::vector<std::uint8_t> Bytes(const std::string& direction,
                                    std::optional<int> baud = std::nullopt) const;
    QJsonObject document;
};
std::optional<WireReport> ReadWireReport(const std::filesystem::path& path);

// The pseudo-terminal's line settings as anyone opening it sees them: its flags and speeds.
struct LineState {
    unsigned iflag = 0, oflag = 0, cflag = 0, lflag = 0, ispeed = 0, ospeed = 0;
    bool operator==(const LineState&) const = default;
};
std::optional<LineState> LineSettings(const std::string& path);

// Runs ravik-display with `args`.
ProcessResult RunDisplay(const std::vector<std::string>& args, ProcessOptions options = {});

}  // namespace ravik::e2e
