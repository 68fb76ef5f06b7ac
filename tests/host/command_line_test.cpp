// What the program answers on its command line before it touches the terminal.
#include "platform/host/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// What one run gave: the exit code and the text written to each stream. An empty code means there
// was nothing to answer and the program goes on to run.
struct Answer {
    std::optional<int> code;
    std::string out, err;
};

// Takes over the stream: it is closed here, and a temporary file goes with it, so each can be read
// only once.
std::string contents(std::FILE* f) {
    // The stream was just written to and stands at its end; the rewind goes back to the start and
    // also lets reading follow writing.
    std::rewind(f);
    std::string text;
    // An int, so that a byte FFh is not mistaken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

// Taken by value so that the program's name can be put in as argv[0]. No null pointer follows the
// last argument, so the count alone marks the end.
Answer run(std::vector<const char*> args) {
    args.insert(args.begin(), "marlgate");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const auto code = answer_command_line(static_cast<int>(args.size()), args.data(), out, err);
    return {code, contents(out), contents(err)};
}

TEST(CommandLine, NoArgumentsRunsTheProgram) {
    const Answer a = run({});
    EXPECT_FALSE(a.code.has_value());
    EXPECT_EQ(a.out, "");
    EXPECT_EQ(a.err, "");
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
    for (const char* arg : {"--help", "-h"}) {
        const Answer a = run({arg});
        EXPECT_EQ(a.code, 0) << arg;
        // Searching back from position 0 can match only there, so this tests that the text begins
        // with the usage line.
        EXPECT_EQ(a.out.rfind("Usage: marlgate [--help | --version]\n", 0), 0u) << arg;
        for (const char* topic : {"acad.exe", "PATH", "$$$.scr", "Esc", "F10", "TERM", "COLORTERM", "ESCDELAY",
                                  "Exit status", "See marlgate(1).\n"}) {
            EXPECT_NE(a.out.find(topic), std::string::npos) << arg << ": " << topic;
        }
        EXPECT_EQ(a.err, "") << arg;
    }
    const Answer v = run({"--version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out, "marlgate " MARLGATE_VERSION "\n");
    EXPECT_EQ(v.err, "");
}

TEST(CommandLine, AnyOtherArgumentIsRefusedWithExitCodeTwo) {
    // Wherever it stands, and shown with its control characters as \xHH.
    const struct {
        std::vector<const char*> args;
        // The first unknown argument, as the message shows it: the byte 1Bh in the arguments is
        // the four characters \x1b here.
        const char* named;
    } cases[] = {
        {{"drawings"}, "drawings"},
        {{"-v"}, "-v"},
        {{"--helpme"}, "--helpme"},
        {{""}, ""},
        {{"-x", "--help"}, "-x"},
        {{"--HELP"}, "--HELP"},
        {{"--version", "--bogus"}, "--bogus"},
        {{"--help", "-h", "x"}, "x"},
        {{"-h", "--bogus", "--version"}, "--bogus"},
        {{"--version", "a", "b"}, "a"},
        {{"\x1b[7mREV"}, "\\x1b[7mREV"},
        {{"--help", "bell\a\x7f\n"}, "bell\\x07\\x7f\\x0a"},
    };
    for (const auto& c : cases) {
        const Answer a = run(c.args);
        EXPECT_EQ(a.code, 2) << c.named;
        // Empty even when --help or --version stands before the bad argument, so nothing may be
        // printed until the whole line has been checked.
        EXPECT_EQ(a.out, "") << c.named;
        EXPECT_EQ(a.err, std::string("marlgate: unknown argument '") + c.named + "'\nTry 'marlgate --help'.\n");
    }
}

// The first "--" ends the options: alone it runs the program, and what
// follows it is an operand, refused as any is, even a known option's name.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    const struct {
        std::vector<const char*> args;
        std::optional<int> code;
        std::string out;
        const char* refused;  // the argument named in the refusal
    } cases[] = {
        {{"--"}, std::nullopt, "", nullptr},
        {{"--version", "--"}, 0, "marlgate " MARLGATE_VERSION "\n", nullptr},
        {{"--", "--version"}, 2, "", "--version"},
        {{"--", "-h"}, 2, "", "-h"},
        {{"--", "--"}, 2, "", "--"},
        {{"--", "HOUSE.DWG"}, 2, "", "HOUSE.DWG"},
        {{"--help", "--", "x"}, 2, "", "x"},
    };
    for (const auto& c : cases) {
        const Answer a = run(c.args);
        // The case {"--"} has no second argument to show.
        SCOPED_TRACE(c.args.size() > 1 ? std::string(c.args[0]) + " " + c.args[1] : std::string(c.args[0]));
        EXPECT_EQ(a.code, c.code);
        EXPECT_EQ(a.out, c.out);
        EXPECT_EQ(a.err, c.refused == nullptr
                             ? std::string()
                             : std::string("marlgate: unknown argument '") + c.refused + "'\nTry 'marlgate --help'.\n");
    }
}

// Of the known arguments, the first is answered.
TEST(CommandLine, TheFirstKnownArgumentIsAnswered) {
    // Taken from a run, so the cases below test which argument wins and not the wording of the
    // help.
    const std::string usage = run({"--help"}).out;
    const struct {
        std::vector<const char*> args;
        std::string out;
    } cases[] = {
        {{"--help", "--version"}, usage},
        {{"-h", "-h"}, usage},
        {{"--version", "--help"}, "marlgate " MARLGATE_VERSION "\n"},
        {{"--version", "-h", "--version"}, "marlgate " MARLGATE_VERSION "\n"},
    };
    for (const auto& c : cases) {
        const Answer a = run(c.args);
        EXPECT_EQ(a.code, 0) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(a.out, c.out) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(a.err, "");
    }
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenFails) {
    // On Linux this device opens normally but fails every write with ENOSPC.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::FILE* err = std::tmpfile();
    const char* args[] = {"marlgate", "--version"};
    // So short a text can sit in the stream's buffer without an error, so the failure shows only
    // if the stream is flushed before the exit code is chosen.
    EXPECT_EQ(answer_command_line(2, args, full, err), 2);
    std::fclose(full);
    // The end of the line is the system's own text for ENOSPC.
    EXPECT_EQ(contents(err), "marlgate: write error: No space left on device\n");
}

}  // namespace
