// SPDX-License-Identifier: Apache-2.0
#include "PermissionAdvice.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace ravik {
namespace {

// Gathers what the system says about a device node and the process's effective user, then turns it
// into one line of advice. ReadPermissionFacts fills a PermissionFacts from stat, the user and
// group databases and udev's files; PermissionAdvice works from that struct alone, so the facts
// must be read first. Membership is looked up twice, in the running process and in the group
// database, because the two differ until the user logs in again.
constexpr unsigned kPtyMasterMajor = 5;   // /dev/ptmx, /dev/tty
constexpr unsigned kFirstPtyMajor = 136;  // /dev/pts/N
constexpr unsigned kLastPtyMajor = 143;

std::string UserName(uid_t uid)
{
    // The entry lies in storage that a later lookup may overwrite, so the name is copied out at
    // once. An id without an entry is given as its decimal number.
    const passwd* entry = ::getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid)
{
    const group* entry = ::getgrgid(gid);
    return entry ? entry->gr_name : std::to_string(gid);
}

bool ProcessHasGroup(gid_t gid)
{
    // Asked separately because getgroups need not include the effective group.
    if (::getegid() == gid)
        return true;
    // With size 0 getgroups only returns the number of groups, which sizes the buffer for the
    // second call.
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0 && ::getgroups(count, groups.data()) == count)
        for (const gid_t member : groups)
            if (member == gid)
                return true;
    return false;
}

bool DatabaseListsUser(const std::string& user, gid_t primary, gid_t gid)
{
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // When the buffer is too small the call fails and sets `count` to the number needed: a user in
    // 70 groups fails at 64, then succeeds with 70.
    if (::getgrouplist(user.c_str(), primary, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(user.c_str(), primary, groups.data(), &count) < 0)
            return false;
    }
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    return false;
}

// udev keeps each device's tags in its database: "G:uaccess" when the seat rule applies.
bool TaggedForTheSeat(dev_t device, bool character)
{
    // Character device 188:0 is looked up as /run/udev/data/c188:0. A file that cannot be opened
    // yields no lines, hence false.
    std::ifstream data("/run/udev/data/" + std::string(character ? "c" : "b") +
                       std::to_string(major(device)) + ":" + std::to_string(minor(device)));
    for (std::string line; std::getline(data, line);)
        if (line == "G:uaccess" || line == "Q:uaccess")
            return true;
    return false;
}

}  // namespace

std::string ModeText(unsigned mode)
{
    std::string text = S_ISCHR(mode) ? "c" : S_ISBLK(mode) ? "b" : S_ISDIR(mode) ? "d" : "-";
    const char* letters = "rwxrwxrwx";
    // The mask moves from owner read (0400) down to others execute (0001), so 0660 gives
    // "rw-rw----".
    for (int bit = 0; bit < 9; ++bit)
        text += (mode & (0400u >> bit)) ? letters[bit] : '-';
    return text;
}

bool ReadPermissionFacts(const std::string& node, PermissionFacts& facts)
{
    struct stat status {};
    // stat follows symbolic links, so the facts describe the target while `node` keeps the path as
    // given. On failure `facts` is left untouched.
    if (::stat(node.c_str(), &status) != 0)
        return false;
    const uid_t uid = ::geteuid();
    facts.node = node;
    facts.owner = UserName(status.st_uid);
    facts.group = GroupName(status.st_gid);
    facts.mode = status.st_mode;
    facts.userIsOwner = status.st_uid == uid;
    facts.user = UserName(uid);
    facts.inGroup = ProcessHasGroup(status.st_gid);
    const passwd* me = ::getpwuid(uid);
    // The database is asked only when the process lacks the group, so inGroup always implies
    // listedInGroup.
    facts.listedInGroup = facts.inGroup ||
                          (me && DatabaseListsUser(me->pw_name, me->pw_gid, status.st_gid));
    const bool character = S_ISCHR(status.st_mode);
    facts.seatRule = (character || S_ISBLK(status.st_mode)) &&
                     TaggedForTheSeat(status.st_rdev, character);
    const unsigned kind = major(status.st_rdev);
    facts.pseudoTerminal =
        character && (kind == kPtyMasterMajor || (kind >= kFirstPtyMajor && kind <= kLastPtyMajor));
    return true;
}

std::string PermissionAdvice(const PermissionFacts& facts, const PermissionTexts& texts,
                             const std::function<std::string(const TrText&)>& translate)
{
    const auto fill = [&translate](const TrText& text,
                                   std::initializer_list<std::string_view> values) {
        return Fill(translate(text), values);
    };
    // Opening for both reading and writing needs both bits: 0640 leaves the group with 0040, which
    // does not count.
    const bool ownerMayUse = (facts.mode & 0600u) == 0600u;
    const bool groupMayUse = (facts.mode & 0060u) == 0060u;
    const bool othersMayUse = (facts.mode & 0006u) == 0006u;

    std::string membership;
    // inGroup is tested first because listedInGroup is true then as well.
    if (facts.inGroup)
        membership = fill(texts.inGroup, {facts.user, facts.group});
    else if (facts.listedInGroup)
        membership = fill(texts.listedInGroup, {facts.user, facts.group});
    else
        membership = fill(texts.notInGroup, {facts.user, facts.group});
    const std::string seat = facts.pseudoTerminal ? translate(texts.pseudoTerminal)
                             : facts.seatRule     ? translate(texts.seatNotThisSession)
                                                  : translate(texts.noSeatRule);

    std::string whatToDo;
    // The order matters. For the owner the system looks at the owner bits alone, so missing ones
    // are reported before any group or other access. Next come the cases where the mode already
    // allows access, and only then the group remedies: mode 0660 gives logInAgain to a listed user
    // and addToGroup to an unlisted one, unless the node is a pseudo-terminal.
    if (facts.userIsOwner && !ownerMayUse)
        whatToDo = fill(texts.ownerMode, {facts.node});
    else if (othersMayUse || (facts.userIsOwner && ownerMayUse) || (facts.inGroup && groupMayUse))
        whatToDo = translate(texts.checkElse);
    else if (groupMayUse && facts.listedInGroup)
        whatToDo = fill(texts.logInAgain, {facts.group});
    else if (groupMayUse && !facts.pseudoTerminal)
        whatToDo = fill(texts.addToGroup, {facts.group, facts.user});
    else if (facts.pseudoTerminal || facts.seatRule)
        whatToDo = fill(texts.askOwner, {facts.owner, facts.node});
    else
        whatToDo = translate(texts.installRule);

    return Fill("%1; %2; %3; %4",
                {fill(texts.facts, {facts.node, facts.owner, facts.group, ModeText(facts.mode)}),
                 membership, seat, whatToDo});
}

}  // namespace ravik
