// The explode animation, frame by frame, as the adapter sees it being drawn.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "hooked_machine.h"
#include "screen/window_stack.h"
#include "screen_change.h"

namespace {

using Cell = std::pair<int, int>;

struct ExplodeCase {
    const char* name;
    int16_t row, col, height, width;
    std::vector<Cell> top_left;      // where each frame's top-left corner appears, in order
    std::vector<Cell> bottom_right;  // and its bottom-right corner
};

// Watches, at every read of the status port, for corners of the double
// frame that were not there before.
class ExplodeTest : public ::testing::TestWithParam<ExplodeCase> {
protected:
    // A coarse step keeps the number of status reads small; every retrace
    // is still seen.
    ScriptedHost host{0, 5000};
};

TEST_P(ExplodeTest, GrowsFromTheCentreOneFrameAtATime) {
    const ExplodeCase& c = GetParam();
    Machine machine(host, configs::colour());
    window_stack = WindowStack{{}, {}, 0, 0, 0, SHADOW_NONE, 1, 11};
    win_init(0x07, 1);
    ASSERT_EQ(screen_config.snow_check, 1);

    std::vector<Cell> top_left, bottom_right;
    const auto seen = [](const std::vector<Cell>& cells, Cell at) {
        return std::find(cells.begin(), cells.end(), at) != cells.end();
    };
    host.on_sync = [&](Machine&, SyncPoint why) {
        if (why != SyncPoint::status_port) return;
        for (int r = c.row; r < c.row + c.height; ++r) {
            for (int col = c.col; col < c.col + c.width; ++col) {
                if (cell_char(r, col) == 0xC9 && !seen(top_left, {r, col})) top_left.push_back({r, col});
                if (cell_char(r, col) == 0xBC && !seen(bottom_right, {r, col})) bottom_right.push_back({r, col});
            }
        }
    };
    win_open(c.row, c.col, c.height, c.width, 0x4F, 0x4F, FRAME_DOUBLE);
    host.on_sync = nullptr;

    EXPECT_EQ(top_left, c.top_left);
    // The last corner is written by the last frame, after the last status
    // read of its fills: look for it on the finished screen.
    if (!seen(bottom_right, {c.row + c.height - 1, c.col + c.width - 1})) {
        bottom_right.push_back({c.row + c.height - 1, c.col + c.width - 1});
    }
    EXPECT_EQ(bottom_right, c.bottom_right);
    EXPECT_EQ(cell_char(c.row, c.col), 0xC9);
    EXPECT_EQ(cell_char(c.row + c.height - 1, c.col + c.width - 1), 0xBC);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ExplodeTest,
    ::testing::Values(
        // step 50 / 20 + 1 = 3: the columns reach 15..64 after 9 frames, the rows 2..21 after 10.
        ExplodeCase{
            "title_box",
            2,
            15,
            20,
            50,
            {{11, 37}, {10, 34}, {9, 31}, {8, 28}, {7, 25}, {6, 22}, {5, 19}, {4, 16}, {3, 15}, {2, 15}},
            {{12, 42}, {13, 45}, {14, 48}, {15, 51}, {16, 54}, {17, 57}, {18, 60}, {19, 63}, {20, 64}, {21, 64}}},
        // step 60 / 3 + 1 = 21, held at 4; the rows are done after one frame.
        ExplodeCase{"wide",
                    5,
                    10,
                    3,
                    60,
                    {{5, 36}, {5, 32}, {5, 28}, {5, 24}, {5, 20}, {5, 16}, {5, 12}, {5, 10}},
                    {{7, 43}, {7, 47}, {7, 51}, {7, 55}, {7, 59}, {7, 63}, {7, 67}, {7, 69}}},
        // step 10 / 21 + 1 = 1; with an odd height the first frame is three rows high.
        ExplodeCase{
            "tall",
            2,
            30,
            21,
            10,
            {{11, 34}, {10, 33}, {9, 32}, {8, 31}, {7, 30}, {6, 30}, {5, 30}, {4, 30}, {3, 30}, {2, 30}},
            {{13, 35}, {14, 36}, {15, 37}, {16, 38}, {17, 39}, {18, 39}, {19, 39}, {20, 39}, {21, 39}, {22, 39}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ExplodeFirstFrame, IsRowsElevenToTwelveColumnsThirtySevenToFortyTwo) {
    ScriptedHost host{0, 5000};
    Machine machine(host, configs::colour());
    window_stack = WindowStack{{}, {}, 0, 0, 0, SHADOW_NONE, 1, 11};
    win_init(0x07, 1);
    std::string picture;
    // The first frame is two rows high: it has no body, so it is complete
    // once its bottom-right corner stands, and the next status read belongs
    // to the second frame.
    host.on_sync = [&](Machine&, SyncPoint why) {
        if (why != SyncPoint::status_port || !picture.empty() || cell_char(12, 42) != 0xBC) return;
        for (int r = 10; r <= 13; ++r) picture += cells_text(r, 35, 10) + "\n";
    };
    window_stack.next_shadow = SHADOW_DOWN_RIGHT;
    win_open(2, 15, 20, 50, 0x4F, 0x4F, FRAME_DOUBLE);
    EXPECT_EQ(picture,
              "          \n"
              "  ╔════╗  \n"
              "  ╚════╝  \n"
              "          \n");
}

// However it opens, a window ends up the same.
TEST(ExplodeResult, IsTheWindowDrawnOnce) {
    for (const MachineConfig& config : {configs::colour(), configs::colour_ega()}) {
        std::vector<uint8_t> screens[2];
        for (int explode = 0; explode < 2; ++explode) {
            ScriptedHost host;
            Machine machine(host, config);
            window_stack = WindowStack{{}, {}, 0, 0, 0, SHADOW_NONE, static_cast<int16_t>(explode), 11};
            win_init(0x7F, 1);
            window_stack.next_shadow = SHADOW_DOWN_RIGHT;
            win_open(2, 15, 20, 50, 0x4F, 0x4E, FRAME_DOUBLE);
            win_open(5, 5, 7, 30, 0x17, 0x1F, FRAME_NONE);
            win_open(12, 40, 9, 3, 0x27, 0x2F, FRAME_BLOCK);
            screens[explode].assign(Machine::current().bus().at(0xB800, 0),
                                    Machine::current().bus().at(0xB800, 0) + 4000);
        }
        EXPECT_EQ(screens[0], screens[1])
            << (config.ega_bios ? "vga" : "cga") << ": " << differences(screens[0], screens[1]);
    }
}

}  // namespace
