// The chosen path: the directory, a "\" unless it is a drive's root, the
// name up to its first dot, never past the 141-byte buffer.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "chooser/chooser.h"
#include "chooser_fixture.h"
#include "launcher/launcher.h"
#include "launcher/script.h"
#include "platform/dos.h"

namespace {

class ChooserPathTest : public ChooserTest {
protected:
    void SetUp() override {
        ChooserTest::SetUp();
        running = 99;
        launch_args[1] = nullptr;
        std::strcpy(chosen_path, "EARLIER");
    }

    // Goes down into new directories until the current directory's text
    // is exactly `length` characters long; the host path of the last.
    std::filesystem::path descend_to(size_t length) {
        std::filesystem::path at = dir.path();
        size_t have = dos_path(at).size();
        if (have + 2 > length) return {};
        char letter = 'A';
        while (have < length) {
            size_t left = length - have;  // "\" and the name
            size_t take = left <= 9 ? left : left == 10 ? 5 : 9;
            std::string name(take - 1, letter++);
            at /= name;
            std::filesystem::create_directory(at);
            EXPECT_TRUE(dos_change_dir(name.c_str()));
            have += take;
        }
        return at;
    }

    void choose_first(int16_t task = 2) {
        settle();
        host.key(keys::enter);
        settle();
        host.key(keys::esc);  // only if the first choice was refused
        task_choice = task;
        task_pattern = "*.dwg";
        chooser_run();
    }
};

}  // namespace

TEST_F(ChooserPathTest, RootOrNot) {
    struct Case {
        const char* dir;
        const char* name;
        const char* path;
        const char* cut;
    };
    for (Case c :
         {Case{"C:\\", "HOUSE.DWG", "C:\\HOUSE", "HOUSE"}, Case{"C:\\DRAW", "HOUSE.DWG", "C:\\DRAW\\HOUSE", "HOUSE"},
          Case{"E:\\", "A.B", "E:\\A", "A"}, Case{"C:\\DRAW\\OLD.DWG", "PLAN.DWG", "C:\\DRAW\\OLD.DWG\\PLAN", "PLAN"},
          Case{"C:\\DRAW", "NOEXT", "C:\\DRAW\\NOEXT", "NOEXT"}}) {
        SCOPED_TRACE(c.path);
        char name[14];
        std::strcpy(name, c.name);
        chooser_make_path(c.dir, name);
        EXPECT_STREQ(chosen_path, c.path);
        EXPECT_STREQ(name, c.cut);
    }
}

TEST_F(ChooserPathTest, NeverPastTheBuffer) {
    const std::string dir_text = "C:\\" + std::string(200, 'D');
    char name[14] = "HOUSE.DWG";
    chooser_make_path(dir_text.c_str(), name);
    EXPECT_EQ(std::strlen(chosen_path), CHOSEN_PATH_SIZE - 1);
    EXPECT_EQ(std::string(chosen_path), dir_text.substr(0, CHOSEN_PATH_SIZE - 1));
}

TEST_F(ChooserPathTest, LongestDirectoryTheSystemReports) {
    std::filesystem::path deep = descend_to(127);
    if (deep.empty()) GTEST_SKIP() << "the temporary directory's path is too long";
    dir.write_file((deep / "ABCDEFGH.DWG").string().substr(dir.path().string().size() + 1));
    choose_first();
    EXPECT_EQ(running, 0);
    ASSERT_EQ(launch_args[1], chosen_path);
    EXPECT_EQ(std::string(chosen_path), dos_path(deep) + "\\ABCDEFGH");
    EXPECT_EQ(std::strlen(chosen_path), 136u);
}

// A directory listed below the deepest one MS-DOS can name is not entered:
// the list of the directory the user is in comes back, and a drawing there
// is still chosen with its full path.
TEST_F(ChooserPathTest, NoStepBelowTheLongestDirectory) {
    std::filesystem::path deep = descend_to(127);
    if (deep.empty()) GTEST_SKIP() << "the temporary directory's path is too long";
    const std::string inside = deep.string().substr(dir.path().string().size() + 1);
    dir.write_file(inside + "/HOUSE.DWG");
    dir.make_dir(inside + "/MORE.DWG");
    dir.write_file(inside + "/MORE.DWG/SHED.DWG");
    settle();
    host.keys({keys::down, keys::enter});  // MORE.DWG
    settle();
    host.key(keys::enter);  // HOUSE.DWG
    task_choice = 2;
    task_pattern = "*.dwg";
    chooser_run();
    EXPECT_EQ(std::filesystem::current_path(), deep);
    EXPECT_EQ(row_text(2, 2).substr(0, 9), "HOUSE.DWG") << "the same list again";
    EXPECT_EQ(row_text(3, 2).substr(0, 8), "MORE.DWG");
    EXPECT_EQ(running, 0);
    ASSERT_EQ(launch_args[1], chosen_path);
    EXPECT_EQ(std::string(chosen_path), dos_path(deep) + "\\HOUSE");
}

// Below the deepest directory MS-DOS can name there is no path to hand on;
// the choice is refused and the list shown again.
TEST_F(ChooserPathTest, TooDeepForTheCurrentDirectoryText) {
    std::filesystem::path deep = descend_to(127);
    if (deep.empty()) GTEST_SKIP() << "the temporary directory's path is too long";
    std::filesystem::create_directory(deep / "MORE");
    // MS-DOS does not go there; the program is there all the same when a
    // directory above it was renamed to a longer name.
    ASSERT_EQ(::chdir("MORE"), 0);
    char text[128];
    ASSERT_FALSE(dos_current_dir(text, sizeof text));
    std::filesystem::path more = deep / "MORE";
    dir.write_file((more / "HOUSE.DWG").string().substr(dir.path().string().size() + 1));
    choose_first();
    EXPECT_EQ(running, 1);
    EXPECT_EQ(launch_args[1], nullptr);
    EXPECT_STREQ(chosen_path, "EARLIER");
}
