// Borrowing the user's screen, cursor, drive and directory and giving them
// back, the screen through the dissolve.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "launcher/launcher_fixture.h"
#include "platform/dos.h"
#include "platform/model/mouse_driver.h"
#include "platform/model/video_bios.h"
#include "screen/window_stack.h"
#include "support/env_setting.h"

namespace {

using UserStateTest = LauncherTest;

// The dissolve's order as the generator gives it: the cell of each step
// whose index names one, first visits only.
std::vector<int> dissolve_order(int* steps_on_screen) {
    uint32_t state = 1;
    std::vector<int> order;
    std::set<int> seen;
    *steps_on_screen = 0;
    for (int step = 0; step < 2500; ++step) {
        state = state * 214013u + 2531011u;
        const int index = static_cast<int>((state >> 16) & 0x7FFF) / 16;
        if (index >= 2000) continue;
        ++*steps_on_screen;
        if (seen.insert(index).second) order.push_back(index);
    }
    return order;
}

void set_cursor(int row, int col, uint16_t shape) {
    Regs r = regs(0x0200, 0, 0, static_cast<uint16_t>(((row - 1) << 8) | (col - 1)));
    int86(0x10, r, r);
    r = regs(0x0100, 0, shape);
    int86(0x10, r, r);
}

int open_descriptors() {
    int n = 0;
    DIR* d = ::opendir("/proc/self/fd");
    while (::readdir(d) != nullptr) ++n;
    ::closedir(d);
    return n;
}

TEST_F(UserStateTest, TheGeneratorStartsWithItsKnownValues) {
    for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(dissolve_next(), expected);
    int on_screen = 0;
    EXPECT_EQ(dissolve_order(&on_screen).size(), 1423u);
    EXPECT_EQ(on_screen, 2445);
}

TEST_F(UserStateTest, CaptureSavesTheUsersSettingAndPreparesTheLaunchers) {
    fill_user_screen();
    set_cursor(10, 5, 0x0607);
    const std::string user_screen = whole_screen();
    dir.make_dir("WORK");
    ASSERT_TRUE(dos_change_dir("WORK"));

    state_capture();

    EXPECT_EQ(user_state.saved_row, 10);
    EXPECT_EQ(user_state.saved_col, 5);
    EXPECT_EQ(user_state.saved_shape, 0x0607);
    EXPECT_EQ(user_state.saved_drive, 2);
    EXPECT_EQ(std::string(user_state.saved_dir), dos_path(dir.path() / "WORK"));
    EXPECT_EQ(user_state.saved_screen[0], '!' + 7);
    EXPECT_EQ(user_state.saved_screen[1], 0x02);
    EXPECT_EQ(user_state.saved_screen[3998], '!' + (25 * 7 + 79) % 90);
    EXPECT_EQ(m().video().cursor_shape(), 0x2000) << "the cursor is hidden";
    for (int row = 1; row <= 25; ++row) {
        ASSERT_EQ(region_text(row, 1, 1, 80), std::string(80, ' ')) << row;
        ASSERT_EQ(region_attrs(row, 1, 1, 80), region_attrs(1, 1, 1, 80)) << row;
    }
    EXPECT_EQ(attr_at(1, 1), 0x7F);
    EXPECT_EQ(window_stack.top, 0);
    EXPECT_EQ(window_stack.explode_on, 1);
    m().mouse().report(MOUSE_NONE, 900, 900);
    EXPECT_EQ(m().mouse().x(), 632) << "the pointer stays on the cells";
    EXPECT_EQ(m().mouse().y(), 192);

    state_restore();
    EXPECT_EQ(whole_screen(), user_screen);
}

TEST_F(UserStateTest, RestoreGivesBackDirectoryCursorAndScreen) {
    struct Case {
        const char* name;
        uint16_t shape;
    };
    for (const Case& c : {Case{"underline", 0x0607}, Case{"hidden", 0x2000}, Case{"block", 0x000D}}) {
        SCOPED_TRACE(c.name);
        fill_user_screen();
        set_cursor(20, 70, c.shape);
        const std::string user_screen = whole_screen();
        state_capture();
        dir.make_dir("DRAW/PARTS");
        ASSERT_TRUE(dos_change_dir("DRAW\\PARTS"));
        set_cursor(3, 3, 0x0607);

        state_restore();

        EXPECT_EQ(std::filesystem::current_path(), dir.path());
        EXPECT_EQ(m().video().cursor_row(), 19);
        EXPECT_EQ(m().video().cursor_col(), 69);
        EXPECT_EQ(m().video().cursor_shape(), c.shape);
        EXPECT_EQ(whole_screen(), user_screen);
    }
}

// The start-up directory comes back whatever the chooser did: as long as
// the current directory text can be, and by the link a shell came through.
TEST_F(UserStateTest, TheStartUpDirectoryIsSavedAndGivenBackExactly) {
    namespace fs = std::filesystem;
    const size_t base = dos_path(dir.path()).size();
    ASSERT_LT(base + 3, 127u);
    const std::string longest(127 - base - 1, 'L');
    dir.make_dir(longest);
    dir.make_dir("My Drawings/OLD.DWG");
    fs::create_symlink("My Drawings", dir.path() / "draw");
    const struct {
        const char* what;
        std::string cwd;
        std::string pwd;
        std::string saved;
    } cases[] = {
        {"127 characters", longest, (dir.path() / longest).string(), dos_path(dir.path() / longest)},
        {"through a link", "My Drawings", (dir.path() / "draw").string(), dos_path(dir.path() / "draw")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chdir((dir.path() / c.cwd).c_str()), 0);
        EnvSetting pwd("PWD", c.pwd.c_str());
        boot(configs::colour());
        user_state = UserState{};
        state_capture();
        EXPECT_EQ(std::string(user_state.saved_dir), c.saved);
        ASSERT_TRUE(dos_change_dir("C:\\"));
        state_restore();
        EXPECT_EQ(fs::current_path(), dir.path() / c.cwd);
    }
}

TEST_F(UserStateTest, RestoreClosesTheOpenFiles) {
    state_capture();
    const int before = open_descriptors();
    char name[DOS_NEW_NAME_BYTES] = "";
    uint16_t error = 0;
    DosFile* file = dos_create_new_text(name, sizeof name, &error);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(dos_fprintf(file, &error, "%d\n", 3));
    ASSERT_GT(open_descriptors(), before);
    state_restore();
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_EQ(dir.read_file(name), "3\r\n");
}

TEST_F(UserStateTest, OnAMonochromeDisplayTheBufferAtB000IsSavedAndGivenBack) {
    boot(configs::mono());
    fill_user_screen();
    const std::string user_screen = whole_screen();
    ASSERT_EQ(char_at(0xB000, 1, 1), '!' + 7);
    state_capture();
    EXPECT_EQ(user_state.saved_screen[0], '!' + 7);
    EXPECT_EQ(char_at(0xB000, 1, 1), ' ');
    state_restore();
    EXPECT_EQ(whole_screen(), user_screen);
}

TEST_F(UserStateTest, TheDissolveRestoresCellsInTheGeneratorsOrderThenTheRest) {
    // The fixture's colour adapter has snow avoidance: one status look a
    // cell.  At every sync point, which cells of the displayed page have
    // changed since the last look.
    uint8_t last[4000] = {};
    std::vector<int> changes;
    bool watching = false;
    const auto look = [&](Machine& machine) {
        const uint8_t* shown = machine.video().displayed_page();
        if (std::memcmp(shown, last, sizeof last) == 0) return;
        for (int i = 0; i < 2000; ++i) {
            if (std::memcmp(shown + 2 * i, last + 2 * i, 2) != 0) changes.push_back(i);
        }
        std::memcpy(last, shown, sizeof last);
    };
    host.on_sync = [&](Machine& machine, SyncPoint) {
        if (watching) look(machine);
    };
    uint8_t* page = m().bus().at(0xB800, 0);
    std::vector<uint8_t> user(4000);
    for (int i = 0; i < 2000; ++i) {
        user[2 * i] = static_cast<uint8_t>('A' + i % 26);
        user[2 * i + 1] = static_cast<uint8_t>(0x01 + i % 0x70);
    }
    // Blinking bright white on the first cell the dissolve brings back: a
    // wrong attribute there would show as a second change of the cell.
    user[2 * 2 + 1] = 0x8F;
    std::memcpy(page, user.data(), user.size());
    // The page's bytes past the 2000 cells, where steps 2000-2047 would land.
    std::memset(page + 4000, 0xA5, 96);

    state_capture();
    std::memcpy(last, m().video().displayed_page(), sizeof last);
    watching = true;
    state_restore();
    look(m());

    int on_screen = 0;
    const std::vector<int> expected = dissolve_order(&on_screen);
    ASSERT_EQ(changes.size(), 2000u) << "every cell changes once, and only once";
    EXPECT_EQ(std::vector<int>(changes.begin(), changes.begin() + 3), (std::vector<int>{2, 1154, 395}));
    EXPECT_EQ(std::vector<int>(changes.begin(), changes.begin() + 1423), expected);
    EXPECT_TRUE(std::is_sorted(changes.begin() + 1423, changes.end()))
        << "the cells the dissolve missed come back with the full copy, in order";
    EXPECT_EQ(std::memcmp(m().video().displayed_page(), user.data(), user.size()), 0);
    EXPECT_EQ(std::count(page + 4000, page + 4096, 0xA5), 96) << "steps 2000-2047 touch nothing";
}

}  // namespace
