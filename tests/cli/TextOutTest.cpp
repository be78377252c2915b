// SPDX-License-Identifier: Apache-2.0
// Standard output and error as the command line writes them: held text reaches the descriptor
// only when flushed, a picture larger than what is held goes out whole and in order, and a
// reader that has gone is a failure with its reason, after which nothing more is written.

#include "TextOut.h"
#include "UniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace ravik {
namespace {

struct Pipe {
    UniqueFd read, write;
};

Pipe MakePipe()
{
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

std::string Drained(const UniqueFd& fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd.Get(), buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

TEST(TextOut, HeldTextWaitsForTheFlushAndUnheldGoesAtOnce)
{
    const Pipe pipe = MakePipe();
    {
        FdTextOut held(pipe.write.Get(), FdTextOut::Holding::Held);
        held << "found at " << 12 << ',' << -3;
        held.WriteLine("");
        EXPECT_EQ(Drained(pipe.read), "");
        held.Flush();
        EXPECT_EQ(Drained(pipe.read), "found at 12,-3\n");
        held << "kept to the end";
    }
    EXPECT_EQ(Drained(pipe.read), "kept to the end");

    FdTextOut unheld(pipe.write.Get(), FdTextOut::Holding::Unheld);
    unheld.WriteLine("a note");
    EXPECT_EQ(Drained(pipe.read), "a note\n");
}

TEST(TextOut, APictureLargerThanWhatIsHeldFollowsTheTextBeforeIt)
{
    const Pipe pipe = MakePipe();
    ASSERT_GE(::fcntl(pipe.write.Get(), F_SETPIPE_SZ, 256 * 1024), 256 * 1024);
    const std::string picture(100'000, 'p');
    FdTextOut out(pipe.write.Get(), FdTextOut::Holding::Held);
    out << "name\n";
    out.Write(picture);
    out.Flush();
    EXPECT_FALSE(out.Failed());
    EXPECT_EQ(Drained(pipe.read), "name\n" + picture);
}

TEST(TextOut, AReaderThatHasGoneIsAFailureWithItsReason)
{
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    Pipe pipe = MakePipe();
    pipe.read.Reset();
    FdTextOut out(pipe.write.Get(), FdTextOut::Holding::Unheld);
    out.WriteLine("the pictures are equal");
    EXPECT_TRUE(out.Failed());
    EXPECT_EQ(out.FailureReason(), EPIPE);
    errno = 0;
    out.WriteLine("more");
    EXPECT_EQ(errno, 0);  // nothing more was tried
    std::signal(SIGPIPE, previous);
}

}  // namespace
}  // namespace ravik
