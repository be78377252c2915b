// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the command line prints while a command runs: its notes on standard error, its result
// lines and a picture for "-" on standard output, a text progress bar and the link's steps on
// standard error.

#include "CommandReport.h"
#include "TextOut.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace ravik {

// A bar that redraws one terminal line on every change of position.
class TextProgressBar final : public ProgressIndicator {
public:
    explicit TextProgressBar(TextOut& err) : err_(err) {}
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
        std::string bar = "\r[";
        bar.append(static_cast<std::size_t>(filled), '#');
        bar.append(static_cast<std::size_t>(kWidth - filled), ' ');
        bar += "] " + std::to_string(position) + '%';
        err_ << bar;
    }

    void Finish()
    {
        if (shown_ >= 0)
            err_ << '\n';
        shown_ = -1;
    }

private:
    TextOut& err_;
    int shown_ = -1;
};

// Prints what a command reports: notes on standard error, results on standard output, the
// progress bar and the link's steps on standard error.
class StreamReport final : public CommandReport {
public:
    StreamReport(TextOut& out, TextOut& err, bool progressBar, bool verbose)
        : out_(out), err_(err), verbose_(verbose)
    {
        if (progressBar)
            bar_.emplace(err);
    }

    void Note(std::string_view line) override { err_.WriteLine(line); }

    bool Result(std::string_view line, std::string& problem) override
    {
        out_.WriteLine(line);
        out_.Flush();
        return Written(problem);
    }

    bool WriteStandardOutput(std::span<const std::uint8_t> bytes, std::string& problem) override
    {
        out_.Write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        out_.Flush();
        return Written(problem);
    }

    ProgressIndicator* Progress() override { return bar_ ? &*bar_ : nullptr; }
    void ProgressEnded() override
    {
        if (bar_)
            bar_->Finish();
    }

    bool WantsLinkSteps() const override { return verbose_; }
    void LinkStep(std::string_view line) override
    {
        err_.WriteLine(line);
        err_.Flush();
    }

private:
    // A reader that has gone (a closed pipe) gives EPIPE: SIGPIPE is ignored here.
    bool Written(std::string& problem)
    {
        if (!out_.Failed())
            return true;
        const int reason = out_.FailureReason();
        problem = reason ? std::strerror(reason) : std::string();
        return false;
    }

    TextOut& out_;
    TextOut& err_;
    bool verbose_;
    std::optional<TextProgressBar> bar_;
};

}  // namespace ravik
