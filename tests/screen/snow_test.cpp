// Snow avoidance as the adapter sees it: which status reads happen, with the
// interrupt flag in what state, and how many cells go out after each one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "hooked_machine.h"
#include "platform/model/crt_status.h"
#include "platform/pc.h"
#include "screen/adapter.h"
#include "screen/fill.h"
#include "screen/rect.h"
#include "screen/write.h"
#include "support/pc_test.h"

namespace {

// Notes every read of port 3DAh: whether interrupts were off, and how far
// the operation under test had got at that moment.
struct StatusReads {
    // One entry per read. The hook fills it at the moment of the read, so progress counts the work
    // done before the read, not what the read goes on to allow.
    struct Read {
        bool interrupts_on;
        int progress;
    };
    std::vector<Read> reads;
    // May be null, as record(nullptr) leaves it. The hook then notes 0 for each read, and just the
    // number of reads and their interrupt state mean anything.
    std::function<int()> progress;

    size_t size() const { return reads.size(); }
    bool empty() const { return reads.empty(); }
    const Read& operator[](size_t i) const { return reads[i]; }
};

class SnowTest : public ::testing::Test {
protected:
    // The hook goes in before SetUp boots the first machine, and stays on the host through later
    // boots in the same test.
    SnowTest() {
        host.on_sync = [this](Machine& m, SyncPoint why) {
            if (why == SyncPoint::status_port) {
                status.reads.push_back({m.interrupt_flag(), status.progress ? status.progress() : 0});
            }
        };
    }

    void boot(const MachineConfig& c) {
        machine = std::make_unique<Machine>(host, c);
        scr_detect_adapter();
        // 4000 bytes are 25 rows of 80 cells at two bytes each. Clearing them makes count start
        // from 0 for the non-zero values the tests write, and leaves attribute 0 wherever an
        // operation keeps colours.
        for (uint16_t off = 0; off < 4000; ++off) *Machine::current().bus().at(0xB800, off) = 0;
    }
    void SetUp() override { boot(configs::colour()); }

    // Cells from (row, col) on whose character (or, with attr, attribute
    // byte) is `value`.
    static int count(int row, int col, int cells, uint8_t value, bool attr = false) {
        // Reads video memory through the bus, not through port 3DAh, so that measuring progress
        // inside the hook adds no status reads of its own. The attribute of row 2, column 1 is at
        // (80 + 0) * 2 + 1 = 161.
        int n = 0;
        for (int i = 0; i < cells; ++i) {
            const auto off = static_cast<uint16_t>(((row - 1) * 80 + col - 1 + i) * 2 + (attr ? 1 : 0));
            if (*Machine::current().bus().at(0xB800, off) == value) ++n;
        }
        return n;
    }

    // Positions the clock at the start of a vertical retrace.
    static void to_vertical_retrace() {
        // The first loop waits out a retrace already under way, the second for the next one to
        // begin. With the second alone the clock could stand near the end of a retrace, too late
        // for the operation under test to fit in it.
        while (inportb(0x3DA) & 0x08) {
        }
        while (!(inportb(0x3DA) & 0x08)) {
        }
    }
    // Positions the clock on the first displayed line of a frame.
    static void to_frame_start() {
        to_vertical_retrace();
        // Bit 0 stays set through the vertical retrace, so its first clear reading is the start of
        // the displayed picture.
        while (inportb(0x3DA) & 0x01) {
        }
    }

    // Starts recording with `progress` as the measure of the work done.
    void record(std::function<int()> p) {
        // Call this after positioning the clock: the positioning loops read the status port too,
        // and their reads have to be dropped here.
        status.reads.clear();
        status.progress = std::move(p);
    }

    // The largest number of cells that went out after one status read.
    int largest_step() const {
        // Compares each read with the one before it, so progress 0, 1, 2 gives 1. Cells written
        // after the last read are not seen, and fewer than two reads give 0, which is why tests
        // also check the final count or the number of reads.
        int largest = 0;
        for (size_t i = 1; i < status.size(); ++i) {
            largest = std::max(largest, status[i].progress - status[i - 1].progress);
        }
        return largest;
    }

    // Also true when nothing was read, so a test that depends on reads taking place has to check
    // that separately.
    bool all_reads_with_interrupts_off() const {
        for (const auto& r : status.reads) {
            if (r.interrupts_on) return false;
        }
        return true;
    }

    // Declared before the machine, which is built on it, so that the machine is destroyed first.
    ScriptedHost host;
    StatusReads status;
    std::unique_ptr<Machine> machine;
};

// Starting in display time, each cell has to wait for the retrace at the end of a line. Eighty
// cells therefore take about 80 line times, and the bounds allow one line either way for where in
// the line the fill starts and ends.
TEST_F(SnowTest, DisplayTimeFillWritesOneCellPerHorizontalRetrace) {
    to_frame_start();
    record([] { return count(1, 1, 80, 'X'); });
    const uint64_t begin = machine->now_ns();
    scr_fill(1, 1, 1, 80, 0x1E, 'X');
    const double lines = static_cast<double>(machine->now_ns() - begin) / crt::kLineNs;

    EXPECT_EQ(count(1, 1, 80, 'X'), 80);
    EXPECT_TRUE(all_reads_with_interrupts_off());
    EXPECT_EQ(largest_step(), 1);
    EXPECT_GT(lines, 79.0);
    EXPECT_LT(lines, 81.0);
    // The reads above were made with interrupts off, so the fill has to have turned them on again
    // by its end.
    EXPECT_TRUE(machine->interrupt_flag());
}

TEST_F(SnowTest, VerticalRetraceLetsACellFillWriteTheRestOfEachRow) {
    to_vertical_retrace();
    record([] { return count(1, 1, 240, 'V'); });
    scr_fill(1, 1, 3, 80, 0x1E, 'V');
    // An assertion, not an expectation, because the next lines index the three reads. Each read
    // finds the retrace on and a whole row follows it, hence progress 0, 80 and 160.
    ASSERT_EQ(status.size(), 3u) << "one status read per row";
    EXPECT_EQ(status[0].progress, 0);
    EXPECT_EQ(status[1].progress, 80);
    EXPECT_EQ(status[2].progress, 160);
    EXPECT_EQ(count(1, 1, 240, 'V'), 240);
    EXPECT_TRUE(all_reads_with_interrupts_off());
}

// Forty cells: every status read falls within one vertical retrace.
TEST_F(SnowTest, SingleByteFillsAndCopiesNeverBurst) {
    // A burst would show as one read followed by many cells, as in the row fill above. Here 40
    // reads for 40 cells means that each read found the retrace on and released a single cell.
    const struct {
        const char* name;
        std::function<void()> act;
        std::function<int()> progress;
    } cases[] = {
        {"attribute fill", [] { scr_fill_attr(1, 1, 1, 40, 0x4F); }, [] { return count(1, 1, 40, 0x4F, true); }},
        {"characters-only fill", [] { scr_fill(1, 1, 1, 40, ATTR_KEEP, 'K'); }, [] { return count(1, 1, 40, 'K'); }},
        {"restore",
         [] {
             static uint8_t cells[160];
             // Sets the character bytes alone; the attributes stay 0 from static storage. Progress
             // counts 'R' characters, so they do not matter.
             for (size_t i = 0; i < sizeof cells; i += 2) cells[i] = 'R';
             scr_restore_rect(1, 1, 1, 40, cells);
         },
         [] { return count(1, 1, 40, 'R'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh boot per case clears the cells, so progress starts at 0 again.
        boot(configs::colour());
        to_vertical_retrace();
        record(c.progress);
        c.act();
        EXPECT_EQ(status.size(), 40u) << "one status read per cell";
        EXPECT_EQ(largest_step(), 1);
        EXPECT_EQ(c.progress(), 40);
        EXPECT_TRUE(all_reads_with_interrupts_off());
    }
}

TEST_F(SnowTest, SaveReadsOneCellPerStatusRead) {
    to_vertical_retrace();
    uint8_t cells[160] = {};
    // Saving changes no cell on the screen, so there is no progress to measure and the number of
    // reads is the whole evidence.
    record(nullptr);
    scr_save_rect(1, 1, 1, 40, cells);
    EXPECT_EQ(status.size(), 40u);
    EXPECT_TRUE(all_reads_with_interrupts_off());
}

// The run writer sends what is left at once in a vertical retrace when it
// is short enough: under 144 cells, or under 128 characters alone.
TEST_F(SnowTest, RunWriterBurstsOnlyShortRemainders) {
    // The reads follow from the limit. 143 cells go out after one read. With 144 the first read
    // releases one cell and the second the 143 left; 145 needs one read more. Characters alone
    // behave the same around 127 and 128.
    const struct {
        int16_t count;
        uint16_t attr;
        size_t reads;
    } cases[] = {
        {1, 0x1E, 1}, {143, 0x1E, 1}, {144, 0x1E, 2}, {145, 0x1E, 3}, {127, 0xFFFF, 1}, {128, 0xFFFF, 2},
    };
    // Longer than the largest count, so it is the count and not the terminating zero that ends the
    // run. Counting over 200 cells would show any character written too many.
    const std::string text(200, 'W');
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " characters, attr " << std::hex << c.attr);
        boot(configs::colour());
        to_vertical_retrace();
        record([] { return count(1, 1, 200, 'W'); });
        scr_write_run(1, 1, c.attr, c.count, text.c_str());
        EXPECT_EQ(status.size(), c.reads);
        EXPECT_EQ(count(1, 1, 200, 'W'), c.count);
        // With colours kept, the attributes are still the 0 that boot wrote, so no cell has 0x1E.
        EXPECT_EQ(count(1, 1, c.count, 0x1E, true), c.attr == 0x1E ? c.count : 0);
        EXPECT_TRUE(all_reads_with_interrupts_off());
    }
}

// The run writer has no vertical retrace to burst in here, so 20 characters take about 20 lines,
// again with one line of tolerance.
TEST_F(SnowTest, RunWriterInDisplayTimeWritesOneCharacterPerLine) {
    to_frame_start();
    record([] { return count(2, 1, 20, 'w'); });
    const uint64_t begin = machine->now_ns();
    scr_write(2, 1, 0x1E, "wwwwwwwwwwwwwwwwwwww");
    const double lines = static_cast<double>(machine->now_ns() - begin) / crt::kLineNs;
    EXPECT_EQ(largest_step(), 1);
    EXPECT_GT(lines, 19.0);
    EXPECT_LT(lines, 21.0);
}

TEST_F(SnowTest, WithoutSnowCheckNoPortIsReadAndTheFlagIsLeftAlone) {
    boot(configs::colour_ega());
    // Stops the test if the adapter is not set up without the snow check, since the expectations
    // below would then say nothing about that path.
    ASSERT_EQ(screen_config.snow_check, 0);
    uint8_t buffer[4000];
    // Both entry states are needed: code that ended by simply turning interrupts on would pass
    // with true and fail with false.
    for (const bool entry : {true, false}) {
        if (entry)
            enable();
        else
            disable();
        record(nullptr);
        scr_fill(1, 1, 25, 80, 0x1E, 'x');
        scr_fill_attr(1, 1, 25, 80, 0x2E);
        scr_fill_centred(1, 1, 80, 2, 10, 0x1E, 'y');
        scr_write(3, 3, 0x1E, "text");
        scr_write_centred(4, 1, 80, 0xFFFF, "centred");
        scr_write_vertical(5, 5, 0x1E, "down");
        scr_save_rect(1, 1, 25, 80, buffer);
        scr_restore_rect(1, 1, 25, 80, buffer);
        EXPECT_TRUE(status.empty());
        EXPECT_EQ(machine->interrupt_flag(), entry);
    }
}

// Every operation gives the interrupt flag back as it found it, with and
// without snow avoidance; with it, every status read is made with
// interrupts off whatever the entry state.
TEST_F(SnowTest, EveryOperationReturnsTheInterruptFlagAsItFoundIt) {
    // Static so that the lambdas can name it without a capture. The save and restore entries use 5
    // * 40 * 2 = 400 bytes of it.
    static uint8_t buffer[4000];
    const struct {
        const char* name;
        std::function<void()> act;
    } ops[] = {
        {"scr_fill", [] { scr_fill(2, 2, 3, 30, 0x1E, 'f'); }},
        {"scr_fill keep", [] { scr_fill(2, 2, 3, 30, 0xFFFF, 'f'); }},
        {"scr_fill_attr", [] { scr_fill_attr(2, 2, 3, 30, 0x2E); }},
        {"scr_fill_centred", [] { scr_fill_centred(2, 1, 80, 3, 30, 0x1E, 'c'); }},
        {"scr_fill_attr_centred", [] { scr_fill_attr_centred(2, 1, 80, 3, 30, 0x3E); }},
        {"scr_write", [] { scr_write(6, 1, 0x1E, "some text to write"); }},
        {"scr_write keep", [] { scr_write(6, 1, 0xFFFF, "some text to write"); }},
        {"scr_write_centred", [] { scr_write_centred(7, 1, 80, 0x1E, "centred"); }},
        {"scr_write_vertical", [] { scr_write_vertical(8, 1, 0x1E, "down"); }},
        {"scr_write_run", [] { scr_write_run(9, 1, 0x1E, 5, "abcde"); }},
        {"scr_save_rect", [] { scr_save_rect(1, 1, 5, 40, buffer); }},
        {"scr_restore_rect", [] { scr_restore_rect(1, 1, 5, 40, buffer); }},
        {"scr_set_cursor", [] { scr_set_cursor(3, 3); }},
        {"scr_set_cursor_shape", [] { scr_set_cursor_shape(0x0607); }},
        {"scr_scroll_up", [] { scr_scroll_up(1, 1, 80, 25, 0x07); }},
    };
    // The operations of one adapter run one after another on the same machine. The flag is set and
    // the reads are cleared before each, so no result depends on the operation before it.
    for (const MachineConfig& config : {configs::colour(), configs::colour_ega()}) {
        boot(config);
        for (const auto& op : ops) {
            for (const bool entry : {true, false}) {
                SCOPED_TRACE(::testing::Message() << op.name << (config.ega_bios ? " on vga" : " on cga")
                                                  << ", interrupts " << (entry ? "on" : "off"));
                if (entry)
                    enable();
                else
                    disable();
                record(nullptr);
                op.act();
                EXPECT_EQ(machine->interrupt_flag(), entry);
                // Holds trivially where an operation makes no status read; on the adapter with
                // snow avoidance it checks the reads that were made.
                EXPECT_TRUE(all_reads_with_interrupts_off());
            }
        }
    }
}

}  // namespace
