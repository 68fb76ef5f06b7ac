// The terminal emulator the end-to-end tests read the program with: what
// the program writes shows the same however the reads cut it, as on a
// terminal, also in the middle of a character (under load the reads of a
// repaint come in pieces of any size).
#include <gtest/gtest.h>

#include <string>

#include "e2e/menu_screen.h"
#include "support/pty_session.h"
#include "support/vterm_screen.h"

namespace {

using namespace e2e;

TEST(Emulator, ShowsTheProgramAlikeHoweverTheReadsCutIt) {
    PtySession s(SessionOptions{});
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    const std::string& out = s.output();
    VtermScreen whole(s.screen().rows(), s.screen().cols());
    whole.feed(out);
    ASSERT_TRUE(menu_up(whole)) << whole.picture();
    for (size_t piece : {1, 2, 3, 7, 4096}) {
        SCOPED_TRACE(piece);
        VtermScreen cut(s.screen().rows(), s.screen().cols());
        for (size_t at = 0; at < out.size(); at += piece) cut.feed(std::string_view(out).substr(at, piece));
        EXPECT_EQ(cut.picture(), whole.picture());
        EXPECT_TRUE(menu_up(cut)) << cut.picture();
    }
    s.send("\x1b");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
}

}  // namespace
