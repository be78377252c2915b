// SPDX-License-Identifier: Apache-2.0
// A serial port on another machine, behind an RFC 2217 server such as ser2net, reached through
// gensio: telnet with the COM-PORT option over TCP. Data goes through gensio's synchronous
// calls, each with its own deadline; line settings are asked of the far end and confirmed by it.
// Every call comes from the one thread that runs the command.

#include "BaudRate.h"
#include "BrokenPipeHold.h"
#include "HostLookup.h"
#include "LinkBackend.h"
#include "LinkContext.h"
#include "PartingWords.h"
#include "Translate.h"

#include <gensio/gensio.h>
#include <gensio/gensio_os_funcs_public.h>
#include <gensio/gensio_unix.h>
#include <gensio/sergensio.h>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravik {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Connecting gives up after this long.
constexpr Clock::duration kConnectTimeout = 4s;
// How long the far end may take to confirm one line setting.
constexpr Clock::duration kSettingTimeout = 1s;
// The longest any one wait runs before it looks whether the port was asked to stop.
constexpr Clock::duration kStopLook = 20ms;
// How long closing may take; the connection is dropped after it either way.
constexpr Clock::duration kCloseTimeout = 1s;
// A write that was given no time-out of its own still ends after this long: a connection that
// takes no data for so long is as good as gone.
constexpr Clock::duration kWriteStallLimit = 5s;
// The most of ser2net's parting words that is kept as the reason.
constexpr std::size_t kSaidLimit = 200;
// What the far end may send while the line is being set up (the device's last words, ser2net's
// own); a peer that sends more without confirming the settings is not a serial port we can use.
constexpr std::size_t kSetUpDataLimit = 4096;
constexpr std::string_view kFlooded =
    "the far end keeps sending data and does not confirm the line settings";
// What one look at the connection takes into the receive queue at most.
constexpr std::size_t kQueueChunk = 65536;

gensio_time GensioTime(Clock::duration left)
{
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::max(left, Clock::duration::zero()))
                        .count();
    return gensio_time{ns / 1'000'000'000, static_cast<std::int32_t>(ns % 1'000'000'000)};
}

std::string ErrorText(int err)
{
    return gensio_err_to_str(err);
}

LinkFailureKind ConnectFailureKind(int err)
{
    switch (err) {
    case GE_CONNREFUSE: return LinkFailureKind::ConnectionRefused;
    case GE_TIMEDOUT:
    case GE_HOSTDOWN: return LinkFailureKind::TimedOut;
    case GE_NOTFOUND:
    case GE_UNKNOWN_NAME_ERROR:
    case GE_NAME_ERROR:
    case GE_NAME_SERVER_FAILURE:
    case GE_NAME_INVALID:
    case GE_NAME_NET_NOT_UP: return LinkFailureKind::NameUnknown;
    default: return LinkFailureKind::Other;
    }
}

// gensio sends without MSG_NOSIGNAL, so a write to a connection the far end dropped would raise
// SIGPIPE and end the program instead of failing the call: SIGPIPE is held back while gensio
// works on the socket.
using SigpipeHeld = BrokenPipeHold;

struct OsFuncsFree {
    void operator()(gensio_os_funcs* o) const { gensio_os_funcs_free(o); }
};
using OsFuncs = std::unique_ptr<gensio_os_funcs, OsFuncsFree>;

struct GensioFree {
    void operator()(gensio* io) const { gensio_free(io); }
};
using Gensio = std::unique_ptr<gensio, GensioFree>;

// Waits for gensio's completion callbacks while running its event loop.
class Waiter {
public:
    explicit Waiter(gensio_os_funcs* o) : o_(o), waiter_(gensio_os_funcs_alloc_waiter(o)) {}
    ~Waiter()
    {
        if (waiter_)
            gensio_os_funcs_free_waiter(o_, waiter_);
    }
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    bool Valid() const { return waiter_ != nullptr; }
    // False when `timeout` ran out first.
    bool Wait(Clock::duration timeout)
    {
        gensio_time left = GensioTime(timeout);
        return gensio_os_funcs_wait(o_, waiter_, 1, &left) == 0;
    }
    void Wake() { gensio_os_funcs_wake(o_, waiter_); }

private:
    gensio_os_funcs* o_;
    gensio_waiter* waiter_;
};

// The line codes of Ftd2xx.h as RFC 2217 has them.
std::optional<int> SerialStopBits(std::uint8_t code)
{
    switch (code) {
    case 0: return 1;
    case 2: return 2;
    default: return std::nullopt;
    }
}

std::optional<int> SerialParity(std::uint8_t code)
{
    switch (code) {
    case 0: return SERGENSIO_PARITY_NONE;
    case 1: return SERGENSIO_PARITY_ODD;
    case 2: return SERGENSIO_PARITY_EVEN;
    case 3: return SERGENSIO_PARITY_MARK;
    case 4: return SERGENSIO_PARITY_SPACE;
    default: return std::nullopt;
    }
}

// telnet with the COM-PORT option over TCP; TCP_NODELAY on our socket, so a one-byte request
// leaves at once instead of waiting for the acknowledgement of the last one.
// Each address found for the host is tried in turn.
std::string ConnectionString(const std::vector<HostAddress>& addresses, std::uint16_t port)
{
    std::string connection = "telnet(rfc2217),tcp(nodelay),";
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        if (i > 0)
            connection += ';';
        connection += (addresses[i].ipv6 ? "ipv6," : "ipv4,") + addresses[i].numeric + "," +
                      std::to_string(port);
    }
    return connection;
}

class NetDevice final : public LinkDevice {
public:
    // Null when the connection cannot be made; the reason is noted.
    static std::unique_ptr<LinkDevice> Connect(const std::string& host, std::uint16_t port,
                                               LinkContext& link)
    {
        gensio_os_funcs* o = nullptr;
        if (const int err = gensio_unix_funcs_alloc(nullptr, 0, &o); err != 0) {
            link.NoteFailure(LinkFailureKind::Other, ErrorText(err));
            return nullptr;
        }
        std::unique_ptr<NetDevice> device(new NetDevice(OsFuncs(o), link));
        // The name is looked up here, within the connect's limit: gensio's own lookup blocks
        // for as long as the resolver takes.
        const Clock::time_point deadline = Clock::now() + kConnectTimeout;
        const std::vector<HostAddress> addresses = LookUpHost(host, deadline, link);
        if (addresses.empty())
            return nullptr;
        device->server_ = addresses.front();
        device->serverPort_ = port;
        if (!device->Open(ConnectionString(addresses, port), deadline))
            return nullptr;
        return device;
    }

    ~NetDevice() override { Close(); }

    // Empties both of the far port's queues and ours.
    bool Reset() override
    {
        if (!Usable())
            return false;
        DropPending();
        SigpipeHeld held;
        return Check(
            sergensio_flush(gensio_to_sergensio(io_.get()), SERGENSIO_FLUSH_RCV_XMIT_BUFFERS));
    }

    bool SetDataCharacteristics(std::uint8_t wordLength, std::uint8_t stopBits,
                                std::uint8_t parity) override
    {
        const std::optional<int> stop = SerialStopBits(stopBits);
        const std::optional<int> par = SerialParity(parity);
        if ((wordLength != 7 && wordLength != 8) || !stop || !par)
            return false;
        return Confirmed(sergensio_datasize, wordLength) &&
               Confirmed(sergensio_stopbits, static_cast<unsigned>(*stop)) &&
               Confirmed(sergensio_parity, static_cast<unsigned>(*par));
    }

    bool SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override
    {
        readTimeoutMs_ = readMs;
        writeTimeoutMs_ = writeMs;
        return true;
    }

    bool SetBaudRate(std::uint32_t baudRate) override
    {
        if (baudRate == 0)
            return false;
        const std::optional<unsigned> actual = Ask(sergensio_baud, baudRate);
        if (actual && !BaudCloseEnough(baudRate, *actual)) {
            link_.NoteFailure(LinkFailureKind::BaudUnsupported,
                              Fill(Tr("NetBackend", "asked for %1 baud, the far end set %2"),
                                   {std::to_string(baudRate), std::to_string(*actual)}));
            return false;
        }
        return actual.has_value();
    }

    bool Read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& got) override
    {
        got = TakePending(buffer, count);
        if (got == count)
            return true;
        if (!Usable())
            return false;
        const std::optional<Clock::time_point> deadline = DeadlineAfter(readTimeoutMs_);
        SigpipeHeld held;
        // In slices, so a stop asked for from another thread ends the read soon.
        while (got < count) {
            if (link_.StopRequested())
                return NoteStopped();
            const Clock::duration left = deadline ? *deadline - Clock::now() : kStopLook;
            gensio_time slice = GensioTime(std::min<Clock::duration>(left, kStopLook));
            gensiods n = 0;
            const int err = gensio_read_s(io_.get(), &n, buffer + got, count - got, &slice);
            got += static_cast<std::uint32_t>(n);
            if (deadline && Clock::now() >= *deadline)
                return true;  // time-out: fewer bytes
            if (err != 0 && err != GE_TIMEDOUT)
                return Broke(err);
        }
        return true;
    }

    bool Write(const std::uint8_t* buffer, std::uint32_t count, std::uint32_t& written) override
    {
        written = 0;
        if (!Usable())
            return false;
        opening_ = false;
        const bool ownTimeout = writeTimeoutMs_ != 0;
        gensio_time left =
            GensioTime(ownTimeout ? std::chrono::milliseconds(writeTimeoutMs_) : kWriteStallLimit);
        SigpipeHeld held;
        gensiods n = 0;
        const int err = gensio_write_s(io_.get(), &n, buffer, count, &left);
        written = static_cast<std::uint32_t>(n);
        if (err == GE_TIMEDOUT && ownTimeout)
            return true;  // time-out: fewer bytes
        return err == 0 || Broke(err);
    }

    // What has arrived: our queue, or when that is empty what the socket holds; everything
    // written has left once gensio_write_s returned, and the far port's own transmit queue is
    // not something RFC 2217 reports.
    bool GetStatus(std::uint32_t& rxBytes, std::uint32_t& txBytes) override
    {
        if (!Usable() || (PendingSize() == 0 && !TakeWhatArrived()))
            return false;
        rxBytes = static_cast<std::uint32_t>(PendingSize());
        txBytes = 0;
        return true;
    }

    bool Close() override
    {
        if (!io_)
            return true;
        bool closed = false;
        {
            SigpipeHeld held;
            closeDone_ = false;
            if (gensio_close(io_.get(), &NetDevice::OnClosed, this) == 0)
                closed = WaitFor(closeDone_, kCloseTimeout, false);
        }
        io_.reset();
        DropPending();
        return closed || broken_;
    }

private:
    NetDevice(OsFuncs o, LinkContext& link) : link_(link), os_(std::move(o)), waiter_(os_.get()) {}

    using SettingCall = int (*)(sergensio*, unsigned, sergensio_done, void*);

    // Runs gensio's event loop until a callback has set `flag`; false when `timeout` ran out
    // or, if `stoppable`, the port was asked to stop.
    bool WaitFor(const bool& flag, Clock::duration timeout, bool stoppable)
    {
        const auto deadline = Clock::now() + timeout;
        return RunLoopUntil([&] { return flag; }, deadline, stoppable);
    }

    // Runs gensio's event loop until `done()`, the deadline, or (if `stoppable`) a stop.
    template <typename Done>
    bool RunLoopUntil(const Done& done, Clock::time_point deadline, bool stoppable)
    {
        while (!done()) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline || (stoppable && link_.StopRequested()))
                return false;
            waiter_.Wait(std::min<Clock::duration>(deadline - now, kStopLook));
        }
        return true;
    }

    bool NoteStopped()
    {
        link_.NoteFailure(LinkFailureKind::Stopped, Tr(kStoppedDetail));
        return false;
    }

    static std::optional<Clock::time_point> DeadlineAfter(std::uint32_t timeoutMs)
    {
        if (timeoutMs == 0)
            return std::nullopt;
        return Clock::now() + std::chrono::milliseconds(timeoutMs);
    }

    bool Open(const std::string& connection, Clock::time_point deadline)
    {
        if (!waiter_.Valid()) {
            link_.NoteFailure(LinkFailureKind::Other, ErrorText(GE_NOMEM));
            return false;
        }
        gensio* raw = nullptr;
        if (const int err =
                str_to_gensio(connection.c_str(), os_.get(), &NetDevice::OnEvent, this, &raw);
            err != 0) {
            link_.NoteFailure(ConnectFailureKind(err), ErrorText(err));
            return false;
        }
        io_.reset(raw);
        SigpipeHeld held;
        openDone_ = false;
        opening_ = true;
        // What ser2net says before it hangs up on us, if it does, is kept (OnEvent).
        gensio_set_read_callback_enable(io_.get(), true);
        if (const int err = gensio_open(io_.get(), &NetDevice::OnOpened, this); err != 0) {
            link_.NoteFailure(ConnectFailureKind(err), ErrorText(err));
            return false;
        }
        if (!RunLoopUntil([&] { return openDone_ || flooded_; }, deadline, true) || flooded_) {
            if (flooded_)
                link_.NoteFailure(LinkFailureKind::Other, std::string(kFlooded));
            else if (link_.StopRequested())
                NoteStopped();
            else
                link_.NoteFailure(LinkFailureKind::TimedOut, ErrorText(GE_TIMEDOUT));
            AbandonOpen();
            return false;
        }
        if (openError_ == GE_REMCLOSE || readError_ != 0) {
            readError_ = readError_ != 0 ? readError_ : openError_;
            HungUp(deadline);
            io_.reset();
            return false;
        }
        if (openError_ != 0) {
            link_.NoteFailure(ConnectFailureKind(openError_), ErrorText(openError_));
            io_.reset();
            return false;
        }
        gensio_set_read_callback_enable(io_.get(), false);
        if (!gensio_to_sergensio(io_.get())) {
            link_.NoteFailure(LinkFailureKind::Other, ErrorText(GE_NOTSUP));
            return false;
        }
        return Check(gensio_set_sync(io_.get()));
    }

    // Stops a connect still under way. gensio holds on to the connection until it has reported
    // the close (after the open's end, if it reports that at all), which only happens while its
    // event loop runs.
    void AbandonOpen()
    {
        closeDone_ = false;
        if (gensio_close(io_.get(), &NetDevice::OnClosed, this) == 0)
            WaitFor(closeDone_, kCloseTimeout, false);
        io_.reset();
    }

    // Asks the far end for one line setting; the value it confirms, nothing when it does not
    // answer in time or hangs up. gensio reads the socket in synchronous mode only inside
    // gensio_read_s, so no answer could arrive there: for the moment of the question the
    // connection runs on callbacks (OnEvent keeps whatever data comes in meanwhile). The
    // question is asked with a callback rather than gensio's blocking form, which would not
    // notice the far end hanging up and wait out its time-out.
    std::optional<unsigned> Ask(SettingCall call, unsigned value)
    {
        if (!Usable())
            return std::nullopt;
        SigpipeHeld held;
        if (!Check(gensio_clear_sync(io_.get())))
            return std::nullopt;
        gensio_set_read_callback_enable(io_.get(), true);
        setting_ = Setting{};
        int err = call(gensio_to_sergensio(io_.get()), value, &NetDevice::OnSettingDone, this);
        if (err == 0)
            RunLoopUntil([&] { return setting_.done || readError_ != 0 || flooded_; },
                         Clock::now() + kSettingTimeout, true);
        gensio_set_read_callback_enable(io_.get(), false);
        if (flooded_) {
            broken_ = true;
            link_.NoteFailure(LinkFailureKind::Other, std::string(kFlooded));
            return std::nullopt;
        }
        const int resumed = gensio_set_sync(io_.get());
        if (readError_ != 0) {
            HungUp(Clock::now() + kSettingTimeout);
            return std::nullopt;
        }
        if (err == 0 && !setting_.done && link_.StopRequested()) {
            NoteStopped();
            return std::nullopt;
        }
        if (err == 0)
            err = setting_.done ? setting_.err : GE_TIMEDOUT;
        if (!Check(err) || !Check(resumed))
            return std::nullopt;
        return setting_.value;
    }

    bool Confirmed(SettingCall call, unsigned wanted)
    {
        const std::optional<unsigned> value = Ask(call, wanted);
        return value && *value == wanted;
    }

    // The far end closed the connection. While the port is being set up, that is ser2net
    // refusing it: it could not open its device, or another client holds it, and it said so in
    // a line of text before hanging up. When gensio dropped that line, it is asked for once
    // more, until `hearUntil` at most.
    void HungUp(Clock::time_point hearUntil)
    {
        broken_ = true;
        if (!opening_) {
            link_.NoteFailure(LinkFailureKind::Broken, ErrorText(readError_));
            return;
        }
        std::string said;
        for (std::size_t i = pendingBegin_; i < pending_.size() && said.size() < kSaidLimit; ++i)
            if (pending_[i] >= 0x20 && pending_[i] < 0x7F)
                said += static_cast<char>(pending_[i]);
        if (said.empty())
            said = PartingWords(server_, serverPort_,
                                std::min(hearUntil, Clock::now() + kSettingTimeout), link_);
        if (said.empty()) {
            link_.NoteFailure(LinkFailureKind::Other, ErrorText(readError_));
            return;
        }
        const bool inUse = said.find("in use") != std::string::npos;
        link_.NoteFailure(inUse ? LinkFailureKind::InUse : LinkFailureKind::NoDevice, said);
    }

    // Called with the queue empty: takes into it, without waiting, what the socket holds.
    bool TakeWhatArrived()
    {
        SigpipeHeld held;
        DropPending();
        pending_.resize(kQueueChunk);
        gensio_time noWait{0, 0};
        gensiods n = 0;
        const int err = gensio_read_s(io_.get(), &n, pending_.data(), kQueueChunk, &noWait);
        pending_.resize(static_cast<std::size_t>(n));
        return err == 0 || err == GE_TIMEDOUT || Broke(err);
    }

    bool Usable() const { return io_ && !broken_; }

    bool Check(int err)
    {
        if (err == 0)
            return true;
        if (err == GE_TIMEDOUT)
            link_.NoteFailure(LinkFailureKind::TimedOut, ErrorText(err));
        else
            link_.NoteFailure(LinkFailureKind::Broken, ErrorText(err));
        return false;
    }

    // The connection is gone (closed by the far end, reset, stalled): every later call fails.
    bool Broke(int err)
    {
        broken_ = true;
        link_.NoteFailure(LinkFailureKind::Broken, ErrorText(err));
        return false;
    }

    std::size_t PendingSize() const { return pending_.size() - pendingBegin_; }

    void DropPending()
    {
        pending_.clear();
        pendingBegin_ = 0;
    }

    std::uint32_t TakePending(std::uint8_t* dest, std::uint32_t wanted)
    {
        const auto taken = static_cast<std::uint32_t>(std::min<std::size_t>(PendingSize(), wanted));
        if (taken > 0)
            std::memcpy(dest, pending_.data() + pendingBegin_, taken);
        pendingBegin_ += taken;
        if (pendingBegin_ == pending_.size())
            DropPending();
        return taken;
    }

    static int OnEvent(gensio* /*io*/, void* user, int event, int err, unsigned char* buf,
                       gensiods* buflen, const char* const* /*auxdata*/)
    {
        auto* self = static_cast<NetDevice*>(user);
        if (event != GENSIO_EVENT_READ)
            return GE_NOTSUP;
        if (err != 0) {
            self->readError_ = err;
            self->waiter_.Wake();
            return 0;
        }
        // Only set-up reads through here; beyond its limit the bytes are dropped and set-up fails.
        if (self->flooded_ || self->PendingSize() + *buflen > kSetUpDataLimit) {
            self->flooded_ = true;
            self->waiter_.Wake();
            return 0;
        }
        self->pending_.insert(self->pending_.end(), buf, buf + *buflen);
        return 0;
    }

    static void OnOpened(gensio* /*io*/, int err, void* user)
    {
        auto* self = static_cast<NetDevice*>(user);
        self->openError_ = err;
        self->openDone_ = true;
        self->waiter_.Wake();
    }

    static void OnSettingDone(sergensio* /*serial*/, int err, unsigned value, void* user)
    {
        auto* self = static_cast<NetDevice*>(user);
        self->setting_ = Setting{true, err, value};
        self->waiter_.Wake();
    }

    static void OnClosed(gensio* /*io*/, void* user)
    {
        auto* self = static_cast<NetDevice*>(user);
        self->closeDone_ = true;
        self->waiter_.Wake();
    }

    // The answer to the line setting last asked for.
    struct Setting {
        bool done = false;
        int err = 0;
        unsigned value = 0;
    };

    LinkContext& link_;
    // The server's first address, to hear why it hung up.
    HostAddress server_;
    std::uint16_t serverPort_ = 0;
    // Destroyed in reverse: the connection, then the waiter, then the event loop.
    OsFuncs os_;
    Waiter waiter_;
    Gensio io_;
    bool openDone_ = false;
    int openError_ = 0;
    bool closeDone_ = false;
    int readError_ = 0;
    bool broken_ = false;
    bool flooded_ = false;  // the far end sent more than set-up takes
    // Until the first transfer: the line is still being set up.
    bool opening_ = false;
    Setting setting_;
    std::uint32_t readTimeoutMs_ = 0;
    std::uint32_t writeTimeoutMs_ = 0;
    std::vector<std::uint8_t> pending_;
    std::size_t pendingBegin_ = 0;
};

class NetBackend final : public LinkBackend {
public:
    NetBackend(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {}

    // The port is there as far as we can tell without the network; opening it will say.
    bool CountDevices(std::uint32_t& count, LinkContext& /*link*/) override
    {
        count = 1;
        return true;
    }

    std::unique_ptr<LinkDevice> OpenDevice(int index, LinkContext& link) override
    {
        return index == 0 ? NetDevice::Connect(host_, port_, link) : nullptr;
    }

private:
    std::string host_;
    std::uint16_t port_;
};

}  // namespace

std::shared_ptr<LinkBackend> MakeRfc2217Backend(std::string host, std::uint16_t port)
{
    return std::make_shared<NetBackend>(std::move(host), port);
}

}  // namespace ravik
