// Drives, the current directory text and change directory.
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "dos_fixture.h"
#include "platform/dos.h"
#include "platform/model/dos_paths.h"
#include "support/env_setting.h"

namespace fs = std::filesystem;

namespace {

// The buffer holds the longest text allowed, 127 characters and the terminator. Failure comes back
// as "(failed)", which cannot be mistaken for a directory, since those texts start with "C:\", so
// tests can compare both outcomes as strings.
std::string current_dir() {
    char buffer[128];
    // Without the fill, the check for an empty text after a failure could pass by chance on a zero
    // byte already on the stack.
    std::memset(buffer, 'x', sizeof buffer);
    if (!dos_current_dir(buffer, sizeof buffer)) {
        EXPECT_EQ(buffer[0], '\0') << "a failure leaves an empty text";
        return "(failed)";
    }
    return buffer;
}

}  // namespace

class DosDirs : public DosTest {
protected:
    // Function 3Bh: 0, or the error number it failed with.
    static uint16_t change_dir_error(const std::string& to) {
        // 0x3B00 puts the function number in AH and 0 in AL. AX counts as an error number only
        // when carry is set; after a success its content is ignored.
        Regs r = int21_text(0x3B00, to);
        return r.cflag != 0 ? r.ax : 0;
    }
};

TEST_F(DosDirs, DriveCIsCurrentAndStaysSo) {
    // Drives count from 0 for A:, so 2 is C:. Selecting a drive returns how many there are,
    // whichever was asked for, and asking for A: does not move the current drive.
    EXPECT_EQ(dos_current_drive(), 2);
    EXPECT_EQ(dos_select_drive(0), 5) << "A: to E:";
    EXPECT_EQ(dos_current_drive(), 2);
    EXPECT_EQ(dos_select_drive(2), 5);
    EXPECT_EQ(dos_current_drive(), 2);
}

// The moves here use the host's own chdir, not the DOS call, so the text has to follow the
// process's real working directory. The root keeps its closing backslash, while other directories
// have none.
TEST_F(DosDirs, CurrentDirectoryTextIsTheHostsWithBackslashes) {
    EXPECT_EQ(current_dir(), dos_text_of(dir.path()));
    dir.make_dir("Draw/Parts");
    ASSERT_EQ(chdir("Draw/Parts"), 0);
    EXPECT_EQ(current_dir(), dos_text_of(dir.path() / "Draw/Parts")) << "case kept";
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(current_dir(), "C:\\");
}

TEST_F(DosDirs, CurrentDirectoryFailsBeyond127Characters) {
    // The temporary directory's own path counts: grow it to exactly 127
    // characters of text, then one more.
    size_t base = dos_text_of(dir.path()).size();
    // This keeps the unsigned subtraction below from wrapping and leaves a name of at least three
    // characters: with a base of 123, 127 - 123 - 1 = 3.
    ASSERT_LT(base + 3, 127u);
    // The 1 is the backslash between the two parts. With a base of 30 the name gets 96 characters,
    // and 30 + 1 + 96 = 127.
    std::string fill(127 - base - 1, 'd');
    dir.make_dir(fill);
    ASSERT_EQ(chdir(fill.c_str()), 0);
    EXPECT_EQ(current_dir().size(), 127u);
    ASSERT_EQ(chdir(".."), 0);
    // One character more makes 128, which would leave no room for the terminator in a 128-byte
    // buffer.
    dir.make_dir(fill + "e");
    ASSERT_EQ(chdir((fill + "e").c_str()), 0);
    EXPECT_EQ(current_dir(), "(failed)");
    char small[10];
    // Back to the short directory first: in the overlong one the call fails for its length anyway,
    // and the small buffer would prove nothing.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_FALSE(dos_current_dir(small, sizeof small)) << "a buffer too small fails, never overflows";
    EXPECT_EQ(small[0], '\0');
}

TEST_F(DosDirs, ChangeDirectoryTakesAbsoluteRelativeAndOtherCase) {
    dir.make_dir("Draw/Parts");
    dir.make_dir("draw2");
    const std::string root = dos_text_of(dir.path());
    // The cases form one walk, each relative name starting where the case before it landed, so
    // their order matters. "PARTS" is looked up inside Draw, and the mixed-case path climbs out of
    // draw2 first. The last case is absolute without a drive letter and is taken from the root.
    struct Case {
        std::string to;
        fs::path lands;
    } cases[] = {
        {"Draw", dir.path() / "Draw"},
        {"PARTS", dir.path() / "Draw/Parts"},
        {"..", dir.path() / "Draw"},
        {root + "\\DRAW\\parts", dir.path() / "Draw/Parts"},
        {"c:" + root.substr(2) + "/draw2", dir.path() / "draw2"},
        {"..\\dRaW\\pArTs\\", dir.path() / "Draw/Parts"},
        {"C:\\", "/"},
        {root.substr(2), dir.path()},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(dos_change_dir(c.to.c_str())) << c.to;
        EXPECT_EQ(fs::current_path(), c.lands) << c.to;
    }
}

TEST_F(DosDirs, ChangeDirectoryRefusalsLeaveTheDirectory) {
    dir.write_file("plain.txt");
    // In turn: a missing name, a file, two other drives, an empty text, and a drive letter with no
    // path after it.
    const char* refused[] = {"nowhere", "plain.txt", "A:\\", "D:\\tmp", "", "C:"};
    for (const char* to : refused) {
        EXPECT_FALSE(dos_change_dir(to)) << to;
        EXPECT_EQ(fs::current_path(), dir.path()) << to;
    }
    EXPECT_FALSE(dos_change_dir(std::string(200, 'a').c_str())) << "longer than an MS-DOS path";
}

// Both directories can exist side by side only on a host file system that tells case apart.
TEST_F(DosDirs, AnExactNameWinsOverOneOfOtherCase) {
    dir.make_dir("draw");
    dir.make_dir("DRAW");
    EXPECT_TRUE(dos_change_dir("DRAW"));
    EXPECT_EQ(fs::current_path(), dir.path() / "DRAW");
    ASSERT_EQ(chdir(".."), 0);
    // "Draw" matches both names when case is ignored. Capitals sort before small letters, 'D'
    // being 0x44 and 'd' 0x64, so DRAW is the lowest.
    EXPECT_TRUE(dos_change_dir("Draw")) << "no exact name: the lowest of the others";
    EXPECT_EQ(fs::current_path(), dir.path() / "DRAW");
}

TEST_F(DosDirs, WhatTheViewCanShow) {
    using dos::paths::Unfit;
    // None of these paths is created: the verdict rests on the text alone. The numbered devices
    // end at com4 and lpt3, so com5 and lpt4 pass as ordinary names.
    const struct {
        std::string host;
        Unfit fit;
    } cases[] = {
        {"/", Unfit::none},
        {"/home/ann/draw", Unfit::none},
        {"/srv/caf\xe9", Unfit::none},
        {"/" + std::string(124, 'd'), Unfit::none},  // "C:\" and 124 more: 127
        {"/" + std::string(125, 'd'), Unfit::too_long},
        {"/home/user/My Drawings", Unfit::space},
        {"/srv/x/a\\b", Unfit::backslash},
        {"/w/proj\nQUIT", Unfit::control},
        {"/w/tab\tbed", Unfit::control},
        {"/w/esc\x1b[2J", Unfit::control},
        {"/w/del\x7f", Unfit::control},
        // The characters no DOS name may hold, and the names DOS keeps for
        // its devices, with or without an extension, in any case, anywhere
        // in the path.
        {"/tmp/d/star*q", Unfit::reserved},
        {"/tmp/d/what?", Unfit::reserved},
        {"/tmp/d/a:b", Unfit::reserved},
        {"/tmp/d/say\"hi\"", Unfit::reserved},
        {"/tmp/d/<in>", Unfit::reserved},
        {"/tmp/d/pi|pe", Unfit::reserved},
        {"/tmp/con", Unfit::device},
        {"/tmp/NUL/draw", Unfit::device},
        {"/tmp/Aux.dir", Unfit::device},
        {"/prn", Unfit::device},
        {"/tmp/com1", Unfit::device},
        {"/tmp/com4.txt", Unfit::device},
        {"/tmp/lpt1", Unfit::device},
        {"/tmp/LPT3", Unfit::device},
        {"/tmp/clock$", Unfit::device},
        // Names that only resemble them.
        {"/tmp/com5/lpt4/com0/console/nul_/conx.txt/clock/acon", Unfit::none},
        {"/tmp/a+b,c;d=e[f]", Unfit::none},
    };
    for (const auto& c : cases) EXPECT_EQ(dos::paths::fit_of(c.host), c.fit) << c.host;
    // The optional second argument receives what did not fit: the single character for a reserved
    // one, the whole name for a device, with its extension and case kept.
    std::string part;
    EXPECT_EQ(dos::paths::fit_of("/tmp/d/a:b?", &part), Unfit::reserved);
    EXPECT_EQ(part, ":") << "the first that does not fit";
    EXPECT_EQ(dos::paths::fit_of("/tmp/Com2.d/con", &part), Unfit::device);
    EXPECT_EQ(part, "Com2.d");
}

TEST_F(DosDirs, TheStartUpTextComesFromPwdWhenItNamesTheDirectory) {
    const fs::path& d = dir.path();
    dir.make_dir("My Drawings");
    dir.make_dir("Plain");
    // The links cover both directions: "draw" gives a directory with a space in its name a text
    // that fits, while "an alias" gives a fitting directory a name that does not.
    fs::create_symlink("My Drawings", d / "draw");
    fs::create_symlink("Plain", d / "alias");
    fs::create_symlink("Plain", d / "an alias");
    const std::string at = d.string();
    const struct {
        const char* what;
        const char* cwd;
        std::optional<std::string> pwd;
        std::string text;
    } cases[] = {
        {"a link a shell came through", "My Drawings", at + "/draw", dos_text_of(d / "draw")},
        {"no PWD: the working directory's own text, which has a space", "My Drawings", std::nullopt, "(failed)"},
        {"PWD names another directory", "My Drawings", at + "/Plain", "(failed)"},
        {"PWD not absolute", "My Drawings", "draw", "(failed)"},
        {"PWD with a dot", "My Drawings", at + "/./draw", "(failed)"},
        {"PWD with a dot-dot", "My Drawings", at + "/Plain/../draw", "(failed)"},
        {"PWD with an empty name", "My Drawings", at + "//draw", "(failed)"},
        {"PWD ending in a slash", "My Drawings", at + "/draw/", "(failed)"},
        {"both fit: PWD's", "Plain", at + "/alias", dos_text_of(d / "alias")},
        {"PWD does not fit: the working directory's", "Plain", at + "/an alias", dos_text_of(d / "Plain")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The directory and PWD must be in place before the Machine is made, because the text
        // under test depends on how the machine was started. A fresh one for each case keeps an
        // earlier start-up name from carrying over.
        ASSERT_EQ(chdir((d / c.cwd).c_str()), 0);
        EnvSetting pwd("PWD", c.pwd ? c.pwd->c_str() : nullptr);
        ScriptedHost started_host;
        Machine started(started_host, MachineConfig{});
        EXPECT_EQ(current_dir(), c.text);
    }
}

// Below the start-up directory every directory is shown below the name it
// was started by, whichever way the change went.
TEST_F(DosDirs, TheStartUpDirectoryKeepsItsNameBelowIt) {
    const fs::path& d = dir.path();
    dir.make_dir("My Drawings/OLD.DWG");
    // Its path begins with the start-up directory's whole path yet lies outside it. Matching by
    // bare prefix would wrongly show it as "draw" with an "x" added.
    dir.make_dir("My Drawingsx");
    fs::create_symlink("My Drawings", d / "draw");
    ASSERT_EQ(chdir((d / "My Drawings").c_str()), 0);
    EnvSetting pwd("PWD", (d / "draw").c_str());
    ScriptedHost started_host;
    Machine started(started_host, MachineConfig{});
    const std::string start = dos_text_of(d / "draw");
    // Each step starts from the directory the last one left. The start-up directory's real name,
    // space included, is accepted because the place it leads to can be shown as "draw"; its
    // neighbour has no such name and is refused.
    const struct {
        std::string to;
        uint16_t error;
        std::string text;
    } steps[] = {
        {"OLD.DWG", 0, start + "\\OLD.DWG"},
        {"..", 0, start},
        {"C:\\", 0, "C:\\"},
        {start + "\\old.dwg", 0, start + "\\OLD.DWG"},
        {dos_text_of(d / "My Drawings"), 0, start},
        {"..\\My Drawingsx", ENOENT, start},
        {"..", 0, dos_text_of(d)},
        {"draw", 0, start},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(change_dir_error(s.to), s.error) << s.to;
        EXPECT_EQ(current_dir(), s.text) << s.to;
    }
    // The host reports the real directory with links resolved, so it differs from the DOS text
    // even though both mean the same place.
    EXPECT_EQ(fs::current_path(), d / "My Drawings");
}

TEST_F(DosDirs, ChangeDirectoryRefusesWhatTheViewCannotShow) {
    const fs::path& d = dir.path();
    const size_t base = dos_text_of(d).size();
    ASSERT_LT(base + 3, 127u);
    // This name brings the text to exactly 127 characters, so any step below it is too long: "M"
    // adds a backslash and one letter, 127 + 2 = 129.
    const std::string deep(127 - base - 1, 'd');
    dir.make_dir(deep + "/MORE");
    dir.make_dir(deep + "/M");
    // The directories really exist, so a refusal cannot come from a missing target. The links to
    // them have names that fit, which shows that the place a link leads to is judged too.
    for (const char* target : {"a b", "a\\b", "proj\nQUIT", "star*q", "con"}) dir.make_dir(target);
    fs::create_symlink("a b", d / "SPACE.DWG");
    fs::create_symlink("a\\b", d / "BSLASH.DWG");
    fs::create_symlink("proj\nQUIT", d / "CTRL.DWG");
    fs::create_symlink("star*q", d / "STAR.DWG");
    const std::string start = dos_text_of(d);
    for (const char* to : {"SPACE.DWG", "BSLASH.DWG", "CTRL.DWG", "a b", "STAR.DWG", "CON", "con"}) {
        EXPECT_EQ(change_dir_error(to), ENOENT) << to;
        EXPECT_EQ(current_dir(), start) << to << ": the directory stays";
    }
    ASSERT_EQ(change_dir_error(deep), 0);
    EXPECT_EQ(current_dir().size(), 127u);
    EXPECT_EQ(change_dir_error("MORE"), ENOENT) << "a text of 132 characters";
    EXPECT_EQ(change_dir_error("M"), ENOENT) << "a text of 129 characters";
    // After the refusals both the DOS text and the host's directory are checked, so that neither
    // can have moved without the other.
    EXPECT_EQ(current_dir(), start + "\\" + deep);
    EXPECT_EQ(fs::current_path(), d / deep);
}
