// Files: the text stream of the task script, links planted in its place,
// writes that fail or fall short, standard output and error, exit.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include "dos_fixture.h"
#include "platform/dos.h"

namespace fs = std::filesystem;

class DosFiles : public DosTest {
protected:
    void TearDown() override { dos_close_all(); }
};

TEST_F(DosFiles, TextStreamWritesLineEndsAsCrLf) {
    uint16_t error = 0;
    DosFile* f = dos_create_text("$$$.scr", &error);
    ASSERT_NE(f, nullptr) << dos_error_text(error);
    EXPECT_TRUE(dos_fprintf(f, &error, "3\n"));
    EXPECT_TRUE(dos_fprintf(f, &error, "%s\n", "C:\\DRAW\\HOUSE"));
    dos_close_all();
    EXPECT_EQ(dir.read_file("$$$.scr"), "3\r\nC:\\DRAW\\HOUSE\r\n");
}

TEST_F(DosFiles, LongOutputIsWrittenWholeAcrossTheTransferBuffer) {
    // Line ends fall on every offset of the buffer's edge.
    std::string line(30, 'a');
    std::string want;
    uint16_t error = 0;
    DosFile* f = dos_create_text("long.txt", &error);
    ASSERT_NE(f, nullptr);
    std::string text;
    for (int i = 0; i < 200; ++i) {
        std::string l = line.substr(0, static_cast<size_t>(i % 31));
        text += l + "\n";
        want += l + "\r\n";
    }
    EXPECT_TRUE(dos_fprintf(f, &error, "%s", text.c_str()));
    EXPECT_TRUE(dos_fprintf(f, &error, "%s|%d\n", text.c_str(), 7));
    want += want.substr(0, want.size()) + "|7\r\n";
    dos_close_all();
    EXPECT_EQ(dir.read_file("long.txt"), want);
}

TEST_F(DosFiles, AnExistingFileIsCutToTheNewContents) {
    dir.write_file("$$$.scr", std::string(1000, 'z'));
    uint16_t error = 0;
    DosFile* f = dos_create_text("$$$.scr", &error);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(dos_fprintf(f, &error, "5\n"));
    dos_close_all();
    EXPECT_EQ(dir.read_file("$$$.scr"), "5\r\n");
}

TEST_F(DosFiles, ALinkPlantedInPlaceOfTheScriptIsReplacedNotFollowed) {
    dir.write_file("victim.txt", "keep me");
    dir.make_dir("victimdir");
    struct Case {
        const char* target;
    } cases[] = {{"victim.txt"}, {"nothing-here"}, {"victimdir"}, {"$$$.scr"}};
    for (const Case& c : cases) {
        fs::remove(dir.path() / "$$$.scr");
        fs::create_symlink(c.target, dir.path() / "$$$.scr");
        uint16_t error = 0;
        DosFile* f = dos_create_text("$$$.scr", &error);
        ASSERT_NE(f, nullptr) << c.target << ": " << dos_error_text(error);
        EXPECT_TRUE(dos_fprintf(f, &error, "1\n"));
        dos_close_all();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "$$$.scr"))) << c.target;
        EXPECT_EQ(dir.read_file("$$$.scr"), "1\r\n") << c.target;
        EXPECT_EQ(dir.read_file("victim.txt"), "keep me");
        EXPECT_FALSE(fs::exists(dir.path() / "nothing-here"));
        EXPECT_TRUE(fs::is_empty(dir.path() / "victimdir"));
    }
}

TEST_F(DosFiles, AFullDeviceIsReported) {
    uint16_t error = 0;
    DosFile* f = dos_create_text("C:\\dev\\full", &error);
    ASSERT_NE(f, nullptr) << dos_error_text(error);
    EXPECT_FALSE(dos_fprintf(f, &error, "1\n%s\n", "C:\\X"));
    EXPECT_EQ(error, ENOSPC);
    EXPECT_STREQ(dos_error_text(error), "No space left on device");
}

// A file-size limit lets part of a write through: the short count and the
// reason both come back, and the process lives on (SIGXFSZ is ignored).
TEST_F(DosFiles, AShortWriteIsReportedWithItsReason) {
    open_to_all(dir.path());
    std::optional<int> result = run_unprivileged([] {
        std::signal(SIGXFSZ, SIG_DFL);
        ScriptedHost child_host;
        Machine child{child_host, MachineConfig{}};
        struct rlimit limit = {10, 10};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        if (mkdir("limited", 0755) != 0 && errno != EEXIST) return 101;
        uint16_t error = 0;
        DosFile* f = dos_create_text("limited\\a.scr", &error);
        if (f == nullptr) return 102;
        if (dos_fprintf(f, &error, "%s\n", "C:\\DRAW\\HOUSE") || error != EFBIG) return 1;
        DosFile* g = dos_create_text("limited\\b.scr", &error);
        if (g == nullptr) return 103;
        Regs r{};
        r.ax = 0x4000;
        r.bx = 6;  // the second file's handle
        r.cx = 20;
        r.ds = 0x0900;
        int86(0x21, r, r);
        if (r.cflag != 0 || r.ax != 10) return 2;  // MS-DOS: the count written
        if (dos_write(6, "more", 4, &error) != -1 || error != EFBIG) return 3;
        dos_close_all();
        struct stat st;
        if (stat("limited/a.scr", &st) != 0 || st.st_size != 10) return 4;
        return 0;
    });
    ASSERT_TRUE(result.has_value());
    if (*result == 200) GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(*result, 0) << "1: fprintf, 2: function 40h, 3: write after the limit, 4: the file";
}

// Caught, not ignored: an ignored signal would stay ignored in the CAD
// program started in the launcher's place.
TEST_F(DosFiles, TheFileSizeSignalIsCaughtSoTheLaunchedProgramGetsItsDefault) {
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &now), 0);
    EXPECT_NE(now.sa_handler, SIG_IGN);
    EXPECT_NE(now.sa_handler, SIG_DFL);
}

TEST_F(DosFiles, ADirectoryTheUserCannotWriteRefusesTheScript) {
    open_to_all(dir.path());
    dir.make_dir("locked");
    fs::permissions(dir.path() / "locked", fs::perms(0555));
    std::optional<int> result = run_unprivileged([] {
        if (chdir("locked") != 0) return 100;
        uint16_t error = 0;
        if (dos_create_text("$$$.scr", &error) != nullptr) return 1;
        if (std::string(dos_error_text(error)) != "Permission denied") return 2;
        return 0;
    });
    ASSERT_TRUE(result.has_value());
    if (*result == 200) GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(*result, 0) << "1: made the file, 2: another error";
    EXPECT_FALSE(fs::exists(dir.path() / "locked/$$$.scr"));
}

TEST_F(DosFiles, HandlesRunOutAndCloseAllGivesThemBack) {
    uint16_t error = 0;
    for (int i = 0; i < 15; ++i) {
        ASSERT_NE(dos_create_text(("f" + std::to_string(i)).c_str(), &error), nullptr) << i;
    }
    EXPECT_EQ(dos_create_text("one-more", &error), nullptr);
    EXPECT_STREQ(dos_error_text(error), "Too many open files");
    EXPECT_FALSE(fs::exists(dir.path() / "one-more"));
    dos_close_all();
    EXPECT_NE(dos_create_text("one-more", &error), nullptr);
}

TEST_F(DosFiles, StandardOutputAndErrorGetTheTextAsWritten) {
    dos_printf(DOS_STDOUT, "MarlGate Executing...\n");
    dos_puts(DOS_STDERR, "Critical Error : ");
    dos_printf(DOS_STDERR, "%s\n", dos_error_text(ENOENT));
    std::string big(3000, 'q');
    dos_printf(DOS_STDOUT, "%s", big.c_str());
    EXPECT_EQ(host.out(), "MarlGate Executing...\n" + big);
    EXPECT_EQ(host.err(), "Critical Error : No such file or directory\n");
    EXPECT_EQ(dos_write(DOS_STDOUT, "abc", 3), 3);
}

TEST_F(DosFiles, ExitClosesTheFilesAndEndsWithTheCode) {
    uint16_t error = 0;
    DosFile* f = dos_create_text("$$$.scr", &error);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(dos_fprintf(f, &error, "7\n"));
    try {
        dos_exit(3);
        FAIL() << "exit came back";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_EQ(dir.read_file("$$$.scr"), "7\r\n");
    EXPECT_FALSE(dos_fprintf(f, &error, "8\n")) << "the stream is closed";
    EXPECT_EQ(error, EBADF);
}

TEST_F(DosFiles, KernelHandlesOpenWriteAndClose) {
    dir.write_file("Data.Txt", "old");
    Regs r = int21_text(0x3D01, "DATA.TXT");  // another case: found all the same
    ASSERT_EQ(r.cflag, 0);
    uint16_t handle = r.ax;
    EXPECT_GE(handle, 5);
    EXPECT_EQ(dos_write(handle, "N", 1), 1);
    EXPECT_EQ(int21(0x3E00, handle).cflag, 0);
    EXPECT_EQ(dir.read_file("Data.Txt"), "Nld");
    r = int21(0x3E00, handle);
    EXPECT_EQ(r.cflag, 1);
    EXPECT_EQ(r.ax, EBADF);
    r = int21_text(0x3D00, "missing.txt");
    EXPECT_EQ(r.cflag, 1);
    EXPECT_EQ(r.ax, ENOENT);
    uint16_t error = 0;
    EXPECT_EQ(dos_write(19, "x", 1, &error), -1);
    EXPECT_EQ(error, EBADF);
}
