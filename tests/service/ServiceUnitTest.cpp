// SPDX-License-Identifier: Apache-2.0
// The service's pure parts: addresses, the token, the browser's language, the reconnect pause,
// the hub's waits and the page.

#include "CaptureLoop.h"
#include "FrameHub.h"
#include "HttpService.h"
#include "Serve.h"
#include "ServicePage.h"

#include <gtest/gtest.h>

#include <thread>

namespace ravik::service {
namespace {

using namespace std::chrono_literals;

// Checks the service's helpers without a network or a device. Address parsing, loopback and token
// checks, language choice, reconnect pause and page text are plain calls compared with expected
// results, several from tables of cases. The hub test is the one with threads: one publishes a
// frame and another closes the hub while the test waits on it. Its steps build on each other, from
// no demand through a frame and a failure to the close, so their order matters.
TEST(ListenAddress, TakesHostAndPortAndRefusesTheRest)
{
    struct Case {
        const char* text;
        std::optional<std::pair<std::string, int>> parsed;
    };
    // Ports run from 0 to 65535, both ends accepted. An IPv6 host needs its brackets, which are
    // stripped from the result: "[::1]:9000" gives "::1" and 9000, while "::1:8080" is refused
    // because its port cannot be told from the address.
    const Case cases[] = {
        {"127.0.0.1:8080", std::pair{std::string("127.0.0.1"), 8080}},
        {"0.0.0.0:0", std::pair{std::string("0.0.0.0"), 0}},
        {"localhost:65535", std::pair{std::string("localhost"), 65535}},
        {"[::1]:9000", std::pair{std::string("::1"), 9000}},
        {"[::]:80", std::pair{std::string("::"), 80}},
        {"127.0.0.1", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {":8080", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"127.0.0.1:-1", std::nullopt},
        {"127.0.0.1:80x", std::nullopt},
        {"::1:8080", std::nullopt},
        {"[::1]8080", std::nullopt},
        {"[nonsense]:80", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ListenAddress> address = ParseListenAddress(c.text);
        // Fatal, because the lines below dereference the expected pair whenever an address came
        // back.
        ASSERT_EQ(address.has_value(), c.parsed.has_value());
        if (address) {
            EXPECT_EQ(address->host, c.parsed->first);
            EXPECT_EQ(address->port, c.parsed->second);
        }
    }
}

TEST(ListenAddress, OnlyLoopbackGoesWithoutAToken)
{
    for (const char* host : {"127.0.0.1", "127.8.9.10", "::1", "localhost"})
        EXPECT_TRUE(IsLoopback(host)) << host;
    for (const char* host : {"0.0.0.0", "::", "192.168.1.2", "10.0.0.1", "::ffff:127.0.0.1x",
                             "example.org", "128.0.0.1"})
        EXPECT_FALSE(IsLoopback(host)) << host;

    ServeOptions options;
    options.listen = "0.0.0.0:8080";
    ASSERT_TRUE(ServeOptionsProblem(options).has_value());
    EXPECT_NE(ServeOptionsProblem(options)->find("--token-file"), std::string::npos);
    options.tokenFile = "token";
    EXPECT_FALSE(ServeOptionsProblem(options).has_value());
    // The token file is still set here, so the complaint can only come from the address.
    options.listen = "nonsense";
    EXPECT_TRUE(ServeOptionsProblem(options).has_value());
}

// The wrong tokens differ by one byte: missing, added, or changed at the start or the end. Two
// empty tokens are equal bytes and are still refused.
TEST(Token, OnlyTheSameBytesPass)
{
    EXPECT_TRUE(SameToken("s3cret", "s3cret"));
    for (const char* given : {"", "s3cre", "s3cret!", "S3cret", "s3creT", "x3cret"})
        EXPECT_FALSE(SameToken(given, "s3cret")) << given;
    EXPECT_FALSE(SameToken("", "")) << "an empty token would let everyone in";
}

// The highest q decides, not the order: in "en;q=0.5, ru;q=0.9" Russian wins. A language without q
// counts as 1, and a tie goes to the one listed first, so "de, ru" is not Russian. The tag must be
// "ru" itself or go on with a region, which rules out "rus".
TEST(Language, TheBrowsersFirstChoiceDecides)
{
    struct Case {
        const char* header;
        bool russian;
    };
    const Case cases[] = {
        {"ru", true},
        {"ru-RU,ru;q=0.9,en;q=0.8", true},
        {"RU_ru", true},
        {"en-US,en;q=0.9,ru;q=0.8", false},
        {"en;q=0.5, ru;q=0.9", true},
        {"de, ru", false},
        {"", false},
        {"rus", false},
        {"*", false},
        {";;;,,,q=", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrefersRussian(c.header), c.russian) << c.header;
}

// Doubles from 100 ms: the fifth pause is 1600 ms, the sixth would be 3200 ms and is cut to 2000
// ms. The cap must also hold at 1000, where plain doubling would overflow.
TEST(Reconnect, PauseGrowsToTwoSeconds)
{
    EXPECT_EQ(ReconnectPause(1), 100ms);
    EXPECT_EQ(ReconnectPause(2), 200ms);
    EXPECT_EQ(ReconnectPause(3), 400ms);
    EXPECT_EQ(ReconnectPause(5), 1600ms);
    EXPECT_EQ(ReconnectPause(6), 2000ms);
    EXPECT_EQ(ReconnectPause(1000), 2000ms);
}

TEST(FrameHub, WaitsEndWithAFrameAStateOrTheClose)
{
    FrameHub hub;
    EXPECT_FALSE(hub.WaitForDemand(FrameHub::Clock::now()));
    {
        // Demand is counted for as long as this object lives; the end of the block takes the count
        // back to 0.
        const FrameHub::Demand demand(hub);
        EXPECT_EQ(hub.Wanting(), 1);
        EXPECT_TRUE(hub.WaitForDemand(FrameHub::Clock::now() + 10s));
    }
    EXPECT_EQ(hub.Wanting(), 0);

    // Read before the publisher starts, so a frame published ahead of the wait still counts as a
    // change.
    const std::uint64_t before = hub.View().version;
    std::thread publisher([&] {
        hub.Publish(std::make_shared<const CapturedFrame>(7, Frame(), CaptureRecord{},
                                                          std::chrono::steady_clock::now()));
    });
    const HubView view = hub.WaitForChange(before, FrameHub::Clock::now() + 30s);
    // Joined before the fatal check below: returning from the test with a joinable thread would
    // end the whole program.
    publisher.join();
    ASSERT_TRUE(view.frame);
    EXPECT_EQ(view.frame->Number(), 7u);
    EXPECT_EQ(view.state, LinkState::Connected);

    hub.NoteFailure({{LinkFailureKind::NoDevice, "gone", {}}, false, {}});
    EXPECT_EQ(hub.View().state, LinkState::Reconnecting);
    EXPECT_EQ(hub.View().failures, 1u);
    EXPECT_EQ(hub.View().frame->Number(), 7u) << "the last frame stays while the device is away";

    std::thread closer([&] { hub.Close(); });
    // The close may come before or after the version is read here, so a closed hub is accepted
    // from either the returned view or a fresh one.
    EXPECT_TRUE(hub.WaitForChange(hub.View().version, FrameHub::Clock::now() + 30s).closed ||
                hub.View().closed);
    closer.join();
    EXPECT_TRUE(hub.WaitForClose(FrameHub::Clock::now()));
    EXPECT_FALSE(hub.WaitForDemand(FrameHub::Clock::now() + 30s)) << "returns at once once closed";
}

TEST(Page, ComesWholeInEitherLanguage)
{
    for (const bool russian : {false, true}) {
        SCOPED_TRACE(russian);
        const std::string page = PageHtml(russian);
        EXPECT_EQ(page.find("{{"), std::string::npos) << "every text is filled in";
        EXPECT_NE(page.find(russian ? "lang=\"ru\"" : "lang=\"en\""), std::string::npos);
        EXPECT_NE(page.find(russian ? "Скачать PNG" : "Download PNG"), std::string::npos);
        EXPECT_NE(page.find(russian ? "переподключение" : "reconnecting"), std::string::npos);
        // The same in both languages: the browser enlarges the picture without smoothing its
        // pixels.
        EXPECT_NE(page.find("image-rendering: pixelated"), std::string::npos);
    }
}

}  // namespace
}  // namespace ravik::service
