// SPDX-License-Identifier: Apache-2.0
// Screen assertions through the real programs: wait for a screen that is still changing, find
// an icon, results as JSON (on success and on failure), JUnit XML and directories of
// references, against ravik-display-sim over a real pseudo-terminal.

#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <fstream>

namespace ravik::e2e {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const ProcessResult& run)
{
    return "exit " + std::to_string(run.exitCode) + "\nout: " + run.out + "\nerr: " + run.err;
}

// The one JSON object a --json run prints; an empty object when it printed something else.
QJsonObject JsonOf(const ProcessResult& run)
{
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to return. On a parse error the test is marked as failed and goes on with an empty object.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << Quoted(run);
    // The first newline must also be the last character. Empty output passes here, since both
    // sides are then npos, but the parse check above has already failed for it.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
    return document.object();
}

// Returns a copy in which each pixel of the rectangle has the low 15 bits of its device colour
// flipped, so 0x1234 becomes 0x6DCB and no pixel keeps its value by chance. The tests rely on this
// when they expect width times height differing pixels. The rectangle must lie within the screen,
// as nothing is clipped.
std::vector<Colour> Inverted(std::vector<Colour> pixels, int x0, int y0, int width, int height)
{
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            Colour& c = pixels[static_cast<std::size_t>(y) * kScreenWidth + x];
            c = DeviceToColor(static_cast<std::uint16_t>(ColorToDevice(c) ^ 0x7FFF));
        }
    return pixels;
}

// Copies row by row, top row first, which is the order `screen` itself has. The rectangle must lie
// within the screen here too.
std::vector<Colour> Block(const std::vector<Colour>& screen, int x0, int y0, int width, int height)
{
    std::vector<Colour> block;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            block.push_back(screen[static_cast<std::size_t>(y) * kScreenWidth + x]);
    return block;
}

}  // namespace

// --- region references -------------------------------------------------------------------------

TEST(RegionReferences, ReadByCompareAndSnapshotExpect)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(13);
    WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, screen);
    // The clock in the corner ticked.
    WriteBitmap(dir / "ticked.bmp", kScreenWidth, kScreenHeight, Inverted(screen, 600, 0, 40, 16));
    // One picture saved under three names, each with a JSON file of the same name that lists its
    // areas. The pixels are equal, so these references differ by their areas alone.
    const QImage reference = QImage(QString::fromStdString((dir / "screen.bmp").string()));
    ASSERT_TRUE(reference.save(QString::fromStdString((dir / "home.png").string())));
    ASSERT_TRUE(reference.save(QString::fromStdString((dir / "menu.png").string())));
    ASSERT_TRUE(reference.save(QString::fromStdString((dir / "ocr.png").string())));
    // The exclude area covers x 560 to 639 and y 0 to 15, and so takes in the ticked block at x
    // 600 to 639. The rest of the screen is equal, and the result counts the match area alone: 1
    // of 1.
    std::ofstream(dir / "home.json")
        << R"({"area": [{"xpos": 0, "ypos": 0, "width": 640, "height": 480, "type": "match"},
                        {"xpos": 560, "ypos": 0, "width": 80, "height": 16, "type": "exclude"}],
             "tags": ["home"], "properties": []})";
    // The area holds 80 x 16 = 1280 pixels, of which the ticked block changed 40 x 16 = 640. That
    // is 50 % equal, below the 90 asked for.
    std::ofstream(dir / "menu.json")
        << R"({"area": [{"xpos": 560, "ypos": 0, "width": 80, "height": 16, "match": 90}]})";
    std::ofstream(dir / "ocr.json")
        << R"({"area": [{"xpos": 0, "ypos": 0, "width": 8, "height": 8, "type": "ocr"}]})";
    // Cut off in the middle of an object, and without a picture beside it; the message has to be
    // about the JSON.
    std::ofstream(dir / "broken.json") << R"({"area": [{"xpos": 0, "ypos": 0, "width": 700,)";
    const std::string ticked = (dir / "ticked.bmp").string();
    const std::string diff = (dir / "diff.png").string();
    struct Case {
        std::string reference;
        int exitCode;
        std::string says;  // on standard output, or standard error for exit 3
    };
    // Naming home.png gives the same result as home.json, so the areas apply when the picture is
    // named too. Exit code 0 is a match, 4 a difference and 3 a comparison that could not be made.
    const Case cases[] = {
        {(dir / "home.json").string(), 0, "every area matches (1 of 1)\n"},
        {(dir / "home.png").string(), 0, "every area matches (1 of 1)\n"},
        {(dir / "menu.json").string(), 4,
         "areas matching: 0 of 1; area 1 (x 560, y 0, 80 x 16) is 50 % equal, 90 % needed"},
        {(dir / "ocr.json").string(), 3,
         "area 1 is an ocr area, and this program does not read "
         "text"},
        {(dir / "broken.json").string(), 3, "broken.json is not valid JSON"},
    };
    for (const Case& c : cases) {
        // Removes the picture of the case before, so that the check below tells whether this run
        // wrote one.
        fs::remove(diff);
        const ProcessResult run = RunDisplay({"compare", "--diff", diff, c.reference, ticked});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.reference << "\n" << Quoted(run);
        EXPECT_NE((c.exitCode == 3 ? run.err : run.out).find(c.says), std::string::npos)
            << Quoted(run);
        EXPECT_EQ(fs::exists(diff), c.exitCode != 3) << "nothing is written when it fails";
    }

    // The same ticked screen now comes over the link; it passes against home.png because the
    // exclude area counts for --expect as well.
    Emulator sim({"--screen", ticked});
    ASSERT_FALSE(sim.Device().empty());
    const ProcessResult expected =
        RunDisplay({"snapshot", "--device", sim.Device(), "--expect", (dir / "home.png").string(),
                    (dir / "shot.png").string()});
    EXPECT_EQ(expected.exitCode, 0) << Quoted(expected);
    const ProcessResult broken =
        RunDisplay({"snapshot", "--device", sim.Device(), "--expect",
                    (dir / "broken.json").string(), (dir / "never.png").string()});
    EXPECT_EQ(broken.exitCode, 3) << Quoted(broken);
    EXPECT_FALSE(fs::exists(dir / "never.png")) << "no snapshot for a comparison never made";
}

// --- wait ------------------------------------------------------------------------------------

TEST(Wait, ForAScreenThatIsStillChanging)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(7);
    WriteBitmap(dir / "start.bmp", kScreenWidth, kScreenHeight, screen);
    // The screen it settles on, as a snapshot of a screen that has stopped changing sees it.
    {
        // This emulator lives in the inner block, so it is gone before the cases start their own.
        // --stable makes the snapshot wait out the changes, which gives the reference for the
        // first case.
        Emulator settled({"--screen", (dir / "start.bmp").string(), "--changing", "3"});
        ASSERT_FALSE(settled.Device().empty());
        const ProcessResult run = RunDisplay(
            {"snapshot", "--device", settled.Device(), "--stable", (dir / "settled.png").string()});
        ASSERT_EQ(run.exitCode, 0) << Quoted(run);
    }
    // Each pixel differs from the start screen, so this reference serves as the one that does not
    // appear.
    WriteBitmap(dir / "never.bmp", kScreenWidth, kScreenHeight, Inverted(screen, 0, 0, 640, 480));

    struct Case {
        const char* name;
        std::vector<std::string> references;
        int exitCode;
        std::string result;
        std::string matched;
        int attempts;  // at least
        std::string timeout;
    };
    const std::string settled = (dir / "settled.png").string();
    const std::string start = (dir / "start.bmp").string();
    const std::string never = (dir / "never.bmp").string();
    // In the first two cases the reference that matches is listed second, so one that does not fit
    // must not keep the next from being tried. The second case matches on attempt 1, as the first
    // frame is still the start screen.
    const Case cases[] = {
        // Frames 1 to 3 each differ from the last; frame 4 is the settled screen.
        {"the settled screen", {never, settled}, 0, "matched", settled, 4, "60"},
        {"the first screen comes first", {settled, start}, 0, "matched", start, 1, "60"},
        {"a screen that never comes", {never}, 4, "timeout", "", 1, "2"},
    };
    for (const Case& c : cases) {
        // A new emulator for each case starts the changes from the beginning; one kept from the
        // case before could have settled already.
        Emulator sim({"--screen", start, "--changing", "3"});
        ASSERT_FALSE(sim.Device().empty());
        std::vector<std::string> args{"wait",       "--device",
                                      sim.Device(), "--timeout",
                                      c.timeout,    "--json",
                                      "--save",     (dir / "last.png").string()};
        args.insert(args.end(), c.references.begin(), c.references.end());
        const ProcessResult run = RunDisplay(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << Quoted(run);
        const QJsonObject json = JsonOf(run);
        EXPECT_EQ(json["command"].toString(), "wait") << c.name;
        EXPECT_EQ(json["status"].toInt(), c.exitCode) << c.name;
        EXPECT_EQ(json["result"].toString().toStdString(), c.result) << c.name;
        EXPECT_EQ(json["matched"].toString().toStdString(), c.matched) << c.name;
        // At least, because the number of tries within 2 s depends on the machine; for a match the
        // exact count is checked below.
        EXPECT_GE(json["attempts"].toInt(), c.attempts) << c.name;
        EXPECT_TRUE(fs::exists(dir / "last.png")) << c.name;
        if (c.exitCode == 0) {
            // With --json the line for people is on standard error, which leaves standard output
            // to the one JSON line that JsonOf asks for.
            EXPECT_NE(run.err.find("matched " + c.matched), std::string::npos) << run.err;
            EXPECT_EQ(json["attempts"].toInt(), c.attempts) << c.name;
        } else {
            EXPECT_NE(run.err.find("timeout: no reference appeared within 2 s; the closest, " +
                                   never + ": "),
                      std::string::npos)
                << run.err;
        }
    }
}

TEST(Wait, AFailedTransferIsTriedAgainNotTakenForAMismatch)
{
    ScratchDirectory dir;
    WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, DevicePicture(8));
    Emulator sim({"--screen", (dir / "screen.bmp").string(), "--fault", "bad-sum=10",
                  "--faulty-links", "1"});
    ASSERT_FALSE(sim.Device().empty());
    const ProcessResult run = RunDisplay(
        {"wait", "--device", sim.Device(), "--timeout", "20", (dir / "screen.bmp").string()});
    EXPECT_EQ(run.exitCode, 0) << Quoted(run);
    EXPECT_EQ(run.out, "matched " + (dir / "screen.bmp").string() + "\n");
    // The error lines prove that the fault really happened; a match alone could also come from a
    // run without one. Standard output still holds nothing but the match.
    EXPECT_NE(run.err.find("Error 2!"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("trying again"), std::string::npos) << run.err;
}

// --- find ------------------------------------------------------------------------------------

TEST(Find, TheIconOnTheScreenOrInAFile)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(9);
    WriteBitmap(dir / "screen.bmp", kScreenWidth, kScreenHeight, screen);
    // Cut from the screen itself at 123,321, so the icon covers x 123 to 186 and y 321 to 384
    // there. The cases below choose their regions around these numbers.
    WriteBitmap(dir / "icon.bmp", 64, 64, Block(screen, 123, 321, 64, 64));
    WriteBitmap(dir / "other.bmp", 64, 64,
                Block(Inverted(screen, 0, 0, 640, 480), 123, 321, 64, 64));
    Emulator sim({"--screen", (dir / "screen.bmp").string()});
    ASSERT_FALSE(sim.Device().empty());
    const std::string icon = (dir / "icon.bmp").string();
    const std::string file = (dir / "screen.bmp").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
    };
    // The region 100,300,100,100 spans x 100 to 199 and y 300 to 399 and holds the whole icon.
    // 0,0,150,480 ends at x 149 and cuts it, which counts as not found (4). 600,0,64,64 would
    // reach x 663, past the screen's 640 columns, and fails with 3; a region of three numbers is a
    // usage error, 64.
    const Case cases[] = {
        {{"find", icon, file}, 0, "found at 123,321\n"},
        {{"find", "--device", sim.Device(), icon}, 0, "found at 123,321\n"},
        {{"find", "--region", "100,300,100,100", icon, file}, 0, "found at 123,321\n"},
        {{"find", "--all", icon, file}, 0, "found at 123,321\n"},
        {{"find", "--region", "0,0,150,480", icon, file}, 4, ""},
        {{"find", (dir / "other.bmp").string(), file}, 4, ""},
        {{"find", "--region", "600,0,64,64", icon, file}, 3, ""},
        {{"find", "--region", "1,2,3", icon, file}, 64, ""},
    };
    for (const Case& c : cases) {
        const ProcessResult run = RunDisplay(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << Quoted(run);
        // The not-found line says more than these fixed words, so just the phrase is looked for,
        // and the empty `out` of those cases is not compared.
        if (c.exitCode == 4)
            EXPECT_NE(run.out.find("not found: "), std::string::npos) << Quoted(run);
        else
            EXPECT_EQ(run.out, c.out) << Quoted(run);
    }
    const ProcessResult json = RunDisplay({"find", "--json", icon, file});
    const QJsonObject object = JsonOf(json);
    EXPECT_EQ(object["result"].toString(), "found");
    EXPECT_EQ(object["position"].toObject()["x"].toInt(), 123);
    EXPECT_EQ(object["position"].toObject()["y"].toInt(), 321);
}

// --- --json and --junit ----------------------------------------------------------------------

TEST(MachineResults, JsonOnSuccessAndOnFailure)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(10);
    WriteBitmap(dir / "ref.bmp", kScreenWidth, kScreenHeight, screen);
    // A block of 3 x 2 at 10,20: the 6 differing pixels and the box checked after the loop come
    // from these numbers.
    WriteBitmap(dir / "off.bmp", kScreenWidth, kScreenHeight, Inverted(screen, 10, 20, 3, 2));
    Emulator sim({"--screen", (dir / "ref.bmp").string()});
    ASSERT_FALSE(sim.Device().empty());
    const std::string ref = (dir / "ref.bmp").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string command;
        std::string result;
        bool reason;
    };
    // The status must repeat the exit code. A reason belongs to the failures (1, 3 and 64) but not
    // to a plain difference (4), which is a result like any other.
    const Case cases[] = {
        {{"snapshot", "--device", sim.Device(), (dir / "shot.png").string()},
         0,
         "snapshot",
         "ok",
         false},
        {{"snapshot", "--device", sim.Device(), "--expect", ref, (dir / "shot2.png").string()},
         0,
         "snapshot",
         "equal",
         false},
        {{"compare", ref, (dir / "off.bmp").string()}, 4, "compare", "different", false},
        {{"compare", ref, (dir / "missing.bmp").string()}, 3, "compare", "failed", true},
        {{"snapshot", "--device", (dir / "no-such-tty").string(), (dir / "x.png").string()},
         1,
         "snapshot",
         "failed",
         true},
        {{"compare", "--tolerance", "99", ref, ref}, 64, "compare", "failed", true},
        {{"snapshot", "--device", sim.Device(), "-"}, 64, "snapshot", "failed", true},
        {{"logo", "--dry-run", (dir / "frame.png").string(), ref}, 0, "logo", "ok", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        const ProcessResult run = RunDisplay(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << Quoted(run);
        const QJsonObject json = JsonOf(run);
        EXPECT_EQ(json["command"].toString().toStdString(), c.command) << Quoted(run);
        EXPECT_EQ(json["status"].toInt(), c.exitCode) << Quoted(run);
        EXPECT_EQ(json["result"].toString().toStdString(), c.result) << Quoted(run);
        EXPECT_EQ(json.contains("reason"), c.reason) << Quoted(run);
        if (c.reason) {
            EXPECT_NE(run.err.find(json["reason"].toString().toStdString()), std::string::npos)
                << "the reason is the line people read\n"
                << Quoted(run);
        }
    }
    const QJsonObject different =
        JsonOf(RunDisplay({"compare", "--json", ref, (dir / "off.bmp").string()}));
    EXPECT_EQ(different["differingPixels"].toInt(), 6);
    const QJsonObject box = different["box"].toObject();
    EXPECT_EQ(box["x"].toInt(), 10);
    EXPECT_EQ(box["y"].toInt(), 20);
    EXPECT_EQ(box["width"].toInt(), 3);
    EXPECT_EQ(box["height"].toInt(), 2);
    const QJsonObject shot = JsonOf(RunDisplay(
        {"snapshot", "--json", "--device", sim.Device(), (dir / "shot3.rgb555").string()}));
    EXPECT_EQ(shot["frameSha256"].toString().size(), 64);
    EXPECT_EQ(shot["files"].toArray().at(0).toString().toStdString(),
              (dir / "shot3.rgb555").string());
    // A snapshot held to a reference tells the checksum of the frame it captured.
    const QJsonObject expected =
        JsonOf(RunDisplay({"snapshot", "--json", "--device", sim.Device(), "--expect", ref,
                           (dir / "shot4.png").string()}));
    // The emulator's screen does not change between the two runs, so the sums agree although one
    // file is .rgb555 and the other .png: the sum is of the frame, not of the file.
    EXPECT_EQ(expected["frameSha256"].toString(), shot["frameSha256"].toString());
}

TEST(MachineResults, JUnitWithThePicturesAttached)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(11);
    WriteBitmap(dir / "ref.bmp", kScreenWidth, kScreenHeight, screen);
    // A single pixel, for the singular wording in the failure message below.
    WriteBitmap(dir / "off.bmp", kScreenWidth, kScreenHeight, Inverted(screen, 1, 1, 1, 1));
    const ProcessResult run = RunDisplay({"compare", "--junit", (dir / "junit.xml").string(),
                                          "--diff", (dir / "diff.png").string(),
                                          (dir / "ref.bmp").string(), (dir / "off.bmp").string()});
    EXPECT_EQ(run.exitCode, 4) << Quoted(run);
    const std::vector<std::uint8_t> bytes = ReadBytes(dir / "junit.xml");
    QXmlStreamReader xml(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<qsizetype>(bytes.size())));
    int cases = 0;
    QString failure, systemOut;
    // atEnd() is also true after a parse error, so the loop ends on broken XML, and hasError() has
    // to be asked before the findings count. readElementText moves the reader on to the end of its
    // element.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"testcase")
            ++cases;
        else if (xml.name() == u"failure")
            failure = xml.attributes().value("message").toString();
        else if (xml.name() == u"system-out")
            systemOut = xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(cases, 1);
    EXPECT_TRUE(failure.startsWith("1 pixel differs")) << failure.toStdString();
    // Both inputs and the diff must be named by their full paths, each in its own attachment mark.
    for (const char* name : {"off.bmp", "ref.bmp", "diff.png"})
        EXPECT_TRUE(systemOut.contains(QString("[[ATTACHMENT|") +
                                       QString::fromStdString((dir / name).string()) + "]]"))
            << systemOut.toStdString();
}

// --- directories -----------------------------------------------------------------------------

TEST(CompareDirectories, PairsTheReportAndUpdates)
{
    ScratchDirectory dir;
    const std::vector<Colour> screen = DevicePicture(12);
    // The tree gives one pair for each outcome: home.bmp is equal, menu/open.bmp differs in 10 x
    // 10 = 100 pixels, gone.bmp has no shot and added.bmp has no reference. The subdirectory shows
    // that names keep their relative path.
    fs::create_directories(dir / "refs/menu");
    fs::create_directories(dir / "shots/menu");
    WriteBitmap(dir / "refs/home.bmp", kScreenWidth, kScreenHeight, screen);
    WriteBitmap(dir / "shots/home.bmp", kScreenWidth, kScreenHeight, screen);
    WriteBitmap(dir / "refs/menu/open.bmp", kScreenWidth, kScreenHeight, screen);
    WriteBitmap(dir / "shots/menu/open.bmp", kScreenWidth, kScreenHeight,
                Inverted(screen, 5, 5, 10, 10));
    WriteBitmap(dir / "refs/gone.bmp", kScreenWidth, kScreenHeight, screen);
    WriteBitmap(dir / "shots/added.bmp", kScreenWidth, kScreenHeight, screen);
    const std::string refs = (dir / "refs").string();
    const std::string shots = (dir / "shots").string();

    const ProcessResult run =
        RunDisplay({"compare", "--json", "--jobs", "2", "--report", (dir / "report").string(),
                    "--junit", (dir / "junit.xml").string(), refs, shots});
    EXPECT_EQ(run.exitCode, 4) << Quoted(run);
    const QJsonObject json = JsonOf(run);
    EXPECT_EQ(json["result"].toString(), "different");
    std::vector<std::string> pairs;
    for (const QJsonValue& pair : json["pairs"].toArray())
        pairs.push_back(pair["name"].toString().toStdString() + " " +
                        pair["result"].toString().toStdString());
    // Two jobs may finish in either order, while the pairs are expected sorted by name.
    EXPECT_EQ(pairs, (std::vector<std::string>{"added.bmp new", "gone.bmp missing",
                                               "home.bmp equal", "menu/open.bmp different"}));
    EXPECT_NE(run.err.find("different menu/open.bmp: 100 pixels differ"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("4 pairs: 1 equal, 1 different, 1 missing, 1 new"), std::string::npos)
        << run.err;
    const std::vector<std::uint8_t> page = ReadBytes(dir / "report/index.html");
    const std::string html(page.begin(), page.end());
    EXPECT_NE(html.find("menu/open.bmp"), std::string::npos);
    // menu/open.bmp is the fourth pair by name, hence the 4 in front of its pictures.
    for (const std::string picture : {"4-reference.png", "4-actual.png", "4-diff.png"}) {
        EXPECT_NE(html.find("pictures/" + picture), std::string::npos) << picture;
        EXPECT_TRUE(fs::exists(dir / "report/pictures" / picture)) << picture;
    }
    const std::vector<std::uint8_t> junit = ReadBytes(dir / "junit.xml");
    EXPECT_NE(std::string(junit.begin(), junit.end()).find("tests=\"4\""), std::string::npos);

    // --update takes the changed and the new picture into the references, but has no shot to take
    // for gone.bmp, so the exit code stays 4.
    const ProcessResult update = RunDisplay({"compare", "--update", refs, shots});
    EXPECT_EQ(update.exitCode, 4) << "gone.bmp is still missing\n" << Quoted(update);
    EXPECT_NE(update.out.find("updated menu/open.bmp: "), std::string::npos) << Quoted(update);
    EXPECT_NE(update.out.find("added added.bmp: "), std::string::npos) << Quoted(update);
    fs::remove(dir / "refs/gone.bmp");
    // With gone.bmp removed, the remaining three pairs are equal only if the update really wrote
    // its files.
    const ProcessResult after = RunDisplay({"compare", refs, shots});
    EXPECT_EQ(after.exitCode, 0) << Quoted(after);
}

}  // namespace ravik::e2e
