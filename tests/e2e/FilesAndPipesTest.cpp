// SPDX-License-Identifier: Apache-2.0
// The command line where files, pipes, terminals and signals meet it: nothing is written where
// it does no good, nothing dies of a closed pipe, and a run that cannot go on ends.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kSnapshotFileBytes = 921'654;

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

ProcessResult RunShell(const std::string& command, const fs::path& dir)
{
    ProcessOptions inDir;
    inDir.workingDirectory = dir;
    return RunProcess({"bash", "-c", command}, inDir);
}

int LineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A picture for standard output is refused on a terminal, before any link is opened.
TEST(StandardOutput, IsNoPlaceForAPictureWhenItIsATerminal)
{
    int master = -1;
    int slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ScratchDirectory dir;
    for (const std::string& args :
         {std::string("snapshot --device sim -"), std::string("logo --dry-run - x.png")}) {
        const ProcessResult run =
            RunShell(Quoted(DisplayProgram()) + " " + args + " > " + Quoted(name), dir.Path());
        EXPECT_EQ(run.exitCode, 64) << args;
        EXPECT_NE(run.err.find("standard output is a terminal"), std::string::npos) << run.err;
    }
    close(slave);
    close(master);
}

// A reader that goes away is a write error with a line, not death by SIGPIPE.
TEST(StandardOutput, AClosedPipeIsAFileError)
{
    ScratchDirectory dir;
    const ProcessResult run = RunShell(Quoted(DisplayProgram()) +
                                           " snapshot --device sim - 2>err.txt | true; "
                                           "echo ${PIPESTATUS[0]}; cat err.txt",
                                       dir.Path());
    EXPECT_EQ(run.out, "3\nravik-display: cannot write the picture to standard output: Broken "
                       "pipe; check what reads it\n");
}

// The extension names the format of every writer Qt has; one no writer knows is a usage error
// before any transfer, and nothing is written under it.
TEST(SnapshotFile, FormatFollowsTheExtension)
{
    ScratchDirectory dir;
    struct Case {
        std::string file;
        std::string magic;  // the file's first bytes
    };
    for (const Case& c : {Case{"plain", "BM"}, Case{"shot.BMP", "BM"}, Case{"shot.png", "\x89PNG"},
                          Case{"shot.jpg", "\xFF\xD8"}, Case{"shot.ppm", "P6"}}) {
        const ProcessResult run =
            RunDisplay({"snapshot", "--device", "sim", (dir / c.file).string()});
        EXPECT_EQ(run.exitCode, 0) << c.file << ": " << run.err;
        const std::vector<std::uint8_t> bytes = ReadBytes(dir / c.file);
        EXPECT_EQ(std::string(bytes.begin(),
                              bytes.begin() + std::min(bytes.size(), c.magic.size())),
                  c.magic)
            << c.file;
        if (c.magic == "BM") {
            EXPECT_EQ(bytes.size(), kSnapshotFileBytes) << c.file;
        }
    }
    const ProcessResult unknown =
        RunDisplay({"snapshot", "--device", "sim", (dir / "shot.xyz").string()});
    EXPECT_EQ(unknown.exitCode, 64);
    EXPECT_EQ(LineCount(unknown.err), 1) << unknown.err;
    EXPECT_FALSE(fs::exists(dir / "shot.xyz"));
}

TEST(CommandLine, EmptyNamesAndRepeatedOrPointlessOptionsAreUsageErrors)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"snapshot", ""},
             {"logo", ""},
             {"snapshot", "--device", "sim", "--device", "sim", "a.bmp"},
             {"snapshot", "--repeat", "2", "--repeat", "3", "s-{n}.bmp"},
             {"logo", "--dry-run", "a.bmp", "--dry-run", "b.bmp", "l.png"},
             {"logo", "--device", "sim", "--dry-run", "a.bmp", "l.png"},
             {"logo", "--dry-run", "a.xyz", "l.png"},
         }) {
        const ProcessResult run = RunDisplay(args);
        EXPECT_EQ(run.exitCode, 64) << args[1] << " " << args.back();
        EXPECT_EQ(LineCount(run.err), 1) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
    }
}

TEST(Window, WithoutADisplaySaysSoInsteadOfAborting)
{
    ProcessOptions noDisplay;
    noDisplay.environment = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
    const ProcessResult run = RunDisplay({"--device", "sim"}, noDisplay);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "ravik-display: no display: set DISPLAY, or use snapshot, logo or devices\n");
}

// A folder that cannot be written ends a run that would otherwise go on for ever.
TEST(RepeatedSnapshots, EndAtTheFirstFileThatCannotBeWritten)
{
    ScratchDirectory dir;
    ProcessOptions bounded;
    bounded.timeout = 20s;
    const ProcessResult run =
        RunDisplay({"snapshot", "--device", "sim", "--repeat", "0", "--interval", "0",
                    (dir / "missing-folder" / "s-{n}.bmp").string()},
                   bounded);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_EQ(run.out, "");
}

// Each file's name comes out as it is written; SIGTERM ends the run between captures as
// Ctrl+C does, with every file whole.
TEST(RepeatedSnapshots, NameEachFileAndStopOnSigterm)
{
    ScratchDirectory dir;
    ChildProcess run({DisplayProgram(), "snapshot", "--device", "sim", "--repeat", "0",
                      "--interval", "0.2", (dir / "s-{n}.bmp").string()},
                     {.captureStdout = true});
    ASSERT_TRUE(run.Started());
    const std::optional<std::string> first = run.ReadLine(20s);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (dir / "s-1.bmp").string());
    EXPECT_EQ(fs::file_size(*first), kSnapshotFileBytes);
    EXPECT_EQ(run.Stop(10s), 0);
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(fs::file_size(entry.path()), kSnapshotFileBytes) << entry.path();
}

}  // namespace
}  // namespace ravik::e2e
