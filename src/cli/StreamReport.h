// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the command line prints while a command runs: its notes on standard error, its result
// lines and a picture for "-" on standard output, a text progress bar and the link's steps on
// standard error.

#include "CommandReport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

namespace ravik {

// A bar that redraws one terminal line on every change of position.
class TextProgressBar final : public ProgressIndicator {
public:
    explicit TextProgressBar(std::ostream& err) : err_(err) {}
    ~TextProgressBar() override { Finish(); }

    void SetPosition(int position) override
    {
        position = std::clamp(position, 0, 100);
        // An upload puts its indicator back to 0 when it is done; the bar keeps "100%".
        if (position == shown_ || (position == 0 && shown_ == 100))
            return;
        shown_ = position;
        constexpr int kWidth = 40;
        const int filled = position * kWidth / 100;
        err_ << '\r' << '[' << std::string(filled, '#') << std::string(kWidth - filled, ' ') << "] "
             << position << '%' << std::flush;
    }

    void Finish()
    {
        if (shown_ >= 0)
            err_ << '\n' << std::flush;
        shown_ = -1;
    }

private:
    std::ostream& err_;
    int shown_ = -1;
};

// Prints what a command reports: notes on standard error, results on standard output, the
// progress bar and the link's steps on standard error.
class StreamReport final : public CommandReport {
public:
    StreamReport(std::ostream& out, std::ostream& err, bool progressBar, bool verbose)
        : out_(out), err_(err), verbose_(verbose)
    {
        if (progressBar)
            bar_.emplace(err);
    }

    void Note(std::string_view line) override { err_ << line << '\n'; }

    bool Result(std::string_view line, std::string& problem) override
    {
        errno = 0;
        out_ << line << std::endl;
        return Written(problem);
    }

    bool WriteStandardOutput(std::span<const std::uint8_t> bytes, std::string& problem) override
    {
        errno = 0;
        out_.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        out_.flush();
        return Written(problem);
    }

    ProgressIndicator* Progress() override { return bar_ ? &*bar_ : nullptr; }
    void ProgressEnded() override
    {
        if (bar_)
            bar_->Finish();
    }

    bool WantsLinkSteps() const override { return verbose_; }
    void LinkStep(std::string_view line) override { err_ << line << '\n' << std::flush; }

private:
    // A reader that has gone (a closed pipe) gives EPIPE: SIGPIPE is ignored here.
    bool Written(std::string& problem)
    {
        if (out_)
            return true;
        const int reason = errno;
        problem = reason ? std::strerror(reason) : std::string();
        return false;
    }

    std::ostream& out_;
    std::ostream& err_;
    bool verbose_;
    std::optional<TextProgressBar> bar_;
};

}  // namespace ravik
