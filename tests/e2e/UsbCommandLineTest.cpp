// SPDX-License-Identifier: Apache-2.0
// ravik-display's usb link as shipped, as a real process: libftdi finds the USB chip double
// because the double's folder comes first in LD_LIBRARY_PATH. Each test lays out its bus in the
// double's plan file and reads back what the chips saw (the kernel driver's state above all)
// from the state file the double keeps beside it.

#include "E2eSupport.h"
#include "SimDisplay.h"
#include "UsbChip.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A folder that stands in for the USB bus: the double under libusb's name, and its plan.
class UsbBus {
public:
    explicit UsbBus(const std::string& plan)
    {
        fs::create_symlink(USB_CHIP_LIBRARY, dir_ / "libusb-1.0.so.0");
        SetPlan(plan);
    }
    void SetPlan(const std::string& plan)
    {
        std::ofstream(dir_ / usbchip::kPlanFile) << plan;
        fs::remove(dir_ / usbchip::kStateFile);
    }
    ProcessOptions Options(const fs::path& work) const
    {
        ProcessOptions options;
        options.workingDirectory = work;
        const char* old = std::getenv("LD_LIBRARY_PATH");
        options.environment["LD_LIBRARY_PATH"] =
            dir_.Path().string() + (old && *old ? std::string(":") + old : std::string());
        return options;
    }
    // The state file's line for device `index`.
    std::string State(int index = 0) const
    {
        std::ifstream in(dir_ / usbchip::kStateFile);
        std::string line;
        for (int i = 0; i <= index; ++i)
            if (!std::getline(in, line))
                return "";
        return line;
    }
    bool DriverAttached(int index = 0) const
    {
        return State(index).find("driver=attached") != std::string::npos;
    }
    fs::path Work() const
    {
        fs::create_directories(dir_ / "work");
        return dir_ / "work";
    }

private:
    ScratchDirectory dir_;
};

std::vector<Colour> TestPatternColours()
{
    std::vector<Colour> colours;
    for (const std::uint16_t word : sim::SimDisplay::TestPattern())
        colours.push_back(DeviceToColor(word));
    return colours;
}

TEST(UsbCommandLine, SnapshotAndLogoThroughLibftdiGiveTheChipBack)
{
    UsbBus bus("ft232h serial=FT4RAVIK\n");
    const fs::path work = bus.Work();
    const ProcessResult shot = RunDisplay({"snapshot", "shot.bmp"}, bus.Options(work));
    EXPECT_EQ(shot.exitCode, 0) << shot.err;
    const std::optional<DecodedBitmap> picture = ReadBitmap(work / "shot.bmp");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->pixels == TestPatternColours());
    EXPECT_EQ(bus.State(), "driver=attached baud=8000000 line=8 latency=1 overruns=0");

    WriteBitmap(work / "logo.bmp", kScreenWidth, kScreenHeight, DevicePicture(4));
    const ProcessResult logo =
        RunDisplay({"logo", "--device", "usb:FT4RAVIK", "logo.bmp"}, bus.Options(work));
    EXPECT_EQ(logo.exitCode, 0) << logo.err;
    EXPECT_EQ(bus.State(), "driver=attached baud=2400 line=8 latency=1 overruns=0");
}

struct UsbFailure {
    const char* name;
    const char* plan;
    int exitCode;
    std::string errorLine;  // the device's own line on the command line
    std::string reason;     // the start of the plain-words line after it
};

void PrintTo(const UsbFailure& c, std::ostream* os)
{
    *os << c.name;
}

class FailedUsbSnapshot : public ::testing::TestWithParam<UsbFailure> {};

TEST_P(FailedUsbSnapshot, SaysWhyLeavesNoFileAndTheNextOneWorks)
{
    const UsbFailure& c = GetParam();
    UsbBus bus(c.plan);
    const fs::path work = bus.Work();
    const ProcessResult run = RunDisplay({"snapshot", "shot.bmp"}, bus.Options(work));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.errorLine + "\n" + c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(work / "shot.bmp"));
    if (std::string(c.plan).find("unplug") == std::string::npos && *c.plan) {
        EXPECT_TRUE(bus.DriverAttached()) << bus.State();
    }

    // Plugged in again (or a high-speed chip instead), it works.
    bus.SetPlan("ft232h\n");
    const ProcessResult again = RunDisplay({"snapshot", "shot.bmp"}, bus.Options(work));
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(fs::exists(work / "shot.bmp"));
    EXPECT_TRUE(bus.DriverAttached()) << bus.State();
}

INSTANTIATE_TEST_SUITE_P(
    Usb, FailedUsbSnapshot,
    ::testing::Values(UsbFailure{"NoDevice", "", 1, "Error 1!", "No device found"},
                      UsbFailure{"FullSpeedChip", "ft232r\n", 1, "Error 1!",
                                 "The port cannot run at the baud rate the display needs"},
                      UsbFailure{"NoPermission", "ft232h denied\n", 1, "Error 1!",
                                 "No permission to open the device"},
                      UsbFailure{"UnpluggedMidFrame", "ft232h unplug-after=300000\n", 2, "Error 2!",
                                 "The link broke in the middle"}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct UsbInterruption {
    const char* name;
    int signal;
    int exitCode;
};

void PrintTo(const UsbInterruption& c, std::ostream* os)
{
    *os << c.name;
}

class InterruptedUsbSnapshot : public ::testing::TestWithParam<UsbInterruption> {};

TEST_P(InterruptedUsbSnapshot, HandsTheChipBackToTheKernelDriver)
{
    const UsbInterruption& c = GetParam();
    UsbBus bus("ft232h\n");
    const fs::path work = bus.Work();
    ChildProcess display({DisplayProgram(), "snapshot", "shot.bmp"}, bus.Options(work));
    ASSERT_TRUE(display.Started());
    // The program has taken the chip from the kernel's driver and set the transfer's rate:
    // the command is under way.
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string state = bus.State();
            return state.find("driver=detached baud=8000000") != std::string::npos;
        },
        20s))
        << bus.State();
    ASSERT_TRUE(display.Kill(c.signal));
    EXPECT_EQ(display.Wait(10s), c.exitCode);
    EXPECT_FALSE(fs::exists(work / "shot.bmp"));
    EXPECT_TRUE(bus.DriverAttached()) << bus.State();
}

INSTANTIATE_TEST_SUITE_P(Usb, InterruptedUsbSnapshot,
                         ::testing::Values(UsbInterruption{"CtrlC", SIGINT, 130},
                                           UsbInterruption{"Sigterm", SIGTERM, 143}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(UsbCommandLine, DevicesListsEachChipWithWhatToDo)
{
    UsbBus bus("ft232h serial=FTAAA bus=1 ports=2\n"
               "ft232r serial= bus=3 ports=1.4\n"
               "ft232h serial=FTCCC bus=1 ports=5 denied\n");
    const ProcessResult run = RunDisplay({"devices"}, bus.Options(bus.Work()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "index  serial  description      port   access\n"
              "0      FTAAA   Single RS232-HS  1-2    yes\n"
              "1      (none)  FT232R USB UART  3-1.4  yes\n"
              "2      (none)                   1-5    no\n"
              "Device 1 has no serial number: choose it by its port, --device usb:3-1.4.\n"
              "Device 2 cannot be opened by this user (LIBUSB_ERROR_ACCESS): install the udev "
              "rule (see the README), then unplug and replug it.\n");
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(bus.DriverAttached(i)) << i;

    // The listed port picks the chip without a serial number.
    const fs::path work = bus.Work();
    const ProcessResult pick =
        RunDisplay({"snapshot", "--device", "usb:3-1.4", "shot.bmp"}, bus.Options(work));
    EXPECT_EQ(pick.exitCode, 1) << "a full-speed chip";
    EXPECT_NE(pick.err.find("baud rate"), std::string::npos) << pick.err;
}

// A machine whose libftdi cannot be loaded (here a broken one, first in the library path, which
// the dynamic loader refuses): every usb command names the library and the package to install,
// in the user's language, and fails as a link that does not open; the program itself still
// starts, and the serial port and the simulated display work as before.
TEST(UsbCommandLine, WithoutLibftdiUsbSaysWhatToInstallAndOtherDevicesWork)
{
    ScratchDirectory dir;
    std::ofstream(dir / "libftdi1.so.2");
    fs::create_directories(dir / "work");
    ProcessOptions options;
    options.workingDirectory = dir / "work";
    options.environment["LD_LIBRARY_PATH"] = dir.Path().string();

    struct {
        const char* locale;
        std::string line;
    } languages[] = {
        {"C", "The USB library could not be loaded (libftdi1.so.2); install the package "
              "libftdi1-2, then run the command again.\n"},
        {"ru_RU.UTF-8", "Не удалось загрузить библиотеку USB (libftdi1.so.2); установите пакет "
                        "libftdi1-2 и запустите команду снова.\n"},
    };
    for (const auto& language : languages) {
        options.environment["LC_ALL"] = language.locale;
        const ProcessResult shot = RunDisplay({"snapshot", "--device", "usb", "shot.bmp"}, options);
        EXPECT_EQ(shot.exitCode, 1) << shot.err;
        EXPECT_NE(shot.err.find("Error 1!\n" + language.line), std::string::npos) << shot.err;
        EXPECT_FALSE(fs::exists(dir / "work" / "shot.bmp"));

        const ProcessResult devices = RunDisplay({"devices"}, options);
        EXPECT_EQ(devices.exitCode, 1) << devices.err;
        EXPECT_EQ(devices.err, language.line);
        EXPECT_EQ(devices.out, "");
    }

    options.environment["LC_ALL"] = "C";
    Emulator tty({});
    ASSERT_FALSE(tty.Device().empty());
    for (const std::string& device : {tty.Device(), std::string("sim")}) {
        const ProcessResult shot =
            RunDisplay({"snapshot", "--device", device, "shot.bmp"}, options);
        EXPECT_EQ(shot.exitCode, 0) << device << ": " << shot.err;
        EXPECT_TRUE(fs::remove(dir / "work" / "shot.bmp")) << device;
    }
}

TEST(UsbCommandLine, UnknownUsbFormsAreUsageErrors)
{
    for (const char* device : {"usb:", "usb:1-", "usb:1-2.", "usb:-2", "usb:FT 1", "usb:a.b"}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"snapshot", "--device", device, "shot.bmp"},
              std::vector<std::string>{"--device", device}}) {
            const ProcessResult run = RunDisplay(args);
            EXPECT_EQ(run.exitCode, 64) << device;
            EXPECT_NE(run.err.find("usb:BUS-PORT"), std::string::npos) << run.err;
        }
    }
}

}  // namespace
}  // namespace ravik::e2e
