// SPDX-License-Identifier: Apache-2.0
#pragma once
// Why this user may not open a device node, and the one thing to do about it: who owns the
// node, its group and mode, whether this user is in that group (or will be at the next log-in),
// whether a seat rule (udev's uaccess tag) would give it to whoever sits at the machine.

#include "Translate.h"

#include <functional>
#include <string>

namespace ravik {

// What the system says about the node and the user.
struct PermissionFacts {
    std::string node;
    std::string owner;  // the owner's name, or the number when it has none
    std::string group;
    unsigned mode = 0;  // st_mode
    bool userIsOwner = false;
    std::string user;
    bool inGroup = false;         // this process has the group
    bool listedInGroup = false;   // the group database lists the user: a later log-in has it
    bool seatRule = false;        // udev tagged the node "uaccess"
    bool pseudoTerminal = false;  // /dev/pts/N, /dev/ptmx: made by a program, no rule for it
};

// The facts for `node`, read now; false when the node cannot even be looked at.
bool ReadPermissionFacts(const std::string& node, PermissionFacts& facts);

// "crw-rw----", as ls shows it.
std::string ModeText(unsigned mode);

// The texts one front end explains with; %N as noted in CommandTexts.h and WindowTexts.h.
struct PermissionTexts {
    TrText facts;          // %1 node, %2 owner, %3 group, %4 mode
    TrText inGroup;        // %1 user, %2 group
    TrText listedInGroup;  // %1 user, %2 group
    TrText notInGroup;     // %1 user, %2 group
    TrText seatNotThisSession;
    TrText noSeatRule;
    TrText pseudoTerminal;  // in place of the seat sentence
    TrText logInAgain;      // %1 group
    TrText addToGroup;      // %1 group, %2 user
    TrText installRule;
    TrText askOwner;   // %1 owner, %2 node
    TrText ownerMode;  // %1 node
    TrText checkElse;  // the mode allows it: something else refuses
};

// "FACTS; MEMBERSHIP; SEAT; WHAT TO DO", each part as `translate` gives it.
std::string PermissionAdvice(const PermissionFacts& facts, const PermissionTexts& texts,
                             const std::function<std::string(const TrText&)>& translate);

}  // namespace ravik
