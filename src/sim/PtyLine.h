// SPDX-License-Identifier: Apache-2.0
#pragma once
// The device's end of a pseudo-terminal pair, for a simulated display served on a "serial
// device" (the emulator tool, tests). The slave side is what a client opens; we keep a
// descriptor of it open ourselves, so a client may close and reopen it while we keep serving.

#include <cstdint>
#include <optional>
#include <string>

namespace ravik::sim {

// The slave's line settings as the client set them (read on the master side).
struct LineSettings {
    std::uint32_t baud = 0;
    std::uint32_t inputFlags = 0;
    std::uint32_t outputFlags = 0;
    std::uint32_t controlFlags = 0;
    std::uint32_t localFlags = 0;
    bool operator==(const LineSettings&) const = default;
};

class PtyLine {
public:
    PtyLine() = default;
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // Creates the pair and puts the slave in raw mode (no echo, no line editing, 8 bits).
    bool Open(std::string& error);
    // Closes both ends: the slave's path disappears and opening it fails.
    void Close();
    // Keeps the pair but locks the slave, so opening its path fails while the path stays
    // taken (no other pseudo-terminal can be given the same name meanwhile).
    bool LockSlave();

    const std::string& SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    std::optional<LineSettings> Settings() const;
    // A client that opens the line with TIOCEXCL leaves that mark on the line even after it
    // closes, because our own slave descriptor keeps the line alive; a later open by a user
    // without CAP_SYS_ADMIN would then fail with EBUSY. TakeExclusiveClaim() reports whether
    // the mark is set and clears it, which is also how we notice that a client opened.
    bool TakeExclusiveClaim();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace ravik::sim
