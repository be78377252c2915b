// SPDX-License-Identifier: Apache-2.0
#pragma once
// The simulated display: a model of the device's side of the link. It holds a 640 x 480
// screen of 16-bit pixel words and a stored start-up picture, runs the device's protocol on
// the bytes the host sends, records a wire log, counts requests, and follows a fault plan.
// It knows nothing of transports: the in-process backend and the pseudo-terminal emulator
// feed it bytes and carry its answers.

#include "OutputQueue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ravik::sim {

// What the device does wrong. Group numbers count from 0, packet numbers from 1; -1 / 0 mean
// "no such fault". The group faults (sum, short, pause) concern the groups the device sends in
// a snapshot; the go-ahead faults concern an upload; the answer faults and stopAfterGroup both.
struct FaultPlan {
    bool absent = false;                        // the device cannot be opened
    bool silent = false;                        // the device never answers
    bool closeFails = false;                    // closing the link reports a driver failure
    std::optional<std::uint8_t> firstAnswer;    // sent instead of '4' after a request
    std::optional<std::uint8_t> closingAnswer;  // sent instead of the closing '4'
    int badSumGroup = -1;                       // this group is sent with its sum off by one
    int shortGroup = -1;  // this group is sent without its last shortGroupMissing bytes
    int shortGroupMissing = 2;
    int pauseGroup = -1;         // this group stalls after pauseAfterBytes bytes for longer
    int pauseAfterBytes = 4000;  //   than any read time-out, then the rest follows
    int stopAfterGroup = -1;     // the device falls silent once this group is sent (59: no
                                 //   closing answer); in an upload, once it has been received
    int noGoAheadPacket = 0;     // the device falls silent instead of asking for this packet
    int wrongGoAheadPacket = 0;  // this packet is asked for with wrongGoAheadByte
    std::uint8_t wrongGoAheadByte = 0;
    std::size_t pendingBytes = 0;  // bytes already waiting for the host when the link opens
};

enum class Direction { ToDevice, FromDevice };

// Consecutive bytes in one direction at one baud rate.
struct WireChunk {
    Direction direction;
    std::uint32_t baud;
    std::vector<std::uint8_t> bytes;
};

// 64 bits: an emulator left running for weeks against a chatty host must not wrap.
struct Counters {
    std::int64_t linkOpens = 0;
    std::int64_t snapshotRequests = 0;  // 'w'
    std::int64_t groupRequests = 0;     // 'A'
    std::int64_t framesSent = 0;        // snapshots sent to the end, the closing answer included
    std::int64_t logoRequests = 0;      // 0x88
    std::int64_t groupsReceived = 0;    // upload groups whose sum was right
    std::int64_t logosReceived = 0;     // uploads stored as the start-up picture
    std::int64_t kbCommands = 0;        // 4B 62 xx at 2,400 baud
    std::int64_t noiseBytes = 0;        // bytes that meant nothing to the device
};

class SimDisplay {
public:
    SimDisplay();  // shows the built-in test pattern

    // Colour bars, grey and colour ramps, and a grid on a diagonal pattern: every word differs
    // from its byte-swapped self somewhere, so an exchange of the two bytes shows.
    static std::vector<std::uint16_t> TestPattern();

    // 640 * 480 words, row-major, sent as they are (bit 15 included). A vector of another
    // size is cut or padded with black to fit.
    void SetScreen(std::vector<std::uint16_t> words);
    const std::vector<std::uint16_t>& Screen() const { return screen_; }
    // Empty until an upload has been received. Words as received, bit 15 included.
    const std::vector<std::uint16_t>& StartupPicture() const { return startupPicture_; }
    std::optional<std::uint8_t> LastKbFlagByte() const { return lastKbFlag_; }

    FaultPlan& Faults() { return faults_; }
    const FaultPlan& Faults() const { return faults_; }

    // The host opened the link: the protocol starts afresh, and bytes of the
    // pendingBytes fault are queued for the host.
    void LinkOpened();
    // The host's side of the link threw away what it had not read yet (a chip reset). The
    // device itself goes on where it was; a chatty one (pendingBytes) fills the queue again.
    void HostDroppedOutput();
    // Bytes the host sent while the line ran at `baud`. The device answers the protocol only
    // at 8,000,000 baud and the three-byte command only at 2,400; other bytes are noise.
    void HostSends(std::span<const std::uint8_t> bytes, std::uint32_t baud);

    // The device's answers waiting to go out, with its stalls; the transport takes them.
    OutputQueue& Output() { return output_; }
    const OutputQueue& Output() const { return output_; }
    // The transport reports each answer byte when it actually leaves (for the wire log).
    void DeviceSent(std::span<const std::uint8_t> bytes, std::uint32_t baud);

    // The wire log holds the latest bytes each way, at least kWireLogBytes of them once that
    // many went over (and never more than half as much again): the whole of the last exchange
    // of either kind and the 2,400-baud command after it. Older bytes are forgotten, so a
    // display that serves for days stays the same size.
    static constexpr std::size_t kWireLogBytes = 640 * 1024;
    const std::vector<WireChunk>& WireLog() const { return log_; }
    // All bytes logged in one direction, optionally only those at one baud rate.
    std::vector<std::uint8_t> LoggedBytes(Direction direction,
                                          std::optional<std::uint32_t> baud = std::nullopt) const;
    // Bytes the log has forgotten to stay within its bound.
    std::int64_t ForgottenWireBytes() const { return forgottenBytes_; }
    // Forgets the wire log (the counters stay).
    void ClearWireLog();
    const Counters& Count() const { return counters_; }
    // The counters and the wire log as one JSON document:
    //   { "counters": { "linkOpens": N, ... every field of Counters ... },
    //     "lastKbFlagByte": N or null,
    //     "startupPicture": true when an upload has been stored,
    //     "wireBytesForgotten": N (older bytes no longer in "wire"),
    //     "wire": [ { "direction": "toDevice" or "fromDevice", "baud": N,
    //                 "bytes": "77..." (lower-case hex, two digits a byte) }, ... ] }
    std::string ReportJson() const;

    // Snapshots, uploads and 2,400-baud commands begun so far.
    std::int64_t ExchangesBegun() const;
    // The device takes part in at most `limit` exchanges (0: no limit); requests after the
    // last are noise, as if it had been switched off.
    void SetExchangeLimit(std::int64_t limit) { exchangeLimit_ = limit; }

private:
    enum class Stage {
        Idle,      // waiting for a request
        Snapshot,  // sending the screen: waiting for the next 'A'
        Upload,    // receiving a start-up picture: every byte is picture data
    };

    void Log(Direction direction, std::uint32_t baud, std::span<const std::uint8_t> bytes);
    void ForgetOldestBytes();
    bool ExchangeAllowed() const;
    void Answer(std::uint8_t byte);
    void QueuePendingBytes();

    void HandleProtocolByte(std::uint8_t byte);
    void HandleCommandByte(std::uint8_t byte);
    void DropPartialCommand();
    void StartSnapshot();
    void SendNextGroup();
    void QueueGroup(int g);
    void StartUpload();
    std::size_t TakeUploadBytes(std::span<const std::uint8_t> bytes);
    void FinishUploadGroup();
    void AskForPacket(int packet);

    std::vector<std::uint16_t> screen_;
    std::vector<std::uint16_t> startupPicture_;
    std::optional<std::uint8_t> lastKbFlag_;
    FaultPlan faults_;
    OutputQueue output_;
    std::vector<WireChunk> log_;
    std::size_t loggedBytes_ = 0;
    std::int64_t forgottenBytes_ = 0;
    Counters counters_;
    std::int64_t exchangeLimit_ = 0;

    Stage stage_ = Stage::Idle;
    int group_ = 0;           // the group sent or received next
    bool stopped_ = false;    // fell silent (stopAfterGroup, noGoAheadPacket) until reopened
    int commandMatched_ = 0;  // bytes of the three-byte command seen so far
    std::vector<std::uint8_t> groupBytes_;    // an upload group and its sum
    std::vector<std::uint8_t> outgoing_;      // a group on its way into the output
    std::size_t groupFill_ = 0;               // bytes of the upload group received so far
    bool uploadIntact_ = true;                // every upload group's sum was right
    std::vector<std::uint16_t> uploadWords_;  // the picture being received
};

}  // namespace ravik::sim
