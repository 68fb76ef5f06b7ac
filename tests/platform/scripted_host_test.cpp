// The scripted host: delivery of the script, its end, captured streams,
// exit and launch, and the fixture's screen pictures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/model/dos_kernel.h"
#include "platform/model/keyboard_bios.h"
#include "platform/pc.h"
#include "support/pc_test.h"

namespace {

using ScriptedHostTest = PcTest;

TEST_F(ScriptedHostTest, ClockStepsOnEveryRead) {
    const uint64_t a = host.clock_ns();
    const uint64_t b = host.clock_ns();
    // Reading the clock moves it on by one fixed step, so a program that only watches the time
    // still sees it pass.
    EXPECT_EQ(b - a, ScriptedHost::kDefaultStepNs);
}

TEST_F(ScriptedHostTest, KeysComeOneAtATimeUnlessTypedAhead) {
    // The first call queues two separate deliveries, the second a single delivery of two keys.
    host.keys({keys::up, keys::down}).keys_at_once({keys::of('a'), keys::of('b')});
    // Each port read is a sync point, yet five of them bring only the first key: the second is
    // held until the first has been read.
    for (int i = 0; i < 5; ++i) inportb(0x3DA);
    EXPECT_TRUE(m().keyboard().waiting());
    EXPECT_EQ(read_key().scan, keys::up.scan);
    EXPECT_FALSE(m().keyboard().waiting()) << "the next key comes at the next sync point";
    inportb(0x3DA);
    EXPECT_EQ(read_key().scan, keys::down.scan);
    inportb(0x3DA);
    EXPECT_EQ(read_key().ch, 'a');
    EXPECT_TRUE(m().keyboard().waiting()) << "typed ahead: both are in the buffer";
    EXPECT_EQ(read_key().ch, 'b');
    EXPECT_TRUE(host.script_done());
}

TEST_F(ScriptedHostTest, MoreThanTheBufferTypedAheadLosesTheRest) {
    // Sixteen keys arrive in one delivery and the buffer takes 15, so the 'y' is dropped and not
    // offered again.
    host.keys_at_once({keys::of('1'), keys::of('2'), keys::of('3'), keys::of('4'), keys::of('5'), keys::of('6'),
                       keys::of('7'), keys::of('8'), keys::of('9'), keys::of('0'), keys::of('q'), keys::of('w'),
                       keys::of('e'), keys::of('r'), keys::of('t'), keys::of('y')});
    inportb(0x3DA);
    std::string got;
    while (m().keyboard().waiting()) got += static_cast<char>(read_key().ch);
    EXPECT_EQ(got, "1234567890qwert");
}

TEST_F(ScriptedHostTest, WaitsHoldTheRestBackForVirtualTime) {
    host.wait_ms(2000).key(keys::enter);
    const uint64_t start = host.virtual_ns();
    EXPECT_EQ(read_key().scan, keys::enter.scan);
    const uint64_t waited = host.virtual_ns() - start;
    EXPECT_GE(waited, 2'000'000'000u);
    // The upper bound checks that the wait does not overshoot by more than a tenth of a second.
    EXPECT_LT(waited, 2'100'000'000u);
    // The tick count is brought up to the clock here before it is read. Two seconds at about 18.2
    // ticks a second are 36 whole ticks.
    m().sync_clock();
    EXPECT_GE(m().bus().ticks(), 36u) << "the tick count saw the time pass";
}

TEST_F(ScriptedHostTest, UsedUpScriptEndsAPollingProgram) {
    host.key(keys::esc);
    EXPECT_EQ(read_key().scan, keys::esc.scan);
    const uint64_t start = host.virtual_ns();
    try {
        // The body is empty because the call does the work: with no key it sleeps for a moment,
        // which moves virtual time on until the host's patience runs out and the call throws.
        while (!m().dos().input_status()) {
        }
        FAIL() << "no key should come";
    } catch (const ScriptExhausted& e) {
        EXPECT_NE(std::string(e.what()).find("used up"), std::string::npos) << e.what();
    }
    EXPECT_GE(host.virtual_ns() - start, ScriptedHost::kPatienceNs);
}

TEST_F(ScriptedHostTest, KeyThatIsNeverTakenEndsTheTestToo) {
    // With x unread in the buffer, y cannot be delivered, so the script never finishes. The host
    // has to give up on that as well as on an empty script.
    host.key(keys::of('x')).key(keys::of('y'));
    // The program polls the mouse only; the first key is never read.
    Regs r = regs(0x0003);
    // The loop has no end of its own; only the exception leaves it.
    EXPECT_THROW(for (;;) int86(0x33, r, r), ScriptExhausted);
}

TEST_F(ScriptedHostTest, StreamsAreCapturedAndOtherHandlesRefused) {
    size_t written = 0;
    EXPECT_EQ(host.write_stream(1, "out\n", 4, written), 0);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(host.write_stream(2, "err", 3, written), 0);
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(host.write_stream(5, "x", 1, written), EBADF);
    EXPECT_EQ(host.out(), "out\n");
    EXPECT_EQ(host.err(), "err");
}

TEST_F(ScriptedHostTest, ExitAndLaunchBecomeOutcomes) {
    // The exit has to happen inside run_program, which turns it into an outcome instead of ending
    // the test process.
    Outcome o = run_program([&] { host.exit(m(), 3); });
    EXPECT_TRUE(o.exited());
    EXPECT_EQ(o.exit_code, 3);

    dir.write_file("tool", "#!/bin/sh\n");
    const char* args[] = {"tool", "x", "$$$", nullptr};
    // A launch that fails returns the error to its caller, so these two calls need no run_program
    // around them. One that succeeds does not return and is caught as an outcome below.
    EXPECT_EQ(host.exec(m(), "tool", args), EACCES) << "not executable";
    EXPECT_EQ(host.exec(m(), "absent", args), ENOENT);
    ASSERT_EQ(::chmod("tool", 0755), 0);
    dir.make_dir("sub");
    // Launching from another directory shows that the path is recorded as given, still "../tool",
    // with the current directory kept beside it.
    std::filesystem::current_path(dir.path() / "sub");
    o = run_program([&] { host.exec(m(), "../tool", args); });
    ASSERT_TRUE(o.launched());
    EXPECT_EQ(o.launch.path, "../tool");
    EXPECT_EQ(o.launch.args, (std::vector<std::string>{"tool", "x", "$$$"}));
    EXPECT_EQ(o.launch.cwd, (dir.path() / "sub").string());

    // A program that simply ends is a third outcome, apart from exit and launch.
    o = run_program([] {});
    EXPECT_TRUE(o.returned());
}

TEST_F(ScriptedHostTest, KeysOfCharactersFollowTheUsLayout) {
    struct Case {
        char c;
        uint8_t ch, scan;
    };
    // Shift changes the character but not the scan code: 'a' and 'A' share 1Eh, '1' and '!' share
    // 02h. Character 03h is Ctrl-C and carries the scan code of the C key, 2Eh.
    for (const Case& k : {Case{'a', 'a', 0x1E}, Case{'A', 'A', 0x1E}, Case{'1', '1', 0x02}, Case{'!', '!', 0x02},
                          Case{'.', '.', 0x34}, Case{'\\', '\\', 0x2B}, Case{' ', ' ', 0x39}, Case{'\r', 0x0D, 0x1C},
                          Case{'\x03', 0x03, 0x2E}, Case{'z', 'z', 0x2C}, Case{'/', '/', 0x35}}) {
        const BiosKey key = keys::of(k.c);
        EXPECT_EQ(key.ch, k.ch) << k.c;
        EXPECT_EQ(key.scan, k.scan) << k.c;
    }
    EXPECT_THROW(keys::of('\x7F'), std::invalid_argument);
}

TEST_F(ScriptedHostTest, RegionPicturesShowGlyphsAndAttributes) {
    put_text(2, 3, "\xC9\xCD\xBB", 0x4F);
    // The text is split into three literals because a hex escape takes every hex digit that
    // follows: "\xBAA" would read the letter A as part of the number.
    put_text(3, 3,
             "\xBA"
             "A"
             "\xBA",
             0x1E);
    EXPECT_EQ(region_text(2, 3, 2, 3), "╔═╗\n║A║");
    // The region starts one column left of the text, so each row begins with 07, the attribute of
    // a cell the text did not touch.
    EXPECT_EQ(region_attrs(2, 2, 2, 4), "07 4F 4F 4F\n07 1E 1E 1E");
    EXPECT_EQ(char_at(3, 4), 'A');
    EXPECT_EQ(attr_at(3, 4), 0x1E);
    // From column 78 to the edge there are three cells, so columns count from 1 to 80.
    EXPECT_EQ(row_text(3, 78), "   ");
}

TEST(TempDirTest, IsCurrentWhileAliveAndGoneAfter) {
    const auto before = std::filesystem::current_path();
    std::filesystem::path made;
    {
        TempDir d;
        made = d.path();
        EXPECT_EQ(std::filesystem::current_path(), made);
        d.write_file("a/b/c.txt", "x");
        // With mode 0 an ordinary user cannot enter the folder to empty it, so the clean-up has to
        // give the rights back before it removes the files.
        ASSERT_EQ(::chmod((made / "a").c_str(), 0), 0);  // even a locked folder goes
    }
    // The end of the block also restores the directory that was current before, which must happen
    // or the process would be left in a removed one.
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_FALSE(std::filesystem::exists(made));
}

}  // namespace
