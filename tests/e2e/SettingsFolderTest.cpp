// SPDX-License-Identifier: Apache-2.0
// Where the window keeps Settings.txt: started from the desktop menu (the desktop entry passes
// --from-menu) in the user's config folder, made when missing; started from a terminal in the
// current directory. The first activation creates the file, so a window that has just come up
// shows where it went.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <thread>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct FolderCase {
    const char* name;
    bool fromMenu;
    bool xdgConfigHomeSet;
    const char* settingsFile;  // where the file goes, in the scratch folder
};

void PrintTo(const FolderCase& c, std::ostream* out)
{
    *out << c.name;
}

// Every place a Settings.txt could land in the scratch folder.
constexpr const char* kPlaces[] = {"home/work/Settings.txt", "home/Settings.txt",
                                   "home/.config/ravik-display/Settings.txt",
                                   "config/ravik-display/Settings.txt"};

bool WaitForFile(const fs::path& path, ChildProcess& window)
{
    for (int i = 0; i < 200 && !fs::exists(path); ++i) {
        if (window.Wait(0ms))
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return fs::exists(path);
}

class SettingsFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SettingsFolderTest, TheWindowKeepsItsSettingsWhereItsUserExpects)
{
    const FolderCase& c = GetParam();
    ScratchDirectory scratch;
    fs::create_directories(scratch / "home/work");
    ProcessOptions options;
    options.workingDirectory = scratch / "home/work";
    options.environment["QT_QPA_PLATFORM"] = "offscreen";
    options.environment["HOME"] = (scratch / "home").string();
    options.environment["XDG_CONFIG_HOME"] = c.xdgConfigHomeSet ? (scratch / "config").string()
                                                                : "";
    std::vector<std::string> argv{DisplayProgram(), "--device", "sim"};
    if (c.fromMenu)
        argv.push_back("--from-menu");
    ChildProcess window(argv, options);
    ASSERT_TRUE(window.Started());

    EXPECT_TRUE(WaitForFile(scratch / c.settingsFile, window)) << c.settingsFile;
    window.Stop();
    for (const char* place : kPlaces) {
        if (std::string_view(place) != c.settingsFile) {
            EXPECT_FALSE(fs::exists(scratch / place)) << place;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFolderTest,
                         ::testing::Values(FolderCase{"FromTheMenuInXdgConfigHome", true, true,
                                                      "config/ravik-display/Settings.txt"},
                                           FolderCase{"FromTheMenuInDotConfig", true, false,
                                                      "home/.config/ravik-display/Settings.txt"},
                                           FolderCase{"FromATerminalInTheCurrentDirectory", false,
                                                      true, "home/work/Settings.txt"}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace ravik::e2e
