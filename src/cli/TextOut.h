// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the command line writes its text and its pictures: standard output and standard error,
// or a test's string. Not std::ostream: making the first of those sets up the C++ library's
// locales, which took a sixth of a small command's whole time, for text the program formats
// itself.

#include <string>
#include <string_view>

namespace ravik {

class TextOut {
public:
    virtual ~TextOut() = default;

    // Nothing is written after a write has failed.
    virtual void Write(std::string_view bytes) = 0;
    // Writes what is held now.
    virtual void Flush() = 0;
    // A write failed; its reason (errno), 0 when none was given.
    virtual bool Failed() const = 0;
    virtual int FailureReason() const = 0;

    // `line` and its end in one write.
    void WriteLine(std::string_view line);

    TextOut& operator<<(std::string_view text)
    {
        Write(text);
        return *this;
    }
    TextOut& operator<<(const std::string& text) { return *this << std::string_view(text); }
    TextOut& operator<<(const char* text) { return *this << std::string_view(text); }
    TextOut& operator<<(char c) { return *this << std::string_view(&c, 1); }
    TextOut& operator<<(int number);
};

// An open file descriptor. Held: what is written waits for Flush (or the end of this object),
// as a standard output into a pipe or a file does; unheld, every Write is written at once, as
// standard error is.
class FdTextOut final : public TextOut {
public:
    enum class Holding { Held, Unheld };

    FdTextOut(int fd, Holding holding) : fd_(fd), holding_(holding) {}
    ~FdTextOut() override { Flush(); }
    FdTextOut(const FdTextOut&) = delete;
    FdTextOut& operator=(const FdTextOut&) = delete;

    void Write(std::string_view bytes) override;
    void Flush() override;
    bool Failed() const override { return failed_; }
    int FailureReason() const override { return reason_; }

private:
    void WriteAll(std::string_view bytes);

    int fd_;
    Holding holding_;
    std::string held_;
    bool failed_ = false;
    int reason_ = 0;
};

}  // namespace ravik
