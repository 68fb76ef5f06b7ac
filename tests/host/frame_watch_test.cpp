// The frames of the explode told apart in the page seen at each retrace
// wait, as the terminal host sees it: the real window stack drawing on the
// colour adapter with snow avoidance, every finished frame found once, and
// other drawing (a plain window, a highlight bar moved up and down, a
// window closed) found to be no frame.
#include "platform/host/frame_watch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "input/poll.h"
#include "platform/model/video_bios.h"
#include "screen/fill.h"
#include "screen/hooked_machine.h"
#include "screen/window_stack.h"
#include "screen/write.h"
#include "support/explode_frames.h"
#include "support/pc_test.h"

namespace {

using Page = std::vector<uint8_t>;

// The page before the explode with frame `f` drawn on it whole: what the
// screen holds when the frame after it begins.
Page with_frame(Page page, const FrameBox& f, uint8_t frame_attr, uint8_t body_attr) {
    const auto put = [&](int row, int col, uint8_t ch, uint8_t attr) {
        const size_t at = static_cast<size_t>(((row - 1) * 80 + col - 1) * 2);
        page[at] = ch;
        page[at + 1] = attr;
    };
    const int last_row = f.row + f.height - 1, last_col = f.col + f.width - 1;
    for (int r = f.row; r <= last_row; ++r) {
        for (int c = f.col; c <= last_col; ++c) {
            const bool top = r == f.row, bottom = r == last_row, left = c == f.col, right = c == last_col;
            uint8_t ch = 0x20;
            if (top || bottom) ch = left ? (top ? 0xC9 : 0xC8) : right ? (top ? 0xBB : 0xBC) : 0xCD;
            if (!top && !bottom && (left || right)) ch = 0xBA;
            put(r, c, ch, top || bottom || left || right ? frame_attr : body_attr);
        }
    }
    return page;
}

class FrameWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_stack = WindowStack{{}, {}, 0, 0, 0, SHADOW_NONE, 1, 11};
        win_init(0x7F, 1);
        ASSERT_EQ(screen_config.snow_check, 1);
        // As the terminal host: a look at each retrace wait, and the
        // drawing done when the program polls.
        host.on_sync = [this](Machine& m, SyncPoint why) {
            if (why == SyncPoint::keyboard_status || why == SyncPoint::mouse_state) {
                watch.forget();
            } else if (why == SyncPoint::status_port && watch.look(m.video().displayed_page())) {
                cuts.emplace_back(watch.previous(), watch.previous() + kScreenBytes);
            }
        };
    }
    Page page() const {
        return Page(machine.video().displayed_page(), machine.video().displayed_page() + kScreenBytes);
    }

    ScriptedHost host;
    Machine machine{host, configs::colour()};
    FrameWatch watch;
    std::vector<Page> cuts;
};

// The frames of four more windows, each the last of its frames.
const std::vector<FrameBox> kNoticeFrames{{8, 36, 3, 8}, {7, 32, 5, 16}, {7, 30, 5, 20}};
const std::vector<FrameBox> kWideFrames{
    {5, 36, 3, 8},  {5, 32, 3, 16}, {5, 28, 3, 24}, {5, 24, 3, 32},
    {5, 20, 3, 40}, {5, 16, 3, 48}, {5, 12, 3, 56}, {5, 10, 3, 60},
};
const std::vector<FrameBox> kTallFrames{
    {11, 34, 3, 2},  {10, 33, 5, 4},  {9, 32, 7, 6},   {8, 31, 9, 8},   {7, 30, 11, 10},
    {6, 30, 13, 10}, {5, 30, 15, 10}, {4, 30, 17, 10}, {3, 30, 19, 10}, {2, 30, 21, 10},
};
const std::vector<FrameBox> kDriveChooserFrames{{3, 64, 3, 4}, {2, 62, 5, 8}, {1, 60, 7, 12}};

TEST_F(FrameWatchTest, EachFinishedFrameOnceAsTheNextBegins) {
    struct Case {
        const char* what;
        const std::vector<FrameBox>& frames;
        uint8_t body_attr, frame_attr;
    };
    for (const Case& c : {
             Case{"title box: rows and columns grow", kTitleBoxFrames, 0x4F, 0x4F},
             Case{"drawing chooser: the whole screen", kChooserFrames, 0x17, 0x71},
             Case{"notice box: its last frame grows only sideways", kNoticeFrames, 0x60, 0x60},
             Case{"wide: the rows are done after the first frame", kWideFrames, 0x1E, 0x1E},
             Case{"tall: one column a side a frame", kTallFrames, 0x4F, 0x4F},
             Case{"drive chooser: frames four columns wide", kDriveChooserFrames, 0x30, 0x47},
         }) {
        SCOPED_TRACE(c.what);
        const Page before = page();
        cuts.clear();
        const std::vector<FrameBox>& frames = c.frames;
        const FrameBox& w = frames.back();
        win_open(static_cast<int16_t>(w.row), static_cast<int16_t>(w.col), static_cast<int16_t>(w.height),
                 static_cast<int16_t>(w.width), c.body_attr, c.frame_attr, FRAME_DOUBLE);
        ASSERT_EQ(cuts.size(), frames.size() - 1) << "every frame but the window itself, finished by what follows";
        for (size_t i = 0; i + 1 < frames.size(); ++i) {
            EXPECT_TRUE(cuts[i] == with_frame(before, frames[i], c.frame_attr, c.body_attr)) << "frame " << i + 1;
        }
        win_close();
    }
}

TEST_F(FrameWatchTest, OtherDrawingIsNoFrame) {
    window_stack.explode_on = 0;
    window_stack.next_shadow = SHADOW_DOWN_RIGHT;
    win_open(2, 15, 20, 50, 0x4F, 0x4F, FRAME_DOUBLE);
    for (int16_t row = 11; row <= 19; ++row) scr_write(row, 23, 0x4F, "Begin a NEW drawing");
    // The highlight down the labels and back up, as the menu moves it
    // after each poll, and the box closed.
    const auto move = [](int16_t from, int16_t to) {
        kbd_key_waiting();
        scr_fill_attr(from, 23, 1, 35, 0x4F);
        scr_fill_attr(to, 23, 1, 19, 0x1F);
    };
    for (int16_t row = 11; row < 19; ++row) move(row, static_cast<int16_t>(row + 1));
    for (int16_t row = 19; row > 11; --row) move(row, static_cast<int16_t>(row - 1));
    kbd_key_waiting();
    win_close();
    EXPECT_EQ(cuts.size(), 0u);
}

}  // namespace
