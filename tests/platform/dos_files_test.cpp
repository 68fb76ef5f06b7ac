// Files: the text stream of the task script, a new file of its own put in
// place by a rename, links planted in its place, writes that fail or fall
// short, standard output and error, exit.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "dos_fixture.h"
#include "platform/dos.h"

namespace fs = std::filesystem;

// Checks the file calls of the MS-DOS layer against real files in a temporary directory. Text
// streams start in new_stream(), take text through dos_fprintf, which writes each "\n" as CR LF,
// and end in dos_close; create() and int21_text() give bare handles for dos_write and function
// 3Eh. Results are then read back from the host's side, so both the reported error and the bytes
// on disk count. Tests that need a resource limit or a user without privileges run in a forked
// child, which reports by its exit code.
class DosFiles : public DosTest {
protected:
    // Runs before the fixture's members are destroyed, so streams left open are closed while the
    // machine and the directory still exist.
    void TearDown() override { dos_close_all(); }

    // A new text stream in the directory `where` names ("" for the
    // current one); its DOS name in `name`.
    static DosFile* new_stream(std::string& name, const char* where = "") {
        // Used both ways: it goes in holding the directory prefix and comes back with the new
        // file's name after it.
        char path[64];
        std::strcpy(path, where);
        uint16_t error = 0;
        DosFile* f = dos_create_new_text(path, sizeof path, &error);
        // EXPECT, as ASSERT cannot be used in a function that returns a value; callers assert on
        // the pointer themselves.
        EXPECT_NE(f, nullptr) << dos_error_text(error);
        name = path;
        return f;
    }

    // Function 3Ch on `name`; the handle, or 0 when it failed.
    static uint16_t create(const char* name) {
        Regs r = int21_text(0x3C00, name);
        // With carry set AX holds an error number, not a handle, so it must not be passed on. 0 is
        // free to mean failure, as opened files get handles from 5 up.
        return r.cflag == 0 ? r.ax : 0;
    }
};

TEST_F(DosFiles, TextStreamWritesLineEndsAsCrLf) {
    std::string name;
    DosFile* f = new_stream(name);
    ASSERT_NE(f, nullptr);
    uint16_t error = 0;
    EXPECT_TRUE(dos_fprintf(f, &error, "3\n"));
    EXPECT_TRUE(dos_fprintf(f, &error, "%s\n", "C:\\DRAW\\HOUSE"));
    EXPECT_TRUE(dos_close(f, &error));
    EXPECT_EQ(dir.read_file(name), "3\r\nC:\\DRAW\\HOUSE\r\n");
    // The closed stream is passed again on purpose: its record must stay readable and give EBADF.
    EXPECT_FALSE(dos_close(f, &error)) << "closed already";
    EXPECT_EQ(error, EBADF);
}

TEST_F(DosFiles, LongOutputIsWrittenWholeAcrossTheTransferBuffer) {
    // Line ends fall on every offset of the buffer's edge.
    std::string line(30, 'a');
    std::string want;
    uint16_t error = 0;
    std::string name;
    DosFile* f = new_stream(name);
    ASSERT_NE(f, nullptr);
    std::string text;
    // Line lengths run from 0 to 30 and start over. The 200 lines hold 2881 letters, so text is
    // 3081 bytes and its CR LF form 3281.
    for (int i = 0; i < 200; ++i) {
        std::string l = line.substr(0, static_cast<size_t>(i % 31));
        text += l + "\n";
        want += l + "\r\n";
    }
    EXPECT_TRUE(dos_fprintf(f, &error, "%s", text.c_str()));
    EXPECT_TRUE(dos_fprintf(f, &error, "%s|%d\n", text.c_str(), 7));
    // The second print repeats the whole text, so want is doubled before the tail is added: 2 *
    // 3281 + 4 = 6566 bytes.
    want += want.substr(0, want.size()) + "|7\r\n";
    dos_close_all();
    EXPECT_EQ(dir.read_file(name), want);
}

TEST_F(DosFiles, AnExistingFileIsCutToTheNewContents) {
    // Far longer than the 3 bytes written below, so any old contents left behind would show.
    dir.write_file("$$$.scr", std::string(1000, 'z'));
    const uint16_t handle = create("$$$.scr");
    ASSERT_NE(handle, 0);
    EXPECT_EQ(dos_write(handle, "5\r\n", 3), 3);
    EXPECT_EQ(int21(0x3E00, handle).cflag, 0);
    EXPECT_EQ(dir.read_file("$$$.scr"), "5\r\n");
}

TEST_F(DosFiles, ALinkPlantedInPlaceOfTheScriptIsReplacedNotFollowed) {
    dir.write_file("victim.txt", "keep me");
    dir.make_dir("victimdir");
    // What the link points to: a file, nothing, a directory, and the link itself, which could not
    // be opened by following it.
    struct Case {
        const char* target;
    } cases[] = {{"victim.txt"}, {"nothing-here"}, {"victimdir"}, {"$$$.scr"}};
    for (const Case& c : cases) {
        // Removes the link or file left by the round before, never a link's target; on the first
        // round there is nothing to remove, which is no error.
        fs::remove(dir.path() / "$$$.scr");
        fs::create_symlink(c.target, dir.path() / "$$$.scr");
        const uint16_t handle = create("$$$.scr");
        ASSERT_NE(handle, 0) << c.target;
        EXPECT_EQ(dos_write(handle, "1\r\n", 3), 3);
        EXPECT_EQ(int21(0x3E00, handle).cflag, 0);
        // symlink_status looks at the name itself; plain status would follow a surviving link and
        // could take its target for the new file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "$$$.scr"))) << c.target;
        EXPECT_EQ(dir.read_file("$$$.scr"), "1\r\n") << c.target;
        EXPECT_EQ(dir.read_file("victim.txt"), "keep me");
        EXPECT_FALSE(fs::exists(dir.path() / "nothing-here"));
        EXPECT_TRUE(fs::is_empty(dir.path() / "victimdir"));
    }
}

TEST_F(DosFiles, AFullDeviceIsReported) {
    // On Linux /dev/full opens normally and fails each write with ENOSPC, so the error has to come
    // from the write and not from the open.
    Regs r = int21_text(0x3D01, "C:\\dev\\full");
    ASSERT_EQ(r.cflag, 0) << dos_error_text(r.ax);
    uint16_t error = 0;
    EXPECT_EQ(dos_write(r.ax, "1\r\nC:\\X\r\n", 7, &error), -1);
    EXPECT_EQ(error, ENOSPC);
    EXPECT_STREQ(dos_error_text(error), "No space left on device");
}

// A file-size limit lets part of a write through: the short count and the
// reason both come back, and the process lives on (SIGXFSZ is ignored).
TEST_F(DosFiles, AShortWriteIsReportedWithItsReason) {
    // The child may have become another user, who must still be able to make files here.
    open_to_all(dir.path());
    std::optional<int> result = run_unprivileged([] {
        // The fork copied the parent's signal handling. Back at the default, the signal would kill
        // the child, so living on shows that it is dealt with after this point.
        std::signal(SIGXFSZ, SIG_DFL);
        ScriptedHost child_host;
        Machine child{child_host, MachineConfig{}};
        // The limit holds for each file, not for their sum. The line below is 13 characters and CR
        // LF, 15 bytes, so 10 get through and the rest fails with EFBIG.
        struct rlimit limit = {10, 10};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        if (mkdir("limited", 0755) != 0 && errno != EEXIST) return 101;
        uint16_t error = 0;
        char a[32] = "limited\\", b[32] = "limited\\";
        DosFile* f = dos_create_new_text(a, sizeof a, &error);
        if (f == nullptr) return 102;
        if (dos_fprintf(f, &error, "%s\n", "C:\\DRAW\\HOUSE") || error != EFBIG) return 1;
        DosFile* g = dos_create_new_text(b, sizeof b, &error);
        if (g == nullptr) return 103;
        // The first stream is still open on handle 5, which makes this one 6. Only the count of 20
        // matters, not which bytes lie at 0900:0000.
        Regs r = regs(0x4000, 6, 20);  // the second file's handle
        r.ds = 0x0900;
        int86(0x21, r, r);
        if (r.cflag != 0 || r.ax != 10) return 2;  // MS-DOS: the count written
        // The file now stands at its limit, so not a single byte fits and the result is an error
        // instead of a short count.
        if (dos_write(6, "more", 4, &error) != -1 || error != EFBIG) return 3;
        dos_close_all();
        struct stat st;
        // Index 7 is the backslash after "limited"; stat needs the host's separator.
        a[7] = '/';
        if (stat(a, &st) != 0 || st.st_size != 10) return 4;
        return 0;
    });
    ASSERT_TRUE(result.has_value());
    // 200 is what run_unprivileged exits with when it cannot drop root; the body does not use that
    // number itself.
    if (*result == 200) GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(*result, 0) << "1: fprintf, 2: function 40h, 3: write after the limit, 4: the file";
}

// Caught, not ignored: an ignored signal would stay ignored in the CAD
// program started in the launcher's place.
TEST_F(DosFiles, TheFileSizeSignalIsCaughtSoTheLaunchedProgramGetsItsDefault) {
    struct sigaction now {};
    // With no new action given, sigaction only reads the present one.
    ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &now), 0);
    EXPECT_NE(now.sa_handler, SIG_IGN);
    EXPECT_NE(now.sa_handler, SIG_DFL);
}

TEST_F(DosFiles, ADirectoryTheUserCannotWriteRefusesTheScript) {
    open_to_all(dir.path());
    dir.make_dir("locked");
    // Root is not held back by permission bits, so the refusal can be seen only from the
    // unprivileged child.
    fs::permissions(dir.path() / "locked", fs::perms(0555));
    std::optional<int> result = run_unprivileged([] {
        if (chdir("locked") != 0) return 100;
        uint16_t error = 0;
        char name[DOS_NEW_NAME_BYTES] = "";
        if (dos_create_new_text(name, sizeof name, &error) != nullptr) return 1;
        if (std::string(dos_error_text(error)) != "Permission denied") return 2;
        return 0;
    });
    ASSERT_TRUE(result.has_value());
    if (*result == 200) GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(*result, 0) << "1: made the file, 2: another error";
    // Checked from the parent: a refused call must not leave a file behind either.
    EXPECT_TRUE(fs::is_empty(dir.path() / "locked"));
}

TEST_F(DosFiles, HandlesRunOutAndCloseAllGivesThemBack) {
    std::string name;
    // A program has 20 handles under MS-DOS and 0 to 4 are the standard ones, which leaves 5 to
    // 19, fifteen files.
    for (int i = 0; i < 15; ++i) ASSERT_NE(new_stream(name), nullptr) << i;
    uint16_t error = 0;
    char one_more[DOS_NEW_NAME_BYTES] = "";
    EXPECT_EQ(dos_create_new_text(one_more, sizeof one_more, &error), nullptr);
    EXPECT_STREQ(dos_error_text(error), "Too many open files");
    // A sixteenth entry would mean that the file was made before the lack of a handle was noticed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 15) << "no file made";
    dos_close_all();
    EXPECT_NE(dos_create_new_text(one_more, sizeof one_more, &error), nullptr);
}

TEST_F(DosFiles, StandardOutputAndErrorGetTheTextAsWritten) {
    dos_printf(DOS_STDOUT, "MarlGate Executing...\n");
    dos_puts(DOS_STDERR, "Critical Error : ");
    dos_printf(DOS_STDERR, "%s\n", dos_error_text(ENOENT));
    std::string big(3000, 'q');
    dos_printf(DOS_STDOUT, "%s", big.c_str());
    // Unlike a text stream on a file, the standard handles get "\n" without a CR.
    EXPECT_EQ(host.out(), "MarlGate Executing...\n" + big);
    EXPECT_EQ(host.err(), "Critical Error : No such file or directory\n");
    EXPECT_EQ(dos_write(DOS_STDOUT, "abc", 3), 3);
}

TEST_F(DosFiles, ExitClosesTheFilesAndEndsWithTheCode) {
    uint16_t error = 0;
    std::string name;
    DosFile* f = new_stream(name);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(dos_fprintf(f, &error, "7\n"));
    try {
        // Does not return: the scripted host ends the program by throwing ProgramExit, with the
        // exit code inside.
        dos_exit(3);
        FAIL() << "exit came back";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 3);
    }
    // The test never closed the stream, so the text is on disk because dos_exit did.
    EXPECT_EQ(dir.read_file(name), "7\r\n");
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
    // Opening for writing neither cuts the file nor moves to its end, unlike function 3Ch: one
    // byte over "old" gives "Nld".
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

// A close commits what was written; a device or a FIFO has nothing to
// commit, and its close is no failure for that.
TEST_F(DosFiles, AWrittenDeviceOrFifoClosesWithoutAnError) {
    ASSERT_EQ(mkfifo((dir.path() / "pipe.dwg").c_str(), 0600), 0);
    for (const char* name : {"C:\\dev\\null", "PIPE.DWG"}) {
        // Access 2 is read and write. Opened for writing alone, a FIFO would wait for a reader;
        // Linux opens it for both at once.
        Regs r = int21_text(0x3D02, name);
        ASSERT_EQ(r.cflag, 0) << name << ": " << dos_error_text(r.ax);
        const uint16_t handle = r.ax;
        EXPECT_EQ(dos_write(handle, "1\r\n", 3), 3) << name;
        r = int21(0x3E00, handle);
        EXPECT_EQ(r.cflag, 0) << name << ": " << dos_error_text(r.ax);
    }
}

// Function 5Ah: each new file has a name no file had, in the directory
// asked for, hidden from listings (and from the host's).
TEST_F(DosFiles, ANewFileHasANameOfItsOwnThatNoListingShows) {
    dir.make_dir("Sub");
    std::string here, again, below;
    ASSERT_NE(new_stream(here), nullptr);
    ASSERT_NE(new_stream(again), nullptr);
    ASSERT_NE(new_stream(below, "sub\\"), nullptr);
    EXPECT_NE(here, again);
    EXPECT_LT(here.size(), size_t{DOS_NEW_NAME_BYTES});
    EXPECT_EQ(here[0], '.');
    // The prefix comes back as the caller spelled it although the directory is "Sub", so the
    // file's own name starts after these 4 characters.
    ASSERT_EQ(below.rfind("sub\\", 0), 0u) << below;
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "Sub" / below.substr(4)));
    // Mask 17h asks for read-only, hidden, system and directory entries, so even a search for
    // hidden files must not give the new ones.
    EXPECT_EQ(names(search("*.*", 0x17)), std::vector<std::string>{"Sub"});
    EXPECT_TRUE(search("sub\\*.*", 0x17).empty());

    // The prefix takes 4 bytes of the DOS_NEW_NAME_BYTES + 3, which leaves one byte too few for
    // the name and its zero.
    char too_small[DOS_NEW_NAME_BYTES + 3] = "sub\\";
    uint16_t error = 0;
    EXPECT_EQ(dos_create_new_text(too_small, sizeof too_small, &error), nullptr) << "no room for the name";
    EXPECT_EQ(error, ENAMETOOLONG);
    char nowhere[32] = "none\\";
    EXPECT_EQ(dos_create_new_text(nowhere, sizeof nowhere, &error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

// Function 56h over whatever stands as the new name: replaced in one step,
// never written through; a directory is refused and the file keeps its name.
TEST_F(DosFiles, ARenameReplacesWhatStandsThereAndNeverWritesThroughIt) {
    struct Case {
        const char* name;
        // Puts the obstacle at the script's path. It runs once the case's own directory is
        // current, which the relative "drawing.dwg" of the hard link depends on.
        std::function<void(const fs::path&)> plant;
        bool replaced;
    } cases[] = {
        {"nothing", [](const fs::path&) {}, true},
        {"an older script", [](const fs::path& p) { std::ofstream(p) << std::string(1000, 'x'); }, true},
        {"a hard link to a drawing", [](const fs::path& p) { fs::create_hard_link("drawing.dwg", p); }, true},
        {"a link to a drawing", [](const fs::path& p) { fs::create_symlink("drawing.dwg", p); }, true},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink("nothing-here", p); }, true},
        {"a link to a directory", [](const fs::path& p) { fs::create_symlink("keep", p); }, true},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, true},
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here;
        here.write_file("drawing.dwg", "drawing");
        here.make_dir("keep");
        c.plant(here.path() / "$$$.scr");
        std::string name;
        DosFile* f = new_stream(name);
        ASSERT_NE(f, nullptr);
        uint16_t error = 0;
        ASSERT_TRUE(dos_fprintf(f, &error, "1\n"));
        ASSERT_TRUE(dos_close(f, &error));
        EXPECT_EQ(dos_rename(name.c_str(), "$$$.scr", &error), c.replaced) << dos_error_text(error);
        const fs::path script = here.path() / "$$$.scr";
        if (c.replaced) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(script)));
            // Writing into the planted hard link would leave a count of 2 and change the drawing;
            // a count of 1 shows that the name got a file of its own.
            EXPECT_EQ(fs::hard_link_count(script), 1u);
            EXPECT_EQ(here.read_file("$$$.scr"), "1\r\n");
            EXPECT_FALSE(fs::exists(here.path() / name));
        } else {
            // The refusal has to leave both sides alone: the directory stays empty and the new
            // file is still under its first name.
            EXPECT_EQ(error, EISDIR);
            EXPECT_TRUE(fs::is_empty(script));
            EXPECT_EQ(here.read_file(name), "1\r\n") << "the file keeps its name";
        }
        EXPECT_EQ(here.read_file("drawing.dwg"), "drawing");
        EXPECT_TRUE(fs::is_empty(here.path() / "keep"));
        EXPECT_FALSE(fs::exists(here.path() / "nothing-here"));
    }
}

TEST_F(DosFiles, ADeleteRemovesAFileAndNothingElse) {
    dir.write_file("Gone.Txt", "x");
    dir.make_dir("sub");
    uint16_t error = 0;
    // Found in spite of the different case, as with opening; the second delete then has nothing to
    // match and gives ENOENT.
    EXPECT_TRUE(dos_delete("GONE.TXT", &error));
    EXPECT_FALSE(fs::exists(dir.path() / "Gone.Txt"));
    EXPECT_FALSE(dos_delete("gone.txt", &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(dos_delete("sub", &error));
    EXPECT_TRUE(fs::is_directory(dir.path() / "sub"));
}
