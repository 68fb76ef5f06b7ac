// Borrowing the user's screen, cursor, drive and directory and giving them
// back, the screen through the dissolve.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

void set_cursor(int row, int col, uint16_t shape) {
    // The video BIOS counts rows and columns from 0 and takes them in the high and low byte of DX:
    // row 10, column 5 becomes 0x0904.
    Regs r = regs(0x0200, 0, 0, static_cast<uint16_t>(((row - 1) << 8) | (col - 1)));
    int86(0x10, r, r);
    r = regs(0x0100, 0, shape);
    int86(0x10, r, r);
}

// The process's open descriptors, but the one that lists them.
std::set<int> descriptors() {
    std::set<int> fds;
    DIR* d = ::opendir("/proc/self/fd");
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] != '.') fds.insert(std::atoi(e->d_name));
    }
    fds.erase(::dirfd(d));
    ::closedir(d);
    return fds;
}

TEST_F(UserStateTest, TheGeneratorGivesItsKnownValues) {
    for (int expected : {41, 18467, 6334, 26500, 19169}) EXPECT_EQ(dissolve_next(), expected);
    for (int step = 6; step < 2500; ++step) dissolve_next();
    EXPECT_EQ(dissolve_next(), 29986) << "the 2500th, the dissolve's last";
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
    // Drives count from 0 for A:, so 2 is C:.
    EXPECT_EQ(user_state.saved_drive, 2);
    EXPECT_EQ(std::string(user_state.saved_dir), dos_path(dir.path() / "WORK"));
    // The screen is saved as pairs of character and attribute. Even offsets hold characters, and
    // 3998 is the character of the last cell, 1999 * 2.
    EXPECT_EQ(user_state.saved_screen[0], '!' + 7);
    EXPECT_EQ(user_state.saved_screen[1], 0x02);
    EXPECT_EQ(user_state.saved_screen[3998], '!' + (25 * 7 + 79) % 90);
    EXPECT_EQ(m().video().cursor_shape(), 0x2000) << "the cursor is hidden";
    for (int row = 1; row <= 25; ++row) {
        ASSERT_EQ(region_text(row, 1, 1, 80), std::string(80, ' ')) << row;
        // Comparing each row with row 1 and then checking one cell of row 1 fixes the colour of
        // the whole screen.
        ASSERT_EQ(region_attrs(row, 1, 1, 80), region_attrs(1, 1, 1, 80)) << row;
    }
    EXPECT_EQ(attr_at(1, 1), 0x7F);
    EXPECT_EQ(window_stack.top, 0);
    EXPECT_EQ(window_stack.explode_on, 1);
    // A position far outside the screen shows the limits: 632 is 79 * 8 and 192 is 24 * 8, the
    // last column and row.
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
        // The cursor and the directory are both moved away from the captured values, so a restore
        // that did nothing would be noticed.
        set_cursor(3, 3, 0x0607);

        state_restore();

        // The next pass depends on this too, since it changes to DRAW\PARTS by a relative path.
        EXPECT_EQ(std::filesystem::current_path(), dir.path());
        // The BIOS position counts from 0, so row 20 and column 70 read back as 19 and 69.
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
        state_start_afresh();
        state_capture();
        EXPECT_EQ(std::string(user_state.saved_dir), c.saved);
        ASSERT_TRUE(dos_change_dir("C:\\"));
        state_restore();
        EXPECT_EQ(fs::current_path(), dir.path() / c.cwd);
    }
}

TEST_F(UserStateTest, RestoreClosesTheOpenFiles) {
    state_capture();
    const std::set<int> before = descriptors();
    char name[DOS_NEW_NAME_BYTES] = "";
    uint16_t error = 0;
    DosFile* file = dos_create_new_text(name, sizeof name, &error);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(dos_fprintf(file, &error, "%d\n", 3));
    ASSERT_GT(descriptors().size(), before.size());
    state_restore();
    EXPECT_EQ(descriptors(), before);
    EXPECT_EQ(dir.read_file(name), "3\r\n");
}

// The restore's steps in their order: the start-up directory and the
// cursor's shape are back before the first cell of the user's screen is,
// the cursor goes to its place and the files are closed after the last.
TEST_F(UserStateTest, RestoreTakesItsStepsInOrder) {
    fill_user_screen();
    set_cursor(20, 70, 0x000D);
    const std::string user_screen = whole_screen();
    state_capture();
    dir.make_dir("DRAW");
    ASSERT_TRUE(dos_change_dir("DRAW"));
    set_cursor(3, 3, 0x2000);
    const std::set<int> before = descriptors();
    char name[DOS_NEW_NAME_BYTES] = "";
    uint16_t error = 0;
    ASSERT_NE(dos_create_new_text(name, sizeof name, &error), nullptr);
    std::set<int> opened = descriptors();
    for (int fd : before) opened.erase(fd);
    ASSERT_EQ(opened.size(), 1u);
    const int file = *opened.begin();

    // What stood at the first and at the last look at the status port,
    // which the colour adapter's snow avoidance makes before every cell.
    struct Look {
        bool screen_untouched;
        std::filesystem::path cwd;
        uint16_t shape;
        int row, col;
        bool file_open;
    };
    std::vector<Look> looks;
    const std::vector<uint8_t> launcher_page(m().video().displayed_page(), m().video().displayed_page() + 4000);
    host.on_sync = [&](Machine& machine, SyncPoint why) {
        if (why != SyncPoint::status_port) return;
        const VideoBios& video = machine.video();
        if (looks.empty()) {
            looks.push_back({std::memcmp(video.displayed_page(), launcher_page.data(), 4000) == 0,
                             std::filesystem::current_path(), video.cursor_shape(), 0, 0, true});
        }
        if (looks.size() == 1) looks.emplace_back();
        looks.back().row = video.cursor_row();
        looks.back().col = video.cursor_col();
        looks.back().file_open = ::fcntl(file, F_GETFD) != -1;
    };
    state_restore();
    host.on_sync = nullptr;

    ASSERT_EQ(looks.size(), 2u);
    const Look& first = looks.front();
    EXPECT_TRUE(first.screen_untouched) << "the first look comes before the first cell";
    EXPECT_EQ(first.cwd, dir.path()) << "the directory is back first";
    EXPECT_EQ(first.shape, 0x000D) << "the cursor's shape is back before the screen";
    const Look& last = looks.back();
    EXPECT_EQ(last.row, 2) << "the cursor stays where the launcher left it while the screen comes back";
    EXPECT_EQ(last.col, 2);
    EXPECT_TRUE(last.file_open) << "the files are closed last";
    EXPECT_EQ(whole_screen(), user_screen);
    EXPECT_EQ(m().video().cursor_row(), 19);
    EXPECT_EQ(m().video().cursor_col(), 69);
    EXPECT_EQ(descriptors(), before);
}

TEST_F(UserStateTest, OnAMonochromeDisplayTheBufferAtB000IsSavedAndGivenBack) {
    boot(configs::mono());
    fill_user_screen();
    const std::string user_screen = whole_screen();
    // Makes sure the pattern really is in the monochrome buffer before the capture is judged by
    // it.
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

    // The 2500 steps name a cell 2445 times, 1423 cells of them the first
    // time: those come back in the order of their first naming, the rest
    // with the full copy, in screen order.
    ASSERT_EQ(changes.size(), 2000u);
    EXPECT_EQ(std::set<int>(changes.begin(), changes.end()).size(), 2000u) << "every cell changes once, and only once";
    const auto run = [&](size_t from, size_t count) {
        return std::vector<int>(changes.begin() + static_cast<std::ptrdiff_t>(from),
                                changes.begin() + static_cast<std::ptrdiff_t>(from + count));
    };
    EXPECT_EQ(run(0, 12), (std::vector<int>{2, 1154, 395, 1656, 1198, 982, 717, 1834, 1685, 1529, 356, 1759}));
    EXPECT_EQ(run(1417, 6), (std::vector<int>{1568, 1879, 1650, 427, 917, 1587})) << "the dissolve's last cells";
    EXPECT_EQ(run(1423, 8), (std::vector<int>{0, 5, 6, 13, 16, 17, 22, 23})) << "the full copy's first";
    EXPECT_TRUE(std::is_sorted(changes.begin() + 1423, changes.end()))
        << "the cells the dissolve missed come back with the full copy, in order";
    EXPECT_EQ(std::memcmp(m().video().displayed_page(), user.data(), user.size()), 0);
    EXPECT_EQ(std::count(page + 4000, page + 4096, 0xA5), 96) << "steps 2000-2047 touch nothing";
}

}  // namespace
