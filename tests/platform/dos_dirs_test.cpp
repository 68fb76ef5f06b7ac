// Drives, the current directory text and change directory.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dos_fixture.h"
#include "platform/dos.h"

namespace fs = std::filesystem;

namespace {

std::string current_dir() {
    char buffer[128];
    std::memset(buffer, 'x', sizeof buffer);
    if (!dos_current_dir(buffer, sizeof buffer)) {
        EXPECT_EQ(buffer[0], '\0') << "a failure leaves an empty text";
        return "(failed)";
    }
    return buffer;
}

}  // namespace

using DosDirs = DosTest;

TEST_F(DosDirs, DriveCIsCurrentAndStaysSo) {
    EXPECT_EQ(dos_current_drive(), 2);
    EXPECT_EQ(dos_select_drive(0), 5) << "A: to E:";
    EXPECT_EQ(dos_current_drive(), 2);
    EXPECT_EQ(dos_select_drive(2), 5);
    EXPECT_EQ(dos_current_drive(), 2);
}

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
    ASSERT_LT(base + 3, 127u);
    std::string fill(127 - base - 1, 'd');
    dir.make_dir(fill);
    ASSERT_EQ(chdir(fill.c_str()), 0);
    EXPECT_EQ(current_dir().size(), 127u);
    ASSERT_EQ(chdir(".."), 0);
    dir.make_dir(fill + "e");
    ASSERT_EQ(chdir((fill + "e").c_str()), 0);
    EXPECT_EQ(current_dir(), "(failed)");
    char small[10];
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_FALSE(dos_current_dir(small, sizeof small)) << "a buffer too small fails, never overflows";
    EXPECT_EQ(small[0], '\0');
}

TEST_F(DosDirs, ChangeDirectoryTakesAbsoluteRelativeAndOtherCase) {
    dir.make_dir("Draw/Parts");
    dir.make_dir("draw2");
    const std::string root = dos_text_of(dir.path());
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
    const char* refused[] = {"nowhere", "plain.txt", "A:\\", "D:\\tmp", "", "C:"};
    for (const char* to : refused) {
        EXPECT_FALSE(dos_change_dir(to)) << to;
        EXPECT_EQ(fs::current_path(), dir.path()) << to;
    }
    EXPECT_FALSE(dos_change_dir(std::string(200, 'a').c_str())) << "longer than an MS-DOS path";
}

TEST_F(DosDirs, AnExactNameWinsOverOneOfOtherCase) {
    dir.make_dir("draw");
    dir.make_dir("DRAW");
    EXPECT_TRUE(dos_change_dir("DRAW"));
    EXPECT_EQ(fs::current_path(), dir.path() / "DRAW");
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_TRUE(dos_change_dir("Draw")) << "no exact name: the lowest of the others";
    EXPECT_EQ(fs::current_path(), dir.path() / "DRAW");
}
