// The command line answered on a real terminal: the answer stands on the
// user's screen and the terminal is never taken over.
#include <gtest/gtest.h>

#include "e2e/menu_screen.h"
#include "support/pty_session.h"

namespace {

using namespace e2e;

struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    const char* first_line;  // what the answer starts with, on the user's screen
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, AnswersWithoutTouchingTheTerminal) {
    const Case& c = GetParam();
    SessionOptions options;
    options.args = c.args;
    PtySession s(options);
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(c.code));
    s.drain();
    EXPECT_EQ(s.output().find('\x1b'), std::string::npos) << "no escape sequence may reach the terminal";
    EXPECT_EQ(s.stty_modes(), s.initial_modes());
    EXPECT_EQ(s.screen().row_text(1).rfind(std::string("user@host:~$ ") + c.first_line, 0), 0u) << s.screen().picture();
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine,
                         ::testing::Values(Case{"help", {"--help"}, 0, "Usage: marlgate [--help | --version]"},
                                           Case{"h", {"-h"}, 0, "Usage: marlgate [--help | --version]"},
                                           Case{"version", {"--version"}, 0, "marlgate " MARLGATE_VERSION},
                                           Case{"unknown", {"HOUSE.DWG"}, 2, "marlgate: unknown argument 'HOUSE.DWG'"},
                                           Case{"operand", {"--", "--help"}, 2, "marlgate: unknown argument '--help'"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// "--" alone ends the options and leaves none: the program runs.
TEST(CommandLine, DoubleDashAloneRunsTheProgram) {
    SessionOptions options;
    options.args = {"--"};
    PtySession s(options);
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send("\x1b");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
    EXPECT_EQ(row_starting_with(s.screen(), "user@host:~$ MarlGate Aborting..."), 1) << s.screen().picture();
}

}  // namespace
