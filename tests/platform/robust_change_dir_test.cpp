// Change directory and the current directory text where the host's
// directories are hostile: loops of links, links that lead nowhere or up,
// directories that cannot be entered, and a current directory taken away.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "dos_fixture.h"
#include "platform/dos.h"

namespace fs = std::filesystem;

namespace {

// Gives the directory as text even on failure, so a test can compare it in one line. "(failed)"
// cannot be mistaken for a real directory text here.
std::string current_text() {
    char buffer[128];
    if (!dos_current_dir(buffer, sizeof buffer)) return "(failed)";
    return buffer;
}

// Function 3Bh: 0, or the error number it failed with.
uint16_t change_dir(const std::string& text) {
    // The C call only says whether it worked. When it fails, the same change is asked for again
    // through INT 21h, whose AX carries the error number. This relies on a refused change having
    // no effect, so that the second call starts from the same directory.
    if (dos_change_dir(text.c_str())) return 0;
    Regs r = regs(0x3B00);
    r.ds = kTestSeg;
    // The size + 1 takes the terminating zero along, which function 3Bh needs to find the end of
    // the path.
    std::memcpy(Machine::current().bus().at(kTestSeg, 0), text.c_str(), text.size() + 1);
    int86(0x21, r, r);
    EXPECT_EQ(r.cflag, 1) << text << ": the same call failed once and then not";
    return r.ax;
}

// Each test starts in a fresh directory filled with awkward links, and gives its paths relative to
// it. A test that moves away must come back before it uses another relative path.
class RobustChangeDir : public DosTest {
protected:
    void SetUp() override {
        const fs::path& d = dir.path();
        dir.write_file("file.dat");
        dir.make_dir("sub/Inner");
        dir.make_dir("caf\xe9");
        // This link names itself, while Ring1 and ring2 below name each other. The mixed case of
        // the pair lets a test reach a loop through a folded name as well.
        fs::create_symlink("loop", d / "loop");
        fs::create_symlink("ring2", d / "Ring1");
        fs::create_symlink("Ring1", d / "ring2");
        fs::create_symlink("nowhere", d / "gone");
        fs::create_symlink("file.dat", d / "tofile");
        fs::create_symlink(".", d / "here");
        // A relative link is resolved from the directory that holds it, so sub/back leads to the
        // start and not above it.
        fs::create_symlink("..", d / "sub/back");
        // A chain of directory links longer than the host follows.
        for (int i = 0; i < 45; ++i) {
            // c0 leads to sub and each later link to the one before it. Reaching sub through c9
            // takes 10 links, which the host allows; c44 takes 45, and Linux stops after 40 with
            // ELOOP.
            fs::create_symlink(i == 0 ? "sub" : "c" + std::to_string(i - 1), d / ("c" + std::to_string(i)));
        }
        start_ = dos_text_of(d);
    }
    std::string start_;
};

}  // namespace

TEST_F(RobustChangeDir, LinksThatLoopOrLeadNowhereAreRefusedAndTheDirectoryStays) {
    struct Case {
        std::string to;
        // The expected values are host errno numbers, because that is what AX holds after a
        // refused change.
        uint16_t error;
    } cases[] = {
        {"loop", ELOOP},           {"LOOP", ELOOP},
        {"ring1", ELOOP},          {"Ring1\\sub", ELOOP},
        {"gone", ENOENT},          {"GONE\\x", ENOENT},
        {"tofile", ENOTDIR},       {"c44", ELOOP},
        {"here\\loop", ELOOP},     {"sub\\back\\loop", ELOOP},
        {"file.dat\\..", ENOTDIR},
    };
    // No step goes back to the start between cases: every change here must be refused, so each
    // case also depends on the ones before it having left the directory alone.
    for (const Case& c : cases) {
        EXPECT_EQ(change_dir(c.to), c.error) << c.to;
        EXPECT_EQ(current_text(), start_) << c.to << ": a refused change leaves the directory as it was";
    }
}

TEST_F(RobustChangeDir, LinksBackAndAroundLandWhereTheyLeadWithTheTextResolved) {
    struct Case {
        std::string to;
        std::string lands;  // below the start, "" for the start itself
    } cases[] = {
        {"here", ""},
        {"here\\here\\here\\HERE", ""},
        {"sub\\back", ""},
        {"SUB\\BACK\\SUB\\BACK\\SUB\\INNER", "\\sub\\Inner"},
        {"c9", "\\sub"},
        {"C9\\inner\\..\\back\\here", ""},
        {"CAF\xe9", "\\caf\xe9"},
    };
    // Take C9\inner\..\back\here: C9 lands in sub, inner and .. go down and up again, back leads
    // to the start, and here stays there, so nothing is added to the start text.
    for (const Case& c : cases) {
        EXPECT_EQ(change_dir(c.to), 0) << c.to;
        EXPECT_EQ(current_text(), start_ + c.lands) << c.to;
        // The host call puts the directory back without using the code under test, so the next
        // relative path begins at the start.
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }
    // C9h and E9h differ by 20h, just as ASCII capitals and small letters do, so folding by that
    // bit alone would wrongly find the directory.
    EXPECT_EQ(change_dir("CAF\xc9"), ENOENT) << "bytes 80h-FFh are not folded";
}

TEST_F(RobustChangeDir, GoingRoundALoopOfLinksNeverGrowsTheText) {
    // If links were kept in the text as typed, each round would add 14 characters and the 128-byte
    // buffer would be too small within ten rounds.
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(change_dir("sub\\back"), 0) << "round " << i;
        ASSERT_EQ(change_dir("here"), 0) << "round " << i;
    }
    EXPECT_EQ(current_text(), start_);
    // As many hops as a path of 127 characters holds.
    std::string hops;
    while (hops.size() + 9 <= 127) hops += "sub\\back\\";
    // Fourteen hops of 9 characters make 126, and dropping the last backslash leaves 125. One more
    // hop below makes 134, over the limit of 127.
    hops.pop_back();
    EXPECT_EQ(change_dir(hops), 0) << hops.size() << " characters";
    EXPECT_EQ(current_text(), start_);
    EXPECT_EQ(change_dir(hops + "\\sub\\back"), ENAMETOOLONG) << "longer than MS-DOS takes";
}

TEST_F(RobustChangeDir, ACurrentDirectoryTakenAwayHasNoTextAndNoEntries) {
    dir.make_dir("doomed");
    ASSERT_EQ(change_dir("doomed"), 0);
    // Linux lets a process remove its own current directory; the process stays in it, but it no
    // longer has a path.
    ASSERT_EQ(rmdir((dir.path() / "doomed").c_str()), 0);
    EXPECT_EQ(current_text(), "(failed)");
    // The search result area is set to offset 200h, clear of the pattern that goes to offset 0 of
    // the same segment.
    Regs r = regs(0x1A00, 0, 0, 0x200);
    r.ds = kTestSeg;
    int86(0x21, r, r);
    std::memcpy(Machine::current().bus().at(kTestSeg, 0), "*.*", 4);
    r = regs(0x4E00, 0, 0x15);
    r.ds = kTestSeg;
    int86(0x21, r, r);
    EXPECT_EQ(r.cflag, 1) << "nothing to find in a removed directory";
    EXPECT_EQ(change_dir(start_), 0) << "the full text still leads back";
    EXPECT_EQ(current_text(), start_);
}

TEST_F(RobustChangeDir, DirectoriesTheUserMayNotEnterOrListAsAnOrdinaryUser) {
    open_to_all(dir.path());
    const std::string start = start_;
    const std::string host_start = dir.path().string();
    // The steps run in a child process, so a failed one is reported as a number that the parent
    // explains below.
    std::optional<int> result = run_unprivileged([&start, &host_start] {
        if (mkdir("shut", 0755) != 0 || chmod("shut", 0) != 0) return 100;
        // Mode 0111 lets the user pass through but not list. The inner directory has to be made
        // before the mode is taken away.
        if (mkdir("pass", 0755) != 0 || mkdir("pass/Inner", 0755) != 0 || chmod("pass", 0111) != 0) return 101;
        // Mode 0444 is the reverse: names can be listed, but nothing below can be reached.
        if (mkdir("look", 0755) != 0 || mkdir("look/in", 0755) != 0 || chmod("look", 0444) != 0) return 102;
        if (change_dir("shut") != EACCES || current_text() != start) return 1;
        if (change_dir("look\\in") != EACCES || current_text() != start) return 2;
        // Passing through needs no listing when the name is exact.
        if (change_dir("pass\\Inner") != 0 || current_text() != start + "\\pass\\Inner") return 3;
        if (chdir(host_start.c_str()) != 0) return 103;
        // PASS is matched by listing the start, which is allowed. INNER would need a listing of
        // pass, which is not, so the folded name counts as not found.
        if (change_dir("PASS\\INNER") != ENOENT || current_text() != start) return 4;
        if (change_dir("pass") != 0 || current_text() != start + "\\pass") return 5;
        if (change_dir("..") != 0 || current_text() != start) return 6;
        return 0;
    });
    ASSERT_TRUE(result.has_value()) << "could not run a child process";
    if (*result == 200) GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(*result, 0) << "1: a closed directory; 2: one below a directory that cannot be passed; "
                             "3-4: exact and folded names below one that cannot be listed; 5-6: into it and out; "
                             "100+: set-up";
}
