// SPDX-License-Identifier: Apache-2.0
#pragma once
// Everything one port's link owns besides the open device: the backend chosen for it, the record
// of why it failed, the sink of its --verbose steps and its stop token. The D2XX-shaped calls that
// find and open a device take it, and the backend's devices note their failures in it and watch
// its stop token while they wait. Nothing of it is shared between ports.

#include "LinkFailure.h"
#include "LinkSteps.h"

#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace ravik {

class LinkBackend;

class LinkContext {
public:
    LinkContext() = default;
    explicit LinkContext(std::shared_ptr<LinkBackend> backend) : backend_(std::move(backend)) {}
    LinkContext(const LinkContext&) = delete;
    LinkContext& operator=(const LinkContext&) = delete;

    // Null until one is chosen: then nothing can be opened.
    LinkBackend* Backend() const { return backend_.get(); }
    void UseBackend(std::shared_ptr<LinkBackend> backend) { backend_ = std::move(backend); }

    // The first failure noted since the last clear wins: it is the cause, later ones are its
    // consequences. Safe to call from a backend's own threads.
    void NoteFailure(LinkFailureKind kind, std::string detail, std::string node = {});
    LinkFailure Failure() const;
    // Called when a command opens the link, so a reason always belongs to the command that
    // failed.
    void ClearFailure();

    void SetStepSink(LinkStepSink sink) { steps_ = std::move(sink); }
    bool StepsWanted() const { return static_cast<bool>(steps_); }
    void ReportStep(std::string_view line) const
    {
        if (steps_)
            steps_(line);
    }

    // From any thread: the next port operation ends with the stop, and one waiting in the
    // backend ends soon (a pending read within a few tens of milliseconds). For good: a port
    // that was stopped stays stopped.
    void RequestStop() { stop_.request_stop(); }
    bool StopRequested() const { return stop_.stop_requested(); }
    std::stop_token StopToken() const { return stop_.get_token(); }
    // A stop asked of `outside` (the program's own, say) stops this link too.
    void StopWith(std::stop_token outside);

private:
    struct Forward {
        std::stop_source* to;
        void operator()() const { to->request_stop(); }
    };

    std::shared_ptr<LinkBackend> backend_;
    mutable std::mutex mutex_;
    LinkFailure failure_;
    LinkStepSink steps_;
    std::stop_source stop_;
    std::optional<std::stop_callback<Forward>> outside_;
};

}  // namespace ravik
