// The sample drawing directory that `make run` starts in, copied as it does:
// the listing rules show on it, and its stand-in acad.exe shows what the CAD
// program would have been handed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/menu_screen.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using namespace e2e;

constexpr const char* kDown = "\x1bOB";
constexpr std::u32string_view kEdit = U" Select Drawing to Edit ";

struct SampleScene {
    TempDir dir;
    std::filesystem::path drawings = dir.path() / "drawings";

    SampleScene() { std::filesystem::copy(MARLGATE_EXAMPLES, drawings, std::filesystem::copy_options::recursive); }

    SessionOptions options() const {
        SessionOptions o;
        o.cwd = drawings;
        o.env["PATH"] = "/usr/bin:/bin";
        return o;
    }
};

// The 8.3 names only, whatever their case (no dot file, no long name, no
// other extension); a drawing chosen in the subdirectory; the stand-in
// started in the start-up directory, where the task script names it in full.
TEST(SampleDrawings, TheWholeJobFromMenuToTheStandIn) {
    SampleScene scene;
    PtySession s(scene.options());
    ASSERT_TRUE(s.wait_for(menu_up)) << s.screen().picture();
    s.send(std::string(kDown) + kDown + "\r");
    ASSERT_TRUE(wait_for_picture(
        s, chooser_picture(kEdit, {"garage.dwg", "HOUSE.DWG", "OLD.DWG", "PLAN.DWG", "SECT-B.DWG"}, 0)));
    s.send(std::string(kDown) + kDown + "\r");
    ASSERT_TRUE(wait_for_picture(s, chooser_picture(kEdit, {"SHED.DWG"}, 0)));
    s.send("\r");
    ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return row_starting_with(t, "press Enter") != 0; }))
        << s.screen().picture();

    const std::string here = std::filesystem::canonical(scene.drawings).string();
    std::string dos = "C:" + here;
    for (char& c : dos) {
        if (c == '/') c = '\\';
    }
    const VtermScreen& t = s.screen();
    const std::string lines[] = {"  arguments: x $$$", "  directory: " + here,
                                 "  task script $$$.scr:", "    2  (CR LF)", "    " + dos + "\\OLD.DWG\\SHED  (CR LF)"};
    for (const std::string& line : lines) EXPECT_NE(row_starting_with(t, line), 0) << line << "\n" << t.picture();
    EXPECT_TRUE(terminal_given_back(t));
    s.send("\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));
}

}  // namespace
