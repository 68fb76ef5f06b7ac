// The start-up directory MarlGate refuses, and the one it takes through the
// link a shell came by.
#include "platform/host/start_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/env_setting.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The check's verdict in the working directory with $PWD as given, and
// what it wrote.
struct Verdict {
    bool accepted;
    std::string message;
};

// Runs the check once and gathers its result. A nullopt pwd reaches EnvSetting as a null pointer,
// and the check writes to a stream held in memory so that its text can be compared whole.
Verdict check(const std::optional<std::string>& pwd) {
    EnvSetting setting("PWD", pwd ? pwd->c_str() : nullptr);
    char* text = nullptr;
    size_t size = 0;
    std::FILE* err = open_memstream(&text, &size);
    const bool accepted = start_dir_acceptable(err);
    // The stream has to be closed before text and size are read: open_memstream brings them up to
    // date only on a flush or a close. The buffer outlives the stream and is the caller's to free.
    std::fclose(err);
    Verdict v{accepted, std::string(text, size)};
    std::free(text);
    return v;
}

// Builds the full refusal line the check is expected to write. The advice after "in a directory"
// has a default for refusals over a name; the 128-character case passes its own, since there a
// shorter path is what helps.
std::string refusal(const std::string& dir, const std::string& reason, const char* instead = "whose path has none") {
    return "marlgate: the DOS view cannot show this directory (" + dir + ": " + reason +
           "); start MarlGate in a directory " + instead + " (a link to it will do)\n";
}

}  // namespace

TEST(StartDir, RefusedWithTheDirectoryAndTheReason) {
    TempDir dir;
    const std::string at = dir.path().string();
    // Guards the unsigned subtraction below: at most 119 characters here leave a name of at least
    // 5, while more than 124 would wrap round to an enormous length.
    ASSERT_LT(at.size(), 120u) << "the temporary directory's path is too long";
    // With a temporary path of 40 characters the name gets 84, and 2 for "C:", 40, 1 for the slash
    // and 84 make 127. The "x" added to the second directory's name takes it to 128, the first
    // length refused.
    const std::string longest(124 - at.size(), 'L');  // its text, "C:" and the path, is 127 characters
    dir.make_dir(longest);
    dir.make_dir(longest + "x");
    for (const char* name : {"Plain", "My Drawings", "a\\b", "proj\nQUIT", "bell\x07", "star*q?", "a:b", "pi|pe", "con",
                             "Nul.d", "com1", "LPT3", "clock$", "com5"}) {
        dir.make_dir(name);
    }
    // The targets are relative, so they resolve beside the links, and both lead to the same
    // directory with a space in its name. The links differ only in their own names: "draw" has no
    // space, "My Link" has one.
    fs::create_symlink("My Drawings", dir.path() / "draw");
    fs::create_symlink("My Drawings", dir.path() / "My Link");
    const struct {
        const char* what;
        std::string cwd;
        // The value given to $PWD, which may disagree with cwd. In the case with at + "/Plain" it
        // names a directory that is not the working one, and the refusal must then name the real
        // one.
        std::optional<std::string> pwd;
        std::string message;  // empty: accepted
    } cases[] = {
        {"a plain directory", "Plain", std::nullopt, ""},
        {"127 characters", longest, std::nullopt, ""},
        {"a space", "My Drawings", std::nullopt, refusal(at + "/My Drawings", "a space in a name")},
        {"a space, by a link a shell came through", "My Drawings", at + "/draw", ""},
        {"a space, by a link with a space", "My Drawings", at + "/My Link",
         refusal(at + "/My Link", "a space in a name")},
        {"PWD of another directory", "My Drawings", at + "/Plain", refusal(at + "/My Drawings", "a space in a name")},
        {"a backslash", "a\\b", std::nullopt, refusal(at + "/a\\b", "a \"\\\" in a name")},
        {"a line end", "proj\nQUIT", std::nullopt, refusal(at + "/proj\\x0aQUIT", "a control character in a name")},
        {"a bell", "bell\x07", std::nullopt, refusal(at + "/bell\\x07", "a control character in a name")},
        {"a star", "star*q?", std::nullopt, refusal(at + "/star*q?", "a \"*\" in a name")},
        {"a colon", "a:b", std::nullopt, refusal(at + "/a:b", "a \":\" in a name")},
        {"a bar", "pi|pe", std::nullopt, refusal(at + "/pi|pe", "a \"|\" in a name")},
        {"CON", "con", std::nullopt, refusal(at + "/con", "\"con\", a name DOS keeps for a device")},
        {"NUL with an extension", "Nul.d", std::nullopt,
         refusal(at + "/Nul.d", "\"Nul.d\", a name DOS keeps for a device")},
        {"COM1", "com1", std::nullopt, refusal(at + "/com1", "\"com1\", a name DOS keeps for a device")},
        {"LPT3", "LPT3", std::nullopt, refusal(at + "/LPT3", "\"LPT3\", a name DOS keeps for a device")},
        {"CLOCK$", "clock$", std::nullopt, refusal(at + "/clock$", "\"clock$\", a name DOS keeps for a device")},
        {"COM5, no device", "com5", std::nullopt, ""},
        {"128 characters", longest + "x", std::nullopt,
         refusal(at + "/" + longest + "x", "128 characters as a DOS path, more than 127", "with a shorter path")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is absolute, so a case does not depend on where the one before it left the
        // process. It is also the real directory and not a link; the link a shell came by shows in
        // $PWD alone.
        ASSERT_EQ(::chdir((dir.path() / c.cwd).c_str()), 0);
        const Verdict v = check(c.pwd);
        EXPECT_EQ(v.accepted, c.message.empty());
        // For an accepted directory this compares with an empty string, so acceptance must also be
        // silent.
        EXPECT_EQ(v.message, c.message);
    }
}

TEST(StartDir, AWorkingDirectoryThatIsGoneIsRefused) {
    TempDir dir;
    dir.make_dir("gone");
    // A relative name, which resolves only while the working directory is the temporary one.
    ASSERT_EQ(::chdir("gone"), 0);
    // The process now stands in "gone", so the removal goes by the absolute path. Linux lets an
    // empty directory be removed while it is some process's working directory; asking for its path
    // afterwards fails with ENOENT.
    ASSERT_EQ(::rmdir((dir.path() / "gone").c_str()), 0);
    const Verdict v = check(std::nullopt);
    EXPECT_FALSE(v.accepted);
    // The words in brackets are the system's text for ENOENT, so this depends on the C library's
    // wording.
    EXPECT_EQ(v.message, "marlgate: cannot find the start-up directory (No such file or directory)\n");
}
