// SPDX-License-Identifier: Apache-2.0
// A node this user may not open, explained: the facts, and the one thing to do for each way a
// user meets it (not in the group, in it but not yet in this session, away from the seat, a
// pseudo-terminal, a node no rule gave a group).

#include "PermissionAdvice.h"
#include "CommandTexts.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ravik {
namespace {

// Builds the facts for the user alice without touching a real node. inGroup stands for this
// session and listed for the group's membership list; listed without inGroup is someone added
// after logging in.
PermissionFacts Facts(unsigned mode, bool inGroup, bool listed, bool seat, bool pty = false,
                      bool owner = false)
{
    PermissionFacts facts;
    facts.node = pty ? "/dev/pts/3" : "/dev/ttyUSB0";
    facts.owner = owner ? "alice" : "root";
    facts.group = pty ? "tty" : "dialout";
    // S_IFCHR marks a character device, which gives the mode text its leading c: with 0660 it
    // reads crw-rw----.
    facts.mode = S_IFCHR | mode;
    facts.userIsOwner = owner;
    facts.user = "alice";
    facts.inGroup = inGroup;
    facts.listedInGroup = listed;
    facts.seatRule = seat;
    facts.pseudoTerminal = pty;
    return facts;
}

TEST(PermissionAdvice, NamesTheNodeTheGroupTheSeatAndTheOneThingToDo)
{
    // The advice turns on whether joining the group would help. Mode 0660 lets the group read and
    // write, so joining is suggested; 0600 gives it nothing and 0620 only writing, so another way
    // is named. An owner is told to change the mode, and 0666 already admits anyone, which points
    // to some other cause.
    const struct {
        const char* name;
        PermissionFacts facts;
        const char* advice;
    } cases[] = {
        {"not in the group", Facts(0660, false, false, false),
         "/dev/ttyUSB0 is root:dialout, mode crw-rw----; you (alice) are not in dialout; no seat "
         "rule gives it to you; add yourself to dialout (sudo usermod -aG dialout alice), then "
         "log in again"},
        {"away from the seat", Facts(0660, false, false, true),
         "/dev/ttyUSB0 is root:dialout, mode crw-rw----; you (alice) are not in dialout; a seat "
         "rule gives it to whoever is logged in at this machine, which this session is not; add "
         "yourself to dialout (sudo usermod -aG dialout alice), then log in again"},
        {"added, not yet logged in again", Facts(0660, false, true, false),
         "/dev/ttyUSB0 is root:dialout, mode crw-rw----; you (alice) are in dialout, but this "
         "session started before you were added; no seat rule gives it to you; log out and in "
         "again (or run newgrp dialout) so the group counts"},
        {"no group may use it", Facts(0600, false, false, false),
         "/dev/ttyUSB0 is root:dialout, mode crw-------; you (alice) are not in dialout; no seat "
         "rule gives it to you; install the udev rule (see the README), then plug the device in "
         "again"},
        {"only the seat may use it", Facts(0600, false, false, true),
         "/dev/ttyUSB0 is root:dialout, mode crw-------; you (alice) are not in dialout; a seat "
         "rule gives it to whoever is logged in at this machine, which this session is not; run "
         "the command as root, or have root give you access to /dev/ttyUSB0"},
        {"someone else's pseudo-terminal", Facts(0620, false, false, false, true),
         "/dev/pts/3 is root:tty, mode crw--w----; you (alice) are not in tty; it is a "
         "pseudo-terminal, which no udev or seat rule covers; run the command as root, or have "
         "root give you access to /dev/pts/3"},
        {"one's own, closed to oneself", Facts(0000, false, false, false, true, true),
         "/dev/pts/3 is alice:tty, mode c---------; you (alice) are not in tty; it is a "
         "pseudo-terminal, which no udev or seat rule covers; give yourself read and write "
         "access (chmod u+rw /dev/pts/3)"},
        {"the mode lets one in", Facts(0666, false, false, false),
         "/dev/ttyUSB0 is root:dialout, mode crw-rw-rw-; you (alice) are not in dialout; no seat "
         "rule gives it to you; its mode lets you in, so something else refuses (a security "
         "module, a container); check those"},
    };
    // Whole texts are compared, so a changed wording, separator or clause order has to be changed
    // here too. The wording and the translating function are passed in, and the case's name tells
    // which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(PermissionAdvice(c.facts, texts::kPermissionTexts,
                                   [](const TrText& text) { return Tr(text); }),
                  c.advice)
            << c.name;
}

TEST(PermissionAdvice, ReadsTheFactsOfARealNode)
{
    PermissionFacts facts;
    // ASSERT, because the checks below are meaningless unless the facts were read.
    ASSERT_TRUE(ReadPermissionFacts("/dev/null", facts));
    EXPECT_EQ(facts.owner, "root");
    // On an ordinary Linux system /dev/null belongs to root and is open to all, which makes it a
    // real node with predictable facts.
    EXPECT_EQ(ModeText(facts.mode), "crw-rw-rw-");
    EXPECT_FALSE(facts.pseudoTerminal);
    // The same object is filled again, so the flag has to be set anew by each read. /dev/ptmx
    // counts as a pseudo-terminal although its path is not under /dev/pts.
    EXPECT_TRUE(ReadPermissionFacts("/dev/ptmx", facts));
    EXPECT_TRUE(facts.pseudoTerminal);
    // A path that does not exist is reported by the return value.
    EXPECT_FALSE(ReadPermissionFacts("/no/such/node", facts));
}

}  // namespace
}  // namespace ravik
