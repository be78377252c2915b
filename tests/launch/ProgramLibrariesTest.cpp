// SPDX-License-Identifier: Apache-2.0
// What the dynamic loader maps for each executable before its first line runs: the start-up a
// command pays. The loader lists it itself (LD_TRACE_LOADED_OBJECTS), without running them; the
// launcher, which carries its C library, asks for no loader at all.

#include "ChildProcess.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace ravik {
namespace {

std::vector<std::string> LoadedLibraries(const std::string& program)
{
    test::ProcessOptions options;
    options.environment["LD_TRACE_LOADED_OBJECTS"] = "1";
    const test::ProcessResult ran = test::RunProcess({program}, options);
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    std::vector<std::string> names;
    std::istringstream lines(ran.out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos)
            names.push_back(line.substr(start, line.find(' ', start) - start));
    }
    return names;
}

// What an executable's program headers ask of the dynamic loader: a loader to run it (the
// interpreter) and the libraries it needs (DT_NEEDED).
struct LoaderRequests {
    bool read = false;
    bool interpreter = false;
    int neededLibraries = 0;
};

LoaderRequests RequestsOf(const std::string& program)
{
    std::ifstream file(program, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    LoaderRequests requests;
    Elf64_Ehdr header{};
    if (bytes.size() < sizeof header || bytes.compare(0, SELFMAG, ELFMAG) != 0)
        return requests;
    std::memcpy(&header, bytes.data(), sizeof header);
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        const std::size_t at = header.e_phoff + std::size_t{header.e_phentsize} * i;
        if (at + sizeof segment > bytes.size())
            return requests;
        std::memcpy(&segment, bytes.data() + at, sizeof segment);
        requests.interpreter = requests.interpreter || segment.p_type == PT_INTERP;
        if (segment.p_type != PT_DYNAMIC)
            continue;
        for (std::size_t entry = segment.p_offset;
             entry + sizeof(Elf64_Dyn) <= segment.p_offset + segment.p_filesz &&
             entry + sizeof(Elf64_Dyn) <= bytes.size();
             entry += sizeof(Elf64_Dyn)) {
            Elf64_Dyn dynamic{};
            std::memcpy(&dynamic, bytes.data() + entry, sizeof dynamic);
            if (dynamic.d_tag == DT_NULL)
                break;
            requests.neededLibraries += dynamic.d_tag == DT_NEEDED ? 1 : 0;
        }
    }
    requests.read = true;
    return requests;
}

bool Loads(const std::vector<std::string>& libraries, const std::string& prefix)
{
    for (const std::string& library : libraries)
        if (library.starts_with(prefix))
            return true;
    return false;
}

TEST(ProgramLibraries, EachProgramLoadsOnlyWhatItsInvocationsUse)
{
    // Neither loads the usb libraries before a usb device is used: the usb backend loads them
    // itself then (the usb tests show it still reaches libftdi).
    const std::vector<std::string> usbLibraries{"libftdi", "libusb", "libudev"};
    struct {
        const char* program;
        std::vector<std::string> loads;
        std::vector<std::string> never;
    } cases[] = {
        // The command line: no Qt at all (nor what Qt Core brings: ICU, GLib), no network link,
        // no service.
        {RAVIK_COMMAND_LINE_EXE,
         {"libpng"},
         {"libQt6", "libicu", "libglib", "libgensio", "libssl", "libcrypto", "libturbojpeg",
          "libEGL", "libfontconfig"}},
        {RAVIK_WHOLE_PROGRAM_EXE, {"libQt6Widgets", "libgensio", "libturbojpeg"}, {}},
    };
    for (auto& c : cases)
        c.never.insert(c.never.end(), usbLibraries.begin(), usbLibraries.end());
    if (RAVIK_CLI_CXX_RUNTIME_INSIDE) {
        // Its C++ runtime is linked in, not loaded.
        cases[0].never.push_back("libstdc++");
        cases[0].never.push_back("libgcc_s");
    }
    for (const auto& c : cases) {
        const std::vector<std::string> libraries = LoadedLibraries(c.program);
        for (const std::string& wanted : c.loads)
            EXPECT_TRUE(Loads(libraries, wanted)) << c.program << " without " << wanted;
        for (const std::string& unwanted : c.never)
            EXPECT_FALSE(Loads(libraries, unwanted)) << c.program << " loads " << unwanted;
    }
}

// The launcher, which every command passes through, costs little more than an exec: it carries
// the C library (the sanitizer build: loads it, and nothing else).
TEST(ProgramLibraries, TheLauncherNeedsNoLoaderOrOnlyTheCLibrary)
{
    if (RAVIK_LAUNCHER_STATIC) {
        const LoaderRequests requests = RequestsOf(RAVIK_LAUNCHER_EXE);
        ASSERT_TRUE(requests.read) << RAVIK_LAUNCHER_EXE << " is not an ELF executable";
        EXPECT_FALSE(requests.interpreter);
        EXPECT_EQ(requests.neededLibraries, 0);
        return;
    }
    const std::vector<std::string> libraries = LoadedLibraries(RAVIK_LAUNCHER_EXE);
    EXPECT_TRUE(Loads(libraries, "libc.so"));
    std::vector<const char*> unwanted{"libQt6", "libgensio", "libftdi", "libpng"};
    if (!RAVIK_SANITIZED)
        unwanted.push_back("libstdc++");  // the sanitizers' own runtime loads it
    for (const char* library : unwanted)
        EXPECT_FALSE(Loads(libraries, library)) << "the launcher loads " << library;
}

// The loader's own view agrees: the command line and the whole program ask for a loader and for
// their libraries, so the reading above would see a launcher that did.
TEST(ProgramLibraries, TheOtherProgramsAskForTheLoader)
{
    for (const char* program : {RAVIK_COMMAND_LINE_EXE, RAVIK_WHOLE_PROGRAM_EXE}) {
        const LoaderRequests requests = RequestsOf(program);
        EXPECT_TRUE(requests.read && requests.interpreter && requests.neededLibraries > 0)
            << program;
    }
}

}  // namespace
}  // namespace ravik
