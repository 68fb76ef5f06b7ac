// The explode on a real terminal: the frames the title box, the drawing
// chooser and the box shown again by F10 grow through, each reaching the
// terminal whole, in order, as the colour adapter drew them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/menu_screen.h"
#include "support/explode_frames.h"
#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace {

using namespace e2e;

constexpr const char* kDown = "\x1bOB";
constexpr const char* kEsc = "\x1b";
constexpr const char* kF10 = "\x1b[21~";

constexpr FrameColours kTitleColours{kRed, kRed};
constexpr FrameColours kChooserColours{kGrey, kBlue};

std::string frame_list(const std::vector<FrameSeen>& seen) {
    std::string s;
    for (const FrameSeen& f : seen) s += " " + std::to_string(f.frame + 1);
    return s.empty() ? " none" : s;
}

// Every frame of an explode stood whole on the terminal, from the first
// visible one: the first five without fail, and of the rest at most one
// taken into the next (a host that fell behind); the finished window last.
testing::AssertionResult every_frame_seen(const std::vector<FrameSeen>& seen, const std::vector<FrameBox>& frames) {
    const size_t count = frames.size();
    bool first_five = seen.size() >= 5;
    for (size_t i = 0; first_five && i < 5; ++i) first_five = seen[i].frame == i;
    if (first_five && seen.size() + 1 >= count && seen.back().frame + 1 == count) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "of frames 1 to " << count << " the terminal showed" << frame_list(seen);
}

TEST(Explode, EveryFrameReachesTheTerminalWhole) {
    TempDir dir;
    std::ofstream(dir.path() / "HOUSE.DWG") << "house";
    SessionOptions o;
    o.cwd = dir.path();
    PtySession s(o);
    std::vector<ExplodeWatch> watches{{0, kTitleBoxFrames, kTitleColours}};
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));

    // F10 closes the box and opens it again.
    s.send(std::string(kDown) + kDown);
    ASSERT_TRUE(wait_for_picture(s, menu_picture(2)));
    watches.push_back({s.output().size(), kTitleBoxFrames, kTitleColours});
    s.send(kF10);
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));

    // The drawing chooser, for the edit task.
    s.send(std::string(kDown) + kDown);
    ASSERT_TRUE(wait_for_picture(s, menu_picture(2)));
    watches.push_back({s.output().size(), kChooserFrames, kChooserColours});
    s.send("\r");
    ASSERT_TRUE(s.wait_for([](const VtermScreen& t) { return t.text(2, 2, 9) == "HOUSE.DWG"; }))
        << s.screen().picture();

    s.send(kEsc);
    ASSERT_TRUE(wait_for_picture(s, menu_picture(0)));
    s.send("\r");
    EXPECT_EQ(describe_status(s.wait_exit()), exited_with(0));

    const std::vector<std::vector<FrameSeen>> seen = replay_explodes(s.output(), watches);
    EXPECT_TRUE(every_frame_seen(seen[0], kTitleBoxFrames)) << "the title box at start-up";
    EXPECT_TRUE(every_frame_seen(seen[1], kTitleBoxFrames)) << "the title box after F10";
    EXPECT_TRUE(every_frame_seen(seen[2], kChooserFrames)) << "the drawing chooser";
}

}  // namespace
