// SPDX-License-Identifier: Apache-2.0
// The file writer's rules, one table, run through a helper process as this user and, when we
// are root, once more as nobody.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs a table of cases against the file writer and checks what is left on disk. For each case a
// fresh folder is made, the case puts something at the target's place, a helper process writes the
// new content there, and its exit code and printed reason are compared with the case before the
// case's own check and a search for leftover files. A runner says which user the helper runs as
// and which way of writing it uses, so the same table serves several tests. Writing into a FIFO
// with a reader is tested apart, since a reader must be held open meanwhile.
constexpr char kOldContent[] = "the old content of the file";
// Fifteen bytes, which is more than the 4-byte size limit one case sets, so that write cannot
// finish.
constexpr char kNewContent[] = "the new content";

// Who runs the writer: this process's user, or nobody through setpriv.
struct Runner {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
    bool viaSetpriv = false;
    bool consistentOnly = false;  // the writer asked for CrashSafety::Consistent
    bool inPieces = false;        // the writer wrote a FileInPieces where one could begin
    // A user who is certainly not the runner: nobody when the runner is root, root for anyone
    // else.
    uid_t Other() const { return uid == 0 ? NobodyUid() : 0; }
    static uid_t NobodyUid()
    {
        const passwd* entry = getpwnam("nobody");
        // 65534 is the customary number for nobody, used where the user database has no such
        // entry.
        return entry ? entry->pw_uid : 65534;
    }
};

// Empty unless this process is root, both the user and the group exist and setpriv can be
// executed; callers must test the result before using it.
std::optional<Runner> Nobody()
{
    const passwd* user = getpwnam("nobody");
    const group* group = getgrnam("nogroup");
    if (geteuid() != 0 || !user || !group || access("/usr/bin/setpriv", X_OK) != 0)
        return std::nullopt;
    return Runner{"nobody", user->pw_uid, group->gr_gid, true};
}

Runner ThisUser()
{
    // Effective ids, since those are what the kernel gives to files the helper creates.
    return Runner{"this user", geteuid(), getegid(), false};
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

struct stat StatOf(const fs::path& path, bool followLinks = true)
{
    // Zeroed first, so a path that cannot be examined matches no file type and the checks on it
    // fail instead of reading leftover memory.
    struct stat status {};
    (followLinks ? stat : lstat)(path.c_str(), &status);
    return status;
}

void Own(const fs::path& path, const Runner& runner, uid_t uid)
{
    // Changes a symbolic link itself, not its target. When the tests run as root, files they make
    // belong to root and must be handed to the runner; an ordinary user only confirms the
    // ownership it already has.
    ASSERT_EQ(lchown(path.c_str(), uid, runner.gid), 0) << path;
}

// The exit code stays -1 when the command could not be started or did not exit normally. The
// reason holds whatever the helper printed, on either stream.
struct HelperResult {
    int exitCode = -1;
    std::string reason;
};

std::string Quoted(const std::string& text)
{
    // Keeps spaces and other shell characters literal. The text must not contain a single quote
    // itself.
    return "'" + text + "'";
}

HelperResult RunWriter(const Runner& runner, const std::string& path, const std::string& sizeLimit)
{
    std::string command;
    // Root's supplementary groups are cleared as well, otherwise the helper would still have the
    // access they grant and would not be a plain unprivileged user.
    if (runner.viaSetpriv)
        command = "/usr/bin/setpriv --reuid=" + std::to_string(runner.uid) +
                  " --regid=" + std::to_string(runner.gid) + " --clear-groups ";
    command += Quoted(FILE_WRITER_HELPER);
    if (!sizeLimit.empty())
        command += " --size-limit " + sizeLimit;
    if (runner.consistentOnly)
        command += " --consistent";
    if (runner.inPieces)
        command += " --in-pieces";
    // The options go before this point because the helper stops looking for them at the first
    // argument it does not know. Errors are merged into the output, so a message from setpriv or
    // the shell shows up in the failed check.
    command += " " + Quoted(path) + " " + Quoted(kNewContent) + " 2>&1";
    HelperResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    // Reads to the end before pclose, so the command cannot stall on a full pipe or lose its
    // reader.
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.reason.append(buffer, got);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A folder for one case, which the runner owns and may write.
class Scratch {
public:
    explicit Scratch(const Runner& runner)
    {
        // mkdtemp writes the final name over the Xs, so it needs a string it can change.
        std::string name = (fs::temp_directory_path() / "ravik-writer-XXXXXX").string();
        root_ = mkdtemp(name.data());
        // mkdtemp makes the folder with mode 0700; without this another user could not pass
        // through it to reach the work folder.
        chmod(root_.c_str(), 0755);
        dir_ = root_ / "work";
        fs::create_directory(dir_);
        chown(dir_.c_str(), runner.uid, runner.gid);
    }
    ~Scratch()
    {
        std::error_code ignored;
        // One case leaves this folder with mode 0555, and an ordinary user could not delete the
        // file inside it. In the other cases it does not exist and the error is ignored.
        fs::permissions(dir_ / "locked", fs::perms::owner_all, ignored);
        fs::remove_all(root_, ignored);
    }
    const fs::path& Dir() const { return dir_; }
    // Files the writer left behind besides the ones the case made.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> found;
        // Only names starting with a dot count as left behind, so a case must not give its own
        // files such names. The locked folder is listed separately because the iterator does not
        // descend; where it is absent the loop has nothing to visit.
        for (const fs::path& folder : {dir_, dir_ / "locked"}) {
            std::error_code ignored;
            for (const auto& entry : fs::directory_iterator(folder, ignored))
                if (entry.path().filename().string().starts_with('.'))
                    found.push_back(entry.path().string());
        }
        return found;
    }

private:
    fs::path root_;
    fs::path dir_;
};

// Filled in by position, so the order of the fields matters, and a case that needs a late one
// spells out those before it: `false, "4"` sets the size limit and `false, "", "target.bmp"` the
// place to read.
struct WriterCase {
    const char* name;
    // Makes what lies at the target's place; returns the path handed to the writer.
    std::function<fs::path(const Scratch&, const Runner&)> setUp;
    const char* failure;  // the reason expected, or nullptr when the write succeeds
    // What must hold afterwards, besides the content on success.
    std::function<void(const Scratch&, const Runner&, const fs::path&)> check;
    bool needsRoot = false;
    const char* sizeLimit = "";
    // Where the new content is to be read (the target itself when empty).
    const char* contentAt = "";
    bool rootWritesAnyway = false;  // root may write where the case forbids it: it succeeds
};

const WriterCase kWriterCases[] = {
    {"a missing file is created",
     [](const Scratch& s, const Runner&) { return s.Dir() / "new.bmp"; }, nullptr,
     [](const Scratch&, const Runner& r, const fs::path& p) {
         EXPECT_TRUE(S_ISREG(StatOf(p).st_mode));
         EXPECT_EQ(StatOf(p).st_uid, r.uid);
     }},
    {"our own file is replaced whole and keeps its mode",
     [](const Scratch& s, const Runner& r) {
         const fs::path p = s.Dir() / "own.bmp";
         Write(p, kOldContent);
         Own(p, r, r.uid);
         // An unusual mode, unlikely to come from a default, so finding it afterwards shows it was
         // carried over to the replacement.
         chmod(p.c_str(), 0604);
         return p;
     },
     nullptr,
     [](const Scratch&, const Runner&, const fs::path& p) {
         EXPECT_EQ(StatOf(p).st_mode & 07777, 0604u);
     }},
    {"a failed write leaves the old file and no temporary one",
     [](const Scratch& s, const Runner& r) {
         // The helper ignores SIGXFSZ, so going over the 4-byte limit comes back as an ordinary
         // write error with the text below instead of ending the process. The old content must
         // survive that whole.
         const fs::path p = s.Dir() / "own.bmp";
         Write(p, kOldContent);
         Own(p, r, r.uid);
         return p;
     },
     "File too large",
     [](const Scratch&, const Runner&, const fs::path& p) { EXPECT_EQ(Read(p), kOldContent); },
     false, "4"},
    {"a full device says so and stays a device",
     [](const Scratch&, const Runner&) { return fs::path("/dev/full"); }, "No space left on device",
     [](const Scratch&, const Runner&, const fs::path& p) {
         // Had the writer put a new file under this name, the path would now be a regular file and
         // no longer the device.
         EXPECT_TRUE(S_ISCHR(StatOf(p).st_mode));
     }},
    {"a FIFO nobody reads is refused at once",
     [](const Scratch& s, const Runner&) {
         const fs::path p = s.Dir() / "fifo";
         mkfifo(p.c_str(), 0600);
         // mkfifo's mode is cut down by the umask. Setting it again lets any runner open the FIFO,
         // so the refusal comes from the lack of a reader and not from permissions.
         chmod(p.c_str(), 0666);
         return p;
     },
     "No such device or address",
     [](const Scratch&, const Runner&, const fs::path& p) {
         EXPECT_TRUE(S_ISFIFO(StatOf(p).st_mode));
     }},
    {"a hard link stays shared",
     [](const Scratch& s, const Runner& r) {
         const fs::path p = s.Dir() / "a.bmp";
         Write(p, kOldContent);
         Own(p, r, r.uid);
         fs::create_hard_link(p, s.Dir() / "b.bmp");
         return p;
     },
     nullptr,
     [](const Scratch& s, const Runner&, const fs::path& p) {
         // Renaming a new file over this name would leave a link count of 1 and the old content
         // under b.bmp, so the writer has to write into the existing file.
         EXPECT_EQ(StatOf(p).st_nlink, 2u);
         EXPECT_EQ(Read(s.Dir() / "b.bmp"), kNewContent);
     }},
    {"another user's file keeps its owner",
     [](const Scratch& s, const Runner& r) {
         const fs::path p = s.Dir() / "theirs.bmp";
         Write(p, kOldContent);
         Own(p, r, r.Other());
         // Writable for everyone, so the runner may write the content although the file is not its
         // own. A file newly made by the runner would carry the wrong owner.
         chmod(p.c_str(), 0666);
         return p;
     },
     nullptr,
     [](const Scratch&, const Runner& r, const fs::path& p) {
         EXPECT_EQ(StatOf(p).st_uid, r.Other());
         EXPECT_EQ(StatOf(p).st_mode & 07777, 0666u);
     },
     true},
    {"a writable file in a folder we cannot write",
     [](const Scratch& s, const Runner& r) {
         const fs::path locked = s.Dir() / "locked";
         fs::create_directory(locked);
         const fs::path p = locked / "file.bmp";
         Write(p, kOldContent);
         Own(p, r, r.uid);
         Own(locked, r, r.uid);
         // Comes last, since an ordinary user could not create the file in the folder once it is
         // read-only. Such a runner cannot make a temporary file here either, so the content must
         // go straight into the existing file.
         chmod(locked.c_str(), 0555);
         return p;
     },
     nullptr, [](const Scratch&, const Runner&, const fs::path&) {}},
    {"a symbolic link stays and its target gets the content",
     [](const Scratch& s, const Runner& r) {
         const fs::path target = s.Dir() / "target.bmp";
         Write(target, kOldContent);
         Own(target, r, r.uid);
         const fs::path link = s.Dir() / "link.bmp";
         // The target is relative and resolves from the link's own folder, not from the directory
         // the helper runs in.
         fs::create_symlink("target.bmp", link);
         Own(link, r, r.uid);
         return link;
     },
     nullptr,
     [](const Scratch&, const Runner&, const fs::path& p) {
         EXPECT_TRUE(S_ISLNK(StatOf(p, false).st_mode));
     },
     false, "", "target.bmp"},
    {"a read-only file of ours is not replaced",
     [](const Scratch& s, const Runner& r) {
         const fs::path p = s.Dir() / "read-only.bmp";
         Write(p, kOldContent);
         Own(p, r, r.uid);
         // The folder stays writable, so a rename over the file would be possible; the writer must
         // go by the file's own mode and refuse. Root is not held back by that mode, so there the
         // write succeeds and the mode still has to be 0444.
         chmod(p.c_str(), 0444);
         return p;
     },
     "Permission denied",
     [](const Scratch&, const Runner& r, const fs::path& p) {
         EXPECT_EQ(Read(p), r.uid == 0 ? kNewContent : kOldContent);
         EXPECT_EQ(StatOf(p).st_mode & 07777, 0444u);
     },
     false, "", "", true},
    {"a folder is refused",
     [](const Scratch& s, const Runner&) {
         const fs::path p = s.Dir() / "folder";
         fs::create_directory(p);
         return p;
     },
     "Is a directory",
     [](const Scratch&, const Runner&, const fs::path& p) { EXPECT_TRUE(fs::is_empty(p)); }},
};

void RunCases(const Runner& runner)
{
    for (const WriterCase& c : kWriterCases) {
        SCOPED_TRACE(std::string(c.name) + ", as " + runner.name);
        if (c.needsRoot && geteuid() != 0)
            continue;  // only root can give a file to another user
        const Scratch scratch(runner);
        const fs::path path = c.setUp(scratch, runner);
        const HelperResult result = RunWriter(runner, path.string(), c.sizeLimit);
        // The read-only case, for example, expects exit code 1 and "Permission denied" from
        // nobody, but exit code 0 and the new content from root.
        if (c.failure && !(c.rootWritesAnyway && runner.uid == 0)) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.reason, c.failure);
        } else {
            EXPECT_EQ(result.exitCode, 0) << result.reason;
            const fs::path written = *c.contentAt ? scratch.Dir() / c.contentAt : path;
            EXPECT_EQ(Read(written), kNewContent);
        }
        c.check(scratch, runner, path);
        // Checked after failures as well as successes, while the folder still exists.
        EXPECT_EQ(scratch.Leftovers(), std::vector<std::string>());
    }
}

TEST(FileWriterTest, FollowsTheRulesAsThisUser)
{
    RunCases(ThisUser());
}

// Syncing less never loosens a rule: atomic replacement, links, owners, modes, no leftovers.
TEST(FileWriterTest, FollowsTheRulesWhenOnlyConsistencyIsAskedFor)
{
    Runner runner = ThisUser();
    runner.consistentOnly = true;
    RunCases(runner);
}

// A file written in pieces ends as the whole file would: the same rules, the same reasons.
TEST(FileWriterTest, FollowsTheRulesWhenWrittenInPieces)
{
    for (const bool consistentOnly : {false, true}) {
        Runner runner = ThisUser();
        runner.consistentOnly = consistentOnly;
        runner.inPieces = true;
        RunCases(runner);
        // As root this makes four rounds of the table, two users times two safety levels.
        // Otherwise only this user's two are run, without marking the test as skipped.
        if (std::optional<Runner> nobody = Nobody()) {
            nobody->consistentOnly = consistentOnly;
            nobody->inPieces = true;
            RunCases(*nobody);
        }
    }
}

TEST(FileWriterTest, FollowsTheRulesAsAnUnprivilegedUser)
{
    const std::optional<Runner> nobody = Nobody();
    if (!nobody)
        GTEST_SKIP() << "running as another user needs root, setpriv and the user nobody";
    RunCases(*nobody);
}

// A FIFO with a reader gets the bytes and stays a FIFO.
void WriteIntoAFifoThatIsRead(const Runner& runner)
{
    const Scratch scratch(runner);
    const fs::path fifo = scratch.Dir() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(chown(fifo.c_str(), runner.uid, runner.gid), 0);
    // Must be open before the helper starts, or the write would be refused as in the table's FIFO
    // case. Non-blocking, because a plain open for reading would wait for a writer that has not
    // been started yet.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const HelperResult result = RunWriter(runner, fifo.string(), "");
    EXPECT_EQ(result.exitCode, 0) << result.reason;
    char got[64] = {};
    // RunWriter returns after the helper has ended, and the open reader keeps the bytes in the
    // FIFO, so one read finds the whole short content. An error or an empty FIFO yields an empty
    // string and fails the comparison.
    const ssize_t n = read(reader, got, sizeof got);
    close(reader);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), kNewContent);
    EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
}

TEST(FileWriterTest, WritesIntoAFifoThatIsRead)
{
    WriteIntoAFifoThatIsRead(ThisUser());
    if (const std::optional<Runner> nobody = Nobody())
        WriteIntoAFifoThatIsRead(*nobody);
}

}  // namespace
