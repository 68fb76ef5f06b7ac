// The directory MarlGate is started in, on a real terminal: refused before
// the terminal is touched when the DOS view cannot show it, taken by the
// link a shell came through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/menu_screen.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using namespace e2e;

std::string dos_text(const std::filesystem::path& host) {
    std::string s = "C:" + host.string();
    for (char& c : s) {
        if (c == '/') c = '\\';
    }
    return s;
}

TEST(StartUp, RefusedBeforeTheTerminalIsTouched) {
    TempDir dir;
    ASSERT_LT(dir.path().string().size(), 120u) << "the scratch directory's path is too long";
    const std::string too_long(125 - dir.path().string().size(), 'L');  // a text of 128 characters
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"My Drawings", "a space in a name); start MarlGate in a directory whose path has none"},
        {"star*q?", "a \"*\" in a name); start MarlGate in a directory whose path has none"},
        {"nul", "\"nul\", a name DOS keeps for a device); start MarlGate in a directory whose path has none"},
        {too_long, "128 characters as a DOS path, more than 127); start MarlGate in a directory with a shorter path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        SessionOptions o;
        o.cwd = dir.make_dir(c.name);
        o.env["PWD"] = "";
        o.stderr_file = dir.path() / "err.txt";
        PtySession s(o);
        EXPECT_EQ(describe_status(s.wait_exit()), exited_with(2));
        s.drain();
        EXPECT_EQ(s.output(), "") << "nothing may reach the terminal";
        EXPECT_EQ(s.stty_modes(), s.initial_modes());
        EXPECT_EQ(dir.read_file("err.txt"), "marlgate: the DOS view cannot show this directory (" + o.cwd.string() +
                                                ": " + c.reason + " (a link to it will do)\n");
    }
}

// Started in a link to a directory whose path has a space: the drawings are
// named through the link, and the CAD program starts in the directory.
TEST(StartUp, ALinkToADirectoryWithASpaceWillDo) {
    TempDir dir;
    const auto real = dir.make_dir("My Drawings");
    for (const char* name : {"HOUSE.DWG", "ROOF.DWG"}) std::ofstream(real / name) << name;
    const auto link = dir.path() / "draw";
    std::filesystem::create_directory_symlink("My Drawings", link);
    const auto bin = dir.make_dir("bin");
    std::ofstream(bin / "acad.exe") << "#!/bin/sh\npwd -P > \"$MARLGATE_E2E_RECORD\"\nexit 7\n";
    std::filesystem::permissions(bin / "acad.exe", std::filesystem::perms::owner_all);

    SessionOptions o;
    o.cwd = link;
    o.env["PWD"] = link.string();
    o.env["PATH"] = bin.string() + ":/usr/bin:/bin";
    o.env["MARLGATE_E2E_RECORD"] = (dir.path() / "record").string();
    PtySession s(o);
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send("\x1bOB\x1bOB\r\x1bOB\r");  // Edit, the second drawing
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(7)) << s.screen().picture();
    EXPECT_EQ(dir.read_file("record"), std::filesystem::canonical(real).string() + "\n");
    EXPECT_EQ(dir.read_file("My Drawings/$$$.scr"), "2\r\n" + dos_text(link) + "\\ROOF\r\n");
}

}  // namespace
