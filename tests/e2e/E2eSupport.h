#pragma once
// What the end-to-end tests share: the programs under test, pictures, the emulator process and
// its JSON log.

#include "BitmapFile.h"
#include "FrameFormat.h"
#include "Processes.h"

#include <QJsonObject>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ravik::e2e {

std::string DisplayProgram();   // the built ravik-display
std::string EmulatorProgram();  // the built ravik-display-sim

// A 640 x 480 picture whose every colour survives the device's 15-bit pixel format exactly, so
// a picture that went through the device compares equal pixel for pixel.
std::vector<Colour> DevicePicture(int seed);
void WriteBitmap(const std::filesystem::path& path, int width, int height,
                 const std::vector<Colour>& pixels);
std::optional<DecodedBitmap> ReadBitmap(const std::filesystem::path& path);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// ravik-display-sim running on its own pseudo-terminal.
class Emulator {
public:
    explicit Emulator(const std::vector<std::string>& args);
    // The pseudo-terminal's path; empty when the emulator did not start.
    const std::string& Device() const { return device_; }
    // Ends it (SIGTERM), which also writes its log one last time; returns its exit code.
    int Stop() { return process_.Stop(); }
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout)
    {
        return process_.WaitForExit(timeout);
    }

private:
    BackgroundProcess process_;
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

// Runs ravik-display with `args`.
ProcessResult RunDisplay(const std::vector<std::string>& args, ProcessOptions options = {});

}  // namespace ravik::e2e
