// SPDX-License-Identifier: Apache-2.0
// The window's commands (offscreen) on the usb backend as shipped, against the chip double, with
// the device chosen the way --device chooses it: what a user with the display on the bench sees.

#include "BackendChoice.h"
#include "Commands.h"
#include "GuiTestSupport.h"
#include "LinkFailure.h"
#include "Main.h"
#include "PictureArea.h"
#include "UsbChip.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace ravik {
namespace {

// One run of the snapshot command: the chip to plug in, when it vanishes, and what the window must
// show afterwards.
struct WindowCase {
    const char* name;
    usbchip::DeviceSpec spec;
    std::size_t unplugAfter;  // 0: stays plugged in
    const char* caption;      // the error label; empty: hidden
    const char* tooltipStart;
};

TEST(WindowOnUsb, SnapshotShowsTheScreenOrSaysWhyAndAlwaysGivesTheChipBack)
{
    const WindowCase cases[] = {
        {"a snapshot", {.serial = "FT4RAVIK"}, 0, "", ""},
        {"a full-speed chip",
         {.kind = usbchip::ChipKind::FT232R, .serial = "FT4RAVIK"},
         0,
         "Error 1!",
         "Порт не может работать на нужной дисплею скорости (ftdi_set_baudrate: "
         "Unsupported baudrate"},
        {"unplugged in the middle",
         {.serial = "FT4RAVIK"},
         300'000,
         "Error 2!",
         "Связь прервалась посреди передачи (usb bulk read failed: LIBUSB_ERROR_NO_DEVICE)"},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        usbchip::ClearBus();
        // A second chip with another serial number is plugged in first, so a backend that took the
        // first device it found would be caught by the baud check below.
        const usbchip::Chip& other = usbchip::AddDevice({.serial = "FTOTHER", .ports = {1}});
        usbchip::Chip& chip = usbchip::AddDevice(c.spec);
        chip.UnplugAfterDeviceBytes(c.unplugAfter);
        test::ScratchWorkingDirectory directory;
        test::ResetProgramState();
        // The commands work on the global Port, so the guard puts this row's backend there for the
        // length of the row.
        const test::LinkBackendGuard link(Port, ChooseBackend("usb:FT4RAVIK"));
        test::ScriptedDialogs dialogs;
        TMainForm form;
        form.SetDialogs(&dialogs);
        test::ActivateForm(form);

        // The checks follow with no waiting in between, so the command must have finished, with
        // the port closed and Busy cleared, when this call returns.
        ScreenButtonClick(form);
        EXPECT_EQ(form.MsgLabel->isVisible(), *c.caption != '\0')
            << form.MsgLabel->toolTip().toStdString();
        if (*c.caption) {
            EXPECT_EQ(form.MsgLabel->text(), c.caption);
            // Just the beginning is compared, which is why the full-speed row can leave its
            // bracket open.
            EXPECT_TRUE(form.MsgLabel->toolTip().startsWith(QString::fromUtf8(c.tooltipStart)))
                << form.MsgLabel->toolTip().toStdString();
        } else {
            EXPECT_EQ(test::CountDifferences(form.Image->Picture(), 0, 480, 640,
                                             [&](int x, int y) {
                                                 return test::ScreenColour(chip.Display(), x, y);
                                             }),
                      0);
        }
        EXPECT_FALSE(Port.IsOpen());
        EXPECT_FALSE(Busy);
        EXPECT_EQ(other.Seen().baud, 0u) << "the other chip was opened";
        // A chip that was pulled out has no kernel driver state worth checking, so that row skips
        // this.
        if (chip.Plugged()) {
            EXPECT_TRUE(chip.KernelDriverAttached());
            EXPECT_NE(chip.Seen().baud, 0u) << "the chip chosen by its serial was opened";
        }
        form.close();
        test::ResetProgramState();
    }
    // Each row clears the bus before it starts, which leaves the last row's chips to be cleared
    // here.
    usbchip::ClearBus();
}

}  // namespace
}  // namespace ravik

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this must come first. With it
    // the test runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    // Widgets need an application object, and this one outlives the tests that create them.
    // GoogleTest has already taken its own flags out of argv.
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
