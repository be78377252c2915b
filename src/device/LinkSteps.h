#pragma once
// --verbose: every step of opening, setting up, draining and closing the link, one line each
// with its result, for whoever wants to see where a link goes wrong. Off unless a sink is set.

#include <functional>
#include <string_view>
#include <utility>

namespace ravik {

using LinkStepSink = std::function<void(std::string_view line)>;

// An empty sink turns the lines off again. Set once at start, before any link opens.
void SetLinkStepSink(LinkStepSink sink);
bool LinkStepsWanted();
void ReportLinkStep(std::string_view line);

// A sink for as long as it lives.
class ScopedLinkStepSink {
public:
    explicit ScopedLinkStepSink(LinkStepSink sink) { SetLinkStepSink(std::move(sink)); }
    ~ScopedLinkStepSink() { SetLinkStepSink({}); }
    ScopedLinkStepSink(const ScopedLinkStepSink&) = delete;
    ScopedLinkStepSink& operator=(const ScopedLinkStepSink&) = delete;
};

}  // namespace ravik
