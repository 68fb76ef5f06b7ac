// A whole chooser run over a real directory: the window and its texts, the
// end kinds, stepping into directories, and what is handed back.
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "chooser/chooser.h"
#include "chooser_fixture.h"
#include "launcher/launcher.h"
#include "launcher/script.h"
#include "platform/dos.h"
#include "screen/window_stack.h"

namespace fs = std::filesystem;

namespace {

constexpr int16_t NOT_SET = 99;

class ChooserRunTest : public ChooserTest {
protected:
    void SetUp() override {
        ChooserTest::SetUp();
        running = NOT_SET;
        launch_args[1] = nullptr;
        chosen_path[0] = '\0';
    }

    // Runs the chooser for `task` over "*.dwg" with the script filled in so
    // far; the first poll of every list settles first.
    void run(int16_t task = 2) {
        task_choice = task;
        task_pattern = "*.dwg";
        chooser_run();
    }

    void expect_chosen(const std::string& path) {
        EXPECT_EQ(running, 0);
        ASSERT_EQ(launch_args[1], chosen_path);
        EXPECT_EQ(std::string(chosen_path), path);
    }

    void expect_cancelled() {
        EXPECT_EQ(running, 1);
        EXPECT_EQ(launch_args[1], nullptr);
        EXPECT_EQ(window_stack.top, 0) << "the window is closed";
    }

    std::string here() { return dos_path(fs::current_path()); }
};

}  // namespace

TEST_F(ChooserRunTest, WindowTitleAndStatusLineByTask) {
    struct Case {
        int16_t task;
        const char* title;
        int first_col;
    };
    const std::string status = " Mouse/Arrow keys = Position \xB3 Left Button/Enter = Select \xB3 Esc = Cancel ";
    touch("HOUSE.DWG");
    for (Case c : {Case{2, " Select Drawing to Edit ", 29}, Case{3, " Select Drawing to Plot ", 29},
                   Case{4, " Select Drawing to Printer Plot ", 25}, Case{8, nullptr, 0}}) {
        SCOPED_TRACE(c.task);
        reset_screen();
        settle();
        host.key(keys::enter);
        run(c.task);
        ASSERT_EQ(running, 0);
        ASSERT_EQ(window_stack.top, 1) << "the window stays open after a choice";

        std::string top;
        for (int col = 1; col <= 80; ++col) top += static_cast<char>(char_at(1, col));
        std::string frame_top = "\xC9" + std::string(78, '\xCD') + "\xBB";
        if (c.title != nullptr) {
            frame_top.replace(static_cast<size_t>(c.first_col - 1), std::string(c.title).size(), c.title);
            const int last = c.first_col + static_cast<int>(std::string(c.title).size()) - 1;
            EXPECT_EQ(attr_at(1, c.first_col), 0x74);
            EXPECT_EQ(attr_at(1, last), 0x74);
            EXPECT_EQ(attr_at(1, last + 1), 0x71);
        }
        EXPECT_EQ(top, frame_top);
        EXPECT_EQ(attr_at(1, 2), 0x71);

        std::string bottom;
        for (int col = 4; col <= 76; ++col) bottom += static_cast<char>(char_at(25, col));
        EXPECT_EQ(bottom, status);
        EXPECT_EQ(char_at(25, 33), 0xB3);
        EXPECT_EQ(char_at(25, 62), 0xB3);
        EXPECT_EQ(region_attrs(25, 3, 1, 2), "71 74");
        EXPECT_EQ(region_attrs(25, 76, 1, 2), "74 71");
        EXPECT_EQ(char_at(25, 1), 0xC8);
        EXPECT_EQ(char_at(13, 80), 0xBA);
        EXPECT_EQ(attr_at(13, 80), 0x71);

        EXPECT_EQ(row_text(2, 2).substr(0, 10), "HOUSE.DWG ") << "cut in the table only";
        EXPECT_EQ(region_attrs(2, 2, 1, 12), "1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F") << "the bar is gone";
        EXPECT_EQ(region_attrs(2, 14, 1, 3), "17 17 17");
        EXPECT_EQ(attr_at(24, 79), 0x17);
    }
}

TEST_F(ChooserRunTest, OtherTasksReturnAtOnce) {
    touch("HOUSE.DWG");
    host.key(keys::enter);
    for (int16_t task : {int16_t{0}, int16_t{1}, int16_t{5}, int16_t{6}, int16_t{7}, int16_t{10}, int16_t{18}}) {
        SCOPED_TRACE(task);
        run(task);
        EXPECT_EQ(running, NOT_SET);
        EXPECT_EQ(window_stack.top, 0);
        EXPECT_EQ(host.events_left(), 1u);
    }
}

TEST_F(ChooserRunTest, ChoosingADrawingGivesItsPathWithoutExtension) {
    touch("HOUSE.DWG");
    touch("PLAN.DWG");
    settle();
    host.keys({keys::down, keys::enter});
    run();
    expect_chosen(here() + "\\PLAN");
    EXPECT_STREQ(dir_table.entries[1].name, "PLAN") << "cut at its dot";
}

// Typed in one go: the keys after F10 act on the list shown again.
TEST_F(ChooserRunTest, KeysTypedAheadActOnTheListAndAfterF10) {
    touch("HOUSE.DWG");
    touch("PLAN.DWG");
    touch("SHED.DWG");
    host.keys_at_once({keys::down, keys::enter});
    run();
    expect_chosen(here() + "\\PLAN");

    reset_screen();
    host.keys_at_once({keys::down, keys::down, keys::f10, keys::down, keys::enter});
    run();
    expect_chosen(here() + "\\PLAN");
}

TEST_F(ChooserRunTest, EndKindsOnFilesAndDirectories) {
    dir.make_dir("A.DWG");
    dir.write_file("A.DWG/INNER.DWG");
    touch("B.DWG");
    const std::string top = here();

    struct Step {
        const char* what;
        std::function<void()> act;  // ends a pick on A.DWG (index 0) or B.DWG (index 1)
        const char* dir_after;      // relative to the top
    };
    auto click = [this](uint16_t buttons, int row) {
        host.mouse_at_cell(buttons, row, 2);
        host.mouse_at_cell(MOUSE_NONE, row, 2);
    };
    const std::vector<Step> steps = {
        {"F10 on a file reads the list again",
         [&] {
             host.keys({keys::down, keys::f10});
         },
         ""},
        {"the right button on a file reads it again", [&] { click(MOUSE_RIGHT, 3); }, ""},
        {"the right button on a directory stays", [&] { click(MOUSE_RIGHT, 2); }, ""},
        {"the middle button on a directory stays", [&] { click(MOUSE_MIDDLE, 2); }, ""},
        {"Enter on a directory steps into it", [&] { host.key(keys::enter); }, "A.DWG"},
    };
    for (const Step& s : steps) {
        settle();
        s.act();
    }
    settle();
    click(MOUSE_MIDDLE, 2);  // INNER.DWG, a file: chosen
    run();
    expect_chosen(top + "\\A.DWG\\INNER");
    EXPECT_EQ(here(), top + "\\A.DWG");
}

TEST_F(ChooserRunTest, MiddleButtonOnAFileChoosesIt) {
    dir.make_dir("A.DWG");
    touch("B.DWG");
    settle();
    host.mouse_at_cell(MOUSE_MIDDLE | MOUSE_RIGHT, 3, 5);
    host.mouse_at_cell(MOUSE_NONE, 3, 5);
    run(8);
    expect_chosen(here() + "\\B");
}

TEST_F(ChooserRunTest, CancelClosesTheWindowAndKeepsTheDirectory) {
    dir.make_dir("OLD.DWG");
    dir.write_file("OLD.DWG/X.DWG");
    put_text(12, 30, "the user's screen", 0x07);
    const std::string before = region_text(1, 1, 25, 80) + region_attrs(1, 1, 25, 80);

    for (bool by_mouse : {false, true}) {
        SCOPED_TRACE(by_mouse ? "both buttons" : "Esc");
        ASSERT_TRUE(dos_change_dir(dos_path(dir.path()).c_str()));
        running = NOT_SET;
        settle();
        host.key(keys::enter);  // into OLD.DWG
        settle();
        if (by_mouse) {
            host.mouse(MOUSE_LEFT | MOUSE_RIGHT, 0, 8);
            host.mouse(MOUSE_NONE, 0, 8);
        } else {
            host.key(keys::esc);
        }
        run(3);
        expect_cancelled();
        EXPECT_EQ(here(), dos_path(dir.path() / "OLD.DWG"));
        EXPECT_EQ(region_text(1, 1, 25, 80) + region_attrs(1, 1, 25, 80), before);
    }
}

// An empty list ends a pick on the slot after the end marker, which still
// holds an attribute from the list before; a select there reads the list
// again and never makes a path from the empty name.
TEST_F(ChooserRunTest, EmptyListSelectReadsItAgain) {
    dir.make_dir("A.DWG");
    touch("B.DWG");  // slot 1: a file's attribute
    dir.make_dir("C.DWG/E.DWG");
    dir.make_dir("C.DWG/F.DWG");  // slot 1 within C.DWG: a directory's
    for (const char* empty : {"A.DWG", "C.DWG/E.DWG"}) {
        SCOPED_TRACE(empty);
        ASSERT_TRUE(dos_change_dir(dos_path(dir.path()).c_str()));
        running = NOT_SET;
        settle();
        if (std::string(empty) == "A.DWG") {
            host.key(keys::enter);
        } else {
            host.keys({keys::down, keys::down, keys::enter});
            settle();
            host.key(keys::enter);
        }
        const int before = host.speaker_count();
        for (auto end : {keys::enter, keys::f10}) {
            settle();
            host.key(end);
        }
        settle();
        host.mouse(MOUSE_MIDDLE, 0, 8);
        host.mouse(MOUSE_NONE, 0, 8);
        settle();
        host.key(keys::esc);
        run();
        expect_cancelled();
        EXPECT_EQ(here(), dos_path(dir.path() / empty));
        EXPECT_GT(host.speaker_count(), before);  // the clicks before the empty list
    }
}

// A directory that cannot be read (no descriptor to spare for it, or
// removed while it is current) is said to be so where the names would
// stand; one where nothing matches is an empty list, with no word.
TEST_F(ChooserRunTest, ADirectoryThatCannotBeReadIsSaidSoNotShownEmpty) {
    touch("notes.txt");
    enum class Fault { none, no_descriptors, removed };
    const struct {
        const char* name;
        Fault fault;
        std::string row2;
    } cases[] = {
        {"nothing matches", Fault::none, ""},
        {"no descriptor to spare", Fault::no_descriptors, "Cannot read this directory : Too many open files"},
        {"the directory removed", Fault::removed, "Cannot read this directory : No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' checks need descriptors of their own (a pipe to
        // probe memory with): the plain build runs this case.
        if (c.fault == Fault::no_descriptors) continue;
#endif
        running = NOT_SET;
        settle();
        host.key(keys::esc);
        rlimit before{};
        getrlimit(RLIMIT_NOFILE, &before);
        if (c.fault == Fault::no_descriptors) {
            // The lowest free descriptor is the first over the limit.
            const int next = dup(0);
            close(next);
            const rlimit none{static_cast<rlim_t>(next), before.rlim_max};
            setrlimit(RLIMIT_NOFILE, &none);
        }
        if (c.fault == Fault::removed) {
            ASSERT_EQ(chdir(dir.make_dir("gone").c_str()), 0);
            ASSERT_EQ(rmdir("../gone"), 0);
        }
        // The list's first row as it stands while the chooser waits for a key.
        std::string row2;
        host.on_sync = [&](Machine&, SyncPoint) {
            row2.clear();
            for (int col = 2; col <= 79; ++col) row2 += static_cast<char>(char_at(2, col));
            while (!row2.empty() && row2.back() == ' ') row2.pop_back();
        };
        run();
        host.on_sync = nullptr;
        setrlimit(RLIMIT_NOFILE, &before);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        expect_cancelled();
        EXPECT_EQ(row2, c.row2);
    }
}

TEST_F(ChooserRunTest, OnlyTheFirst138OfMoreFilesCanBeChosen) {
    for (int i = 0; i < 140; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%03d.DWG", i);
        touch(name);
    }
    settle();
    for (int i = 0; i < 6; ++i) host.key(keys::right);
    for (int i = 0; i < 24; ++i) host.key(keys::down);
    host.key(keys::enter);
    run();
    expect_chosen(here() + "\\F137");
    EXPECT_EQ(dir_table.count, 138);
}

TEST_F(ChooserRunTest, CodePageNamesShowAsTheirGlyphsAndKeepTheirBytes) {
    const std::string name = "\x82T\xE9";
    touch(name + ".DWG");
    settle();
    host.key(keys::enter);
    run();
    EXPECT_EQ(char_at(2, 2), 0x82);
    EXPECT_EQ(char_at(2, 4), 0xE9);
    EXPECT_EQ(row_text(2, 2).substr(0, 11), "éTΘ.DWG  ");
    expect_chosen(here() + "\\" + name);
}
