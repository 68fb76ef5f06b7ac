// Function 4Bh: where "acad.exe" is found, what it is given, and the errors.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "platform/dos.h"

namespace fs = std::filesystem;

namespace {

// Launches a program by name through dos_exec and checks which file was chosen, what arguments it
// was given, or which error number came back. The tests lay out small shell scripts in a temporary
// directory, set PATH through PathSetting and call launch(), where the scripted host ends a
// successful launch by throwing ProgramLaunch. The last test forks instead, so that a child can
// really become the program. The current directory and PATH belong to the whole process, so both
// must be in place before a launch.
const char* const kLaunchArgs[] = {"acad", "x", "$$$", nullptr};

// PATH for one test, put back after.
class PathSetting {
public:
    // A null value removes PATH altogether, which is a different case from PATH set to an empty
    // string.
    explicit PathSetting(const char* value) {
        // The text is copied because the pointer from getenv need not stay good once setenv or
        // unsetenv has run.
        if (const char* old = std::getenv("PATH")) old_ = old;
        if (value != nullptr) {
            setenv("PATH", value, 1);
        } else {
            unsetenv("PATH");
        }
    }
    ~PathSetting() {
        if (old_.has_value()) setenv("PATH", old_->c_str(), 1);
    }

private:
    std::optional<std::string> old_;
};

class DosExec : public DosTest {
protected:
    void program(const std::string& relative, fs::perms perms = fs::perms(0755)) {
        dir.write_file(relative, "#!/bin/sh\nexit 0\n");
        // Set after the file is written, so the mode is exactly the one asked for, whatever the
        // umask.
        fs::permissions(dir.path() / relative, perms);
    }

    // The launch as the scripted host records it, or the error number.
    struct Outcome {
        // Stays 0 when the launch is thrown, since dos_exec then never returns a number; path and
        // args stay empty when it returns an error.
        uint16_t error = 0;
        std::string path;
        std::vector<std::string> args;
    };
    Outcome launch(const char* const* args = kLaunchArgs, const char* name = "acad.exe") {
        Outcome o;
        try {
            o.error = dos_exec(name, args);
        } catch (const ProgramLaunch& l) {
            // Takes out "." parts and links so that the text can be compared with at(), which
            // resolves nothing itself.
            o.path = fs::weakly_canonical(l.path).string();
            o.args = l.args;
        }
        return o;
    }

    std::string at(const std::string& relative) { return (dir.path() / relative).string(); }
};

}  // namespace

TEST_F(DosExec, TheCurrentDirectoryComesBeforePath) {
    program("acad.exe");
    program("bin/acad.exe");
    PathSetting path(at("bin").c_str());
    Outcome o = launch();
    EXPECT_EQ(o.error, 0);
    EXPECT_EQ(o.path, at("acad.exe"));
    EXPECT_EQ(o.args, (std::vector<std::string>{"acad", "x", "$$$"}));
}

TEST_F(DosExec, PathIsSearchedInOrderAndTheFirstRegularFileWins) {
    // PATH below also names "none", which is never made: a missing directory has to be stepped
    // over, not end the search.
    dir.make_dir("bin1/acad.exe");  // a directory of that name does not count
    program("bin2/acad.exe");
    program("bin3/acad.exe");
    std::string path = at("none") + ":" + at("bin1") + ":" + at("bin2") + ":" + at("bin3");
    PathSetting setting(path.c_str());
    EXPECT_EQ(launch().path, at("bin2/acad.exe"));
}

// DOS names have no case: in each directory the exact name first, else the
// entry that matches it without regard to case, the lowest if several.
TEST_F(DosExec, TheProgramIsFoundWhateverTheCaseOfItsName) {
    // The order of directories outranks an exact name: ACAD.EXE in the current directory beats
    // bin/acad.exe. Within one directory "lowest" means byte order, so ACAD.EXE comes before
    // Acad.Exe because 'C' is less than 'c'. The cases need a file system that tells case apart.
    struct Case {
        std::vector<std::string> files;  // below the current directory
        const char* started;
    } cases[] = {
        {{"ACAD.EXE"}, "ACAD.EXE"},
        {{"Acad.Exe"}, "Acad.Exe"},
        {{"acad.exe", "ACAD.EXE"}, "acad.exe"},
        {{"Acad.Exe", "ACAD.EXE", "aCAD.exe"}, "ACAD.EXE"},
        {{"bin/ACAD.EXE"}, "bin/ACAD.EXE"},
        {{"ACAD.EXE", "bin/acad.exe"}, "ACAD.EXE"},
        {{"bin/Acad.exe", "bin2/acad.exe"}, "bin/Acad.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.started);
        // A directory for each case, so no file of an earlier one can be found. ACAD.EXE lies
        // directly in it and not along PATH, so the case counts on it being the current directory.
        TempDir here;
        const std::string dirs = (here.path() / "bin").string() + ":" + (here.path() / "bin2").string();
        PathSetting path(dirs.c_str());
        for (const std::string& f : c.files) {
            here.write_file(f, "#!/bin/sh\n");
            fs::permissions(here.path() / f, fs::perms(0755));
        }
        EXPECT_EQ(launch().path, (here.path() / c.started).string());
    }
}

TEST_F(DosExec, AnEmptyPathEntryMeansTheCurrentDirectory) {
    program("work/acad.exe");
    ASSERT_EQ(chdir("work"), 0);
    // An empty entry arises in four ways: PATH empty, a colon at the start, one at the end, and
    // two together.
    for (const char* setting : {"", ":/nonexistent", "/nonexistent:", "/nonexistent::/nowhere"}) {
        PathSetting path(setting);
        EXPECT_EQ(launch().path, at("work/acad.exe")) << '"' << setting << '"';
    }
}

TEST_F(DosExec, MissingEverywhereIsNoSuchFile) {
    program("bin/other.exe");
    // The cast gives the three items one type; a bare nullptr beside string literals would leave
    // the list without one.
    for (const char* setting : {static_cast<const char*>(nullptr), "", "/nonexistent"}) {
        PathSetting path(setting);
        Outcome o = launch();
        EXPECT_EQ(o.error, ENOENT);
        EXPECT_STREQ(dos_error_text(o.error), "No such file or directory");
    }
    EXPECT_EQ(launch(kLaunchArgs, "").error, ENOENT);
    EXPECT_EQ(launch(kLaunchArgs, "nowhere\\acad.exe").error, ENOENT);
}

// As a shell searches: a file found that may not be run is passed over;
// only when none further on can be run is the launch refused, with the
// reason for the one that could not.
TEST_F(DosExec, AProgramThatMayNotBeRunIsPassedOver) {
    // A row with error 0 names the file started; a refused row has a null there and its path is
    // not compared. The refused files carry no execute bit at all, so even root, who needs at
    // least one, cannot run them. In the last row a runnable file of another name must not turn
    // ENOENT into EACCES.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, fs::perms>> programs;
        uint16_t error;
        const char* started;
    } cases[] = {
        {"in the current directory, one along PATH",
         {{"acad.exe", fs::perms(0644)}, {"bin/acad.exe", fs::perms(0755)}},
         0,
         "bin/acad.exe"},
        {"earlier along PATH",
         {{"bin/acad.exe", fs::perms(0644)}, {"bin2/acad.exe", fs::perms(0755)}},
         0,
         "bin2/acad.exe"},
        {"in another case, earlier",
         {{"bin/ACAD.EXE", fs::perms(0600)}, {"bin2/Acad.exe", fs::perms(0700)}},
         0,
         "bin2/Acad.exe"},
        {"the only one", {{"bin2/acad.exe", fs::perms(0644)}}, EACCES, nullptr},
        {"every one", {{"acad.exe", fs::perms(0644)}, {"bin/acad.exe", fs::perms(0600)}}, EACCES, nullptr},
        {"none at all", {{"bin/other.exe", fs::perms(0755)}}, ENOENT, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir here;
        ASSERT_EQ(chdir(here.path().c_str()), 0);
        const std::string dirs = (here.path() / "bin").string() + ":" + (here.path() / "bin2").string();
        PathSetting path(dirs.c_str());
        for (const auto& [file, perms] : c.programs) {
            here.write_file(file, "#!/bin/sh\nexit 0\n");
            fs::permissions(here.path() / file, perms);
        }
        const Outcome o = launch();
        EXPECT_EQ(o.error, c.error);
        if (c.started != nullptr) {
            EXPECT_EQ(o.path, (here.path() / c.started).string());
        }
    }
    // The last `here` is gone by now, so the process goes back to a directory that still exists.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_STREQ(dos_error_text(EACCES), "Permission denied");
}

TEST_F(DosExec, ANameWithADirectoryIsTakenAsItStands) {
    program("sub/acad.exe");
    program("acad.exe");
    // acad.exe also stands in the current directory, so a search by the bare name would give the
    // wrong path.
    EXPECT_EQ(launch(kLaunchArgs, "sub\\acad.exe").path, at("sub/acad.exe"));
    // A full DOS path: the drive goes and each "\" becomes "/" again before the file is looked
    // for.
    std::string dos = "C:" + at("sub/acad.exe");
    std::replace(dos.begin(), dos.end(), '/', '\\');
    EXPECT_EQ(launch(kLaunchArgs, dos.c_str()).path, at("sub/acad.exe"));
}

TEST_F(DosExec, ArgumentsArriveExactlyAndThoseDosCannotCarryAreRefused) {
    program("acad.exe");
    // Backslashes in an argument stay as they are, unlike those in the program's name.
    const char* const one[] = {"acad", "C:\\DRAW\\HOUSE", nullptr};
    EXPECT_EQ(launch(one).args, (std::vector<std::string>{"acad", "C:\\DRAW\\HOUSE"}));
    const char* const none[] = {"acad", nullptr};
    EXPECT_EQ(launch(none).args, (std::vector<std::string>{"acad"}));
    // DOS hands over one command tail, where a blank inside an argument could not be told from the
    // blank between two.
    const char* const blank[] = {"acad", "two words", nullptr};
    EXPECT_EQ(launch(blank).error, E2BIG);
    // The tail has 127 bytes, counting a leading blank and the closing carriage return: 1 + 126 +
    // 1 = 128 is too long, while 1 + 125 + 1 = 127 just fits.
    std::string long_arg(126, 'a');
    const char* const too_long[] = {"acad", long_arg.c_str(), nullptr};
    EXPECT_EQ(launch(too_long).error, E2BIG);
    long_arg.pop_back();
    const char* const longest[] = {"acad", long_arg.c_str(), nullptr};
    EXPECT_EQ(launch(longest).args.at(1), long_arg);
}

// The real thing: the process is replaced by the program, which finds its
// arguments and the environment as they were.
TEST_F(DosExec, TheProgramRunsWithTheArgumentsAndTheEnvironmentUnchanged) {
    dir.write_file("acad.exe",
                   "#!/bin/sh\n"
                   "printf '%s\\n' \"$@\" > args.txt\n"
                   "printf '%s' \"$MARLGATE_PROBE\" > probe.txt\n"
                   "printf '%s' \"$PATH\" > path.txt\n");
    fs::permissions(dir.path() / "acad.exe", fs::perms(0755));
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // A successful exec never comes back, so it has to happen in a child.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        struct ExecHost : ScriptedHost {
            int exec(Machine&, const char* p, const char* const* args) override {
                ::execv(p, const_cast<char* const*>(args));
                // Reached only when execv fails. As execv takes no environment of its own, the
                // program inherits the child's, with the probe set below.
                return errno;
            }
        } exec_host;
        Machine child{exec_host, MachineConfig{}};
        // The blank, "=" and tab would show up any splitting or requoting on the way.
        setenv("MARLGATE_PROBE", "a b=c\td", 1);
        dos_exec("acad.exe", kLaunchArgs);
        // Reached only if the launch failed; _exit keeps the child from running the test program's
        // own exit handlers.
        _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "99: the launch failed";
    // "$@" leaves out argument zero, so "acad" is not among the lines.
    EXPECT_EQ(dir.read_file("args.txt"), "x\n$$$\n");
    EXPECT_EQ(dir.read_file("probe.txt"), "a b=c\td");
    EXPECT_EQ(dir.read_file("path.txt"), path);
}
