// The task script that a settled task leaves for the CAD program, and the
// launch that hands the process over to it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "launcher/launcher_fixture.h"

namespace {

class ScriptTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        fill_user_screen();
        user_screen_ = whole_screen();
    }

    // The names in the start-up directory, hidden ones too.
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename());
        return names;
    }

    std::string user_screen_;
};

// The file the launch started, wherever its path was taken from.
std::filesystem::path launched_file(const Outcome& o) {
    return std::filesystem::weakly_canonical(std::filesystem::path(o.launch.cwd) / o.launch.path);
}

std::string hex(const std::string& bytes) {
    std::string out;
    char two[4];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%s%02X", out.empty() ? "" : " ", c);
        out += two;
    }
    return out;
}

TEST_F(ScriptTest, ATaskWithoutADrawingWritesItsNumberAlone) {
    make_cad_program();
    for (int task : {1, 5, 6, 7}) {
        SCOPED_TRACE(task);
        pick_task(task);
        const Outcome o = run_launcher();
        ASSERT_TRUE(o.launched());
        EXPECT_EQ(dir.read_file("$$$.scr"), std::to_string(task) + "\r\n");
    }
    EXPECT_EQ(hex(dir.read_file("$$$.scr")), "37 0D 0A");
    pick_task(5);
    run_launcher();
    EXPECT_EQ(hex(dir.read_file("$$$.scr")), "35 0D 0A");
}

TEST_F(ScriptTest, ADrawingTaskWritesItsNumberAndTheChosenPath) {
    make_cad_program();
    dir.write_file("HOUSE.DWG", "drawing");
    const std::string path = dos_path(dir.path()) + "\\HOUSE";
    for (int task : {2, 3, 4, 8}) {
        SCOPED_TRACE(task);
        pick_task(task);
        host.key(keys::enter);  // the first drawing of the chooser
        const Outcome o = run_launcher();
        ASSERT_TRUE(o.launched());
        const std::string script = dir.read_file("$$$.scr");
        EXPECT_EQ(script, std::to_string(task) + "\r\n" + path + "\r\n");
        EXPECT_EQ(script.size(), 5 + path.size());
    }
}

TEST_F(ScriptTest, AnOlderScriptIsReplacedWhole) {
    make_cad_program();
    dir.write_file("$$$.scr", std::string(1000, 'x'));
    pick_task(5);
    ASSERT_TRUE(run_launcher().launched());
    EXPECT_EQ(hex(dir.read_file("$$$.scr")), "35 0D 0A");
}

TEST_F(ScriptTest, TheLaunchStartsTheCadProgramWithItsTwoArgumentsOnTheUsersScreen) {
    make_cad_program();
    pick_task(6);
    const Outcome o = run_launcher();
    ASSERT_TRUE(o.launched());
    EXPECT_EQ(launched_file(o), (dir.path() / "acad.exe"));
    EXPECT_EQ(o.launch.args, (std::vector<std::string>{"acad", "x", "$$$"}));
    EXPECT_EQ(o.launch.cwd, dir.path().string());
    EXPECT_EQ(host.out(), "MarlGate Executing...\n");
    EXPECT_EQ(host.err(), "");
    EXPECT_EQ(whole_screen(), user_screen_);
    EXPECT_EQ(launch_args[3], nullptr);
}

TEST_F(ScriptTest, TheCadProgramIsLookedForHereFirstThenAlongPath) {
    make_cad_program("path-bin");
    pick_task(1);
    Outcome o = run_launcher();
    ASSERT_TRUE(o.launched());
    EXPECT_EQ(launched_file(o), (dir.path() / "path-bin" / "acad.exe"));

    make_cad_program();
    pick_task(1);
    o = run_launcher();
    ASSERT_TRUE(o.launched());
    EXPECT_EQ(launched_file(o), (dir.path() / "acad.exe"));
}

// An install copied from a DOS disk spells the name in capitals.
TEST_F(ScriptTest, TheCadProgramIsFoundWhateverTheCaseOfItsName) {
    dir.write_file("ACAD.EXE", "#!/bin/sh\n");
    ::chmod((dir.path() / "ACAD.EXE").c_str(), 0755);
    pick_task(1);
    const Outcome o = run_launcher();
    ASSERT_TRUE(o.launched());
    EXPECT_EQ(launched_file(o), dir.path() / "ACAD.EXE");
    EXPECT_EQ(o.launch.args, (std::vector<std::string>{"acad", "x", "$$$"}));
}

TEST_F(ScriptTest, AMissingCadProgramIsReportedAndEndsWithCodeOne) {
    pick_task(1);
    const Outcome o = run_launcher();
    ASSERT_TRUE(o.exited());
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_EQ(host.out(), "MarlGate Executing...\n");
    EXPECT_EQ(host.err(), "Critical Error : No such file or directory\n");
    EXPECT_EQ(whole_screen(), user_screen_) << "the user's screen is already back";
    EXPECT_EQ(dir.read_file("$$$.scr"), "1\r\n");
}

// The start-up directory is write-protected: checked as a user who cannot
// write there (root can), in a child process.  Nothing was handed to the
// CAD program, so the run ends as a failure.
TEST_F(ScriptTest, AScriptThatCannotBeMadeGivesTheStateBackAndEndsWithCodeOne) {
    make_cad_program();
    pick_task(1);
    ::chmod(dir.path().c_str(), 0555);
    const std::optional<int> child = run_unprivileged([this] {
        const Outcome o = run_launcher();
        if (!o.exited()) return 10;
        if (o.exit_code != 1) return 11;
        if (host.err() != "Critical Error : Permission denied\n") return 12;
        if (!host.out().empty()) return 13;
        if (whole_screen() != user_screen_) return 14;
        if (exists("$$$.scr")) return 15;
        return 0;
    });
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(*child, 0) << "10 no exit, 11 exit code, 12 error text, 13 standard output, 14 screen, 15 a script";
}

// A line that does not reach the file whole: the file size limit cuts the
// first write short, or lets the task line through and refuses the path.
TEST_F(ScriptTest, AFailingWriteOfALineEndsLikeAScriptThatCannotBeMade) {
    make_cad_program();
    dir.write_file("HOUSE.DWG");
    dir.write_file("$$$.scr", "5\r\n");
    const std::set<std::string> before = entries();
    struct Case {
        const char* name;
        int task;
        rlim_t limit;
    };
    for (const Case& c : {Case{"short task line", 1, 2}, Case{"task line refused", 7, 0},
                          Case{"path line refused", 3, 3}, Case{"short path line", 8, 10}}) {
        SCOPED_TRACE(c.name);
        pick_task(c.task);
        if (c.task == 3 || c.task == 8) host.key(keys::enter);
        const size_t out_before = host.out().size(), err_before = host.err().size();
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit cut = saved;
        cut.rlim_cur = c.limit;
        void (*previous)(int) = ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &cut);
        const Outcome o = run_launcher();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, previous);

        EXPECT_TRUE(o.exited()) << "no launch with a broken script";
        EXPECT_EQ(o.exit_code, 1);
        EXPECT_EQ(dir.read_file("$$$.scr"), "5\r\n") << "the script that stood there stays as it was";
        EXPECT_EQ(entries(), before) << "the new file is gone";
        EXPECT_EQ(host.out().size(), out_before);
        const std::string err = host.err().substr(err_before);
        EXPECT_EQ(err, "Critical Error : " + std::string(std::strerror(EFBIG)) + "\n");
        EXPECT_EQ(whole_screen(), user_screen_);
    }
}

// What stands as "$$$.scr" is replaced by the new script, never written
// through: a drawing sharing its inode, a link's target, a FIFO the CAD
// program would hang on.  A directory of that name is refused.
TEST_F(ScriptTest, WhatStandsAsTheScriptIsReplacedNeverWrittenThrough) {
    namespace fs = std::filesystem;
    make_cad_program();
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        const char* error;  // null when the script takes its place
    } cases[] = {
        {"a hard link to a drawing", [](const fs::path& p) { fs::create_hard_link("HOUSE.DWG", p); }, nullptr},
        {"a link to a drawing", [](const fs::path& p) { fs::create_symlink("HOUSE.DWG", p); }, nullptr},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink("NEW.DWG", p); }, nullptr},
        {"a FIFO", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, nullptr},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write_file("HOUSE.DWG", "drawing");
        const fs::path script = dir.path() / "$$$.scr";
        fs::remove_all(script);
        c.plant(script);
        const std::set<std::string> before = entries();
        const size_t err_before = host.err().size();
        pick_task(6);
        const Outcome o = run_launcher();
        EXPECT_EQ(dir.read_file("HOUSE.DWG"), "drawing");
        EXPECT_FALSE(exists("NEW.DWG"));
        EXPECT_EQ(entries(), before) << "no new file left beside it";
        if (c.error == nullptr) {
            EXPECT_TRUE(o.launched());
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(script)));
            EXPECT_EQ(fs::hard_link_count(script), 1u);
            EXPECT_EQ(dir.read_file("$$$.scr"), "6\r\n");
        } else {
            EXPECT_TRUE(o.exited());
            EXPECT_EQ(o.exit_code, 1);
            EXPECT_EQ(host.err().substr(err_before), "Critical Error : " + std::string(c.error) + "\n");
            EXPECT_TRUE(fs::is_empty(script));
        }
    }
}

// In a directory open to all with the sticky bit (a shared /tmp), a file
// of another owner may not be replaced by an ordinary user: refused, the
// file left as it was; root may replace it, never writing through it.
TEST_F(ScriptTest, AnotherOwnersScriptInAStickyDirectoryIsRefusedOrReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "another owner's file needs root to make";
    make_cad_program();
    dir.write_file("$$$.scr", "5\r\n");
    ::chmod(dir.path().c_str(), 01777);
    pick_task(1);
    const std::set<std::string> before = entries();
    const std::optional<int> child = run_unprivileged([&] {
        const Outcome o = run_launcher();
        if (!o.exited() || o.exit_code != 1) return 10;
        if (host.err() != "Critical Error : " + std::string(std::strerror(EPERM)) + "\n") return 11;
        if (dir.read_file("$$$.scr") != "5\r\n") return 12;
        if (entries() != before) return 13;
        return 0;
    });
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(*child, 0) << "10 no failure, 11 error text, 12 the old script changed, 13 a file left behind";

    const std::string script = (dir.path() / "$$$.scr").string();
    ASSERT_EQ(::chown(script.c_str(), 65534, 65534), 0);
    const Outcome o = run_launcher();
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_TRUE(o.launched());
    EXPECT_EQ(dir.read_file("$$$.scr"), "1\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(script.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u) << "a file of its own, not the other owner's written through";
}

// Wherever the drawing was chosen, the script is made in the start-up
// directory; one in the drawing's directory is left alone.
TEST_F(ScriptTest, TheScriptIsMadeInTheStartUpDirectoryWhereverTheDrawingWasChosen) {
    make_cad_program();
    dir.write_file("PARTS.DWG/SUB.DWG/BOLT.DWG");
    dir.write_file("PARTS.DWG/SUB.DWG/$$$.scr", "old");
    pick_task(3);
    host.keys({keys::enter, keys::enter, keys::enter});  // PARTS.DWG, SUB.DWG, BOLT.DWG
    const Outcome o = run_launcher();
    ASSERT_TRUE(o.launched());
    EXPECT_EQ(dir.read_file("$$$.scr"), "3\r\n" + dos_path(dir.path()) + "\\PARTS.DWG\\SUB.DWG\\BOLT\r\n");
    EXPECT_EQ(dir.read_file("PARTS.DWG/SUB.DWG/$$$.scr"), "old");
    EXPECT_EQ(o.launch.cwd, dir.path().string());
}

}  // namespace
