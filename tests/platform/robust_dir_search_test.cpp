// The directory search where host directories are hostile: a hundred
// thousand entries, names of any byte, links that loop or dangle, and
// directories the user may not read.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos_fixture.h"
#include "platform/model/dos_search.h"
#include "support/huge_dir.h"

namespace fs = std::filesystem;

namespace {

std::string upper_key(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// The listing order: upper-cased names, then bytes for names equal but
// for case.
bool listed_before(const std::string& a, const std::string& b) {
    const std::string ua = upper_key(a), ub = upper_key(b);
    return ua != ub ? ua < ub : a < b;
}

class RobustSearch : public DosTest {
protected:
    void SetUp() override { int21(0x1A00, 0, 0, kDtaOff); }

    static Regs find_first(const std::string& pattern, uint16_t mask = 0x15) {
        return int21_text(0x4E00, pattern, mask);
    }
    static Regs find_next() { return int21(0x4F00, 0, 0x15, 0); }
};

// ---------------------------------------------------------------------------
// A hundred thousand entries, made once for the suite run (or once for the
// test program when it runs by hand).

constexpr int kHuge = kHugeEntries;

class HugeDirectory : public RobustSearch {
protected:
    static void SetUpTestSuite() {
        if (const char* record = std::getenv("MARLGATE_HUGE_DIR_RECORD")) {
            std::ifstream in(record);
            std::string dir;
            std::getline(in, dir);
            huge_path_ = dir;
            return;
        }
        own_ = new TempDir;
        huge_path_ = own_->path();
        ASSERT_TRUE(make_huge_entries(huge_path_)) << std::strerror(errno);
    }
    static void TearDownTestSuite() {
        delete own_;
        own_ = nullptr;
    }
    void SetUp() override {
        RobustSearch::SetUp();
        ASSERT_FALSE(huge_path_.empty()) << "no directory recorded";
        ASSERT_EQ(chdir(huge_path_.c_str()), 0) << huge_path_;
    }

    static std::vector<std::string> expected() {
        std::vector<std::string> all;
        all.reserve(kHuge);
        for (int k = 0; k < kHuge; ++k) all.push_back(huge_name(k));
        std::sort(all.begin(), all.end(), listed_before);
        return all;
    }

    static size_t heap_in_use() { return mallinfo2().uordblks; }

    static fs::path huge_path_;
    static TempDir* own_;
};

fs::path HugeDirectory::huge_path_;
TempDir* HugeDirectory::own_ = nullptr;

TEST_F(HugeDirectory, FirstNamesComeInUpperCasedOrderAsTheChooserReadsThem) {
    const std::vector<std::string> all = expected();
    ASSERT_EQ(all.front(), "d0000000.dwg");
    // A screen of names: find first and 137 find nexts.
    std::vector<std::string> screen;
    Regs r = find_first("*.DWG");
    while (r.cflag == 0 && screen.size() < 138) {
        screen.push_back(entry().name);
        if (screen.size() < 138) r = find_next();
    }
    EXPECT_EQ(screen, std::vector<std::string>(all.begin(), all.begin() + 138));
}

TEST_F(HugeDirectory, AWholePassGivesEveryEntryOnceInOrder) {
    const std::vector<Found> found = search("*.dwg");
    ASSERT_EQ(found.size(), static_cast<size_t>(kHuge));
    EXPECT_EQ(names(found), expected());
    EXPECT_TRUE(std::all_of(found.begin(), found.end(), [](const Found& f) { return f.attr == 0x20; }));
    EXPECT_EQ(names(search("_*.*")).size(), 10u);
    EXPECT_EQ(
        names(search("D000000?.DWG")),
        (std::vector<std::string>{"d0000000.dwg", "D0000001.DWG", "d0000002.dwg", "D0000003.DWG", "d0000004.dwg",
                                  "D0000005.DWG", "d0000006.dwg", "D0000007.DWG", "d0000008.dwg", "D0000009.DWG"}));
}

// A search holds a few dozen bytes an entry while it lasts, gives them back
// when it ends, and abandoned searches are given up beyond the few kept.
TEST_F(HugeDirectory, MemoryStaysBoundedWhateverSearchesAreLeftOpen) {
    const size_t base = heap_in_use();
    if (base == 0) GTEST_SKIP() << "the allocator does not say what is in use";
    constexpr size_t kPerEntry = 64;
    constexpr size_t kOneSearch = kPerEntry * kHuge;

    ASSERT_EQ(find_first("*.dwg").cflag, 0);
    const size_t one = heap_in_use() - base;
    EXPECT_LE(one, kOneSearch) << "one search of " << kHuge << " entries";
    Regs r = find_next();
    while (r.cflag == 0) r = find_next();
    EXPECT_LE(heap_in_use(), base + 64 * 1024) << "a search run to its end gives its entries back";

    size_t most = 0;
    for (size_t i = 0; i < dos::search::kMaxSearches + 4; ++i) {
        ASSERT_EQ(find_first("*.dwg").cflag, 0);  // and never finished
        most = std::max(most, heap_in_use() - base);
    }
    EXPECT_LE(most, (dos::search::kMaxSearches + 1) * kOneSearch) << "abandoned searches are given up";
}

// ---------------------------------------------------------------------------
// Names of any byte.

// The characters MS-DOS takes in a name, said once more here.
bool dos_name_char(int c) { return c > 0x20 && c != 0x7F && std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr; }

TEST_F(RobustSearch, EveryByteInANameIsListedOnlyWhenMsDosAllowsIt) {
    std::vector<std::string> want;
    for (int c = 0x01; c <= 0xFF; ++c) {
        if (c == '/' || c == '.') continue;  // no host name holds them
        const std::string name = std::string("N") + static_cast<char>(c) + ".DWG";
        dir.write_file(name);
        if (dos_name_char(c)) want.push_back(name);
    }
    std::sort(want.begin(), want.end(), listed_before);
    const std::vector<Found> found = search("*.*");
    EXPECT_EQ(names(found), want);
    EXPECT_EQ(names(search("N?.DWG")), want) << "a ? stands for a high byte too";
    for (const Found& f : found) {
        for (char c : f.name) EXPECT_GE(static_cast<unsigned char>(c), 0x21) << "no control byte reaches the list";
    }
}

TEST_F(RobustSearch, HighBytesCountAsOneCharacterEachAndAreNeverFolded) {
    const char* made[] = {
        "\x80\x81\x82\x83\x84\x85\x86\x87.\xfd\xfe\xff",  // 8.3 of high bytes
        "\x80\x81\x82\x83\x84\x85\x86\x87\x88.dwg",       // a base of nine bytes
        "caf\xc3\xa9.dwg",                                // UTF-8, five bytes
        "na\xc3\xafvet\xc3\xa9.dwg",                      // eight letters, ten bytes
        "\x82lan.dwg",                                    // code page 437 e acute
        "\x90LAN.DWG",                                    // and its capital
    };
    for (const char* n : made) dir.write_file(n);
    EXPECT_EQ(names(search("*.*")),
              (std::vector<std::string>{"caf\xc3\xa9.dwg", "\x80\x81\x82\x83\x84\x85\x86\x87.\xfd\xfe\xff",
                                        "\x82lan.dwg", "\x90LAN.DWG"}));
    EXPECT_EQ(names(search("\x82*.*")), (std::vector<std::string>{"\x82lan.dwg"})) << "only ASCII letters fold";
    EXPECT_EQ(names(search("*.\xfd\xfe\xff")),
              (std::vector<std::string>{"\x80\x81\x82\x83\x84\x85\x86\x87.\xfd\xfe\xff"}));
}

TEST_F(RobustSearch, PatternsOfControlAndHighBytesFindNothingOrTheirOwn) {
    dir.write_file("plain.dwg");
    dir.write_file("\xff.dwg");
    struct Case {
        std::string pattern;
        std::vector<std::string> want;
    } cases[] = {
        {"\x01*.*", {}},
        {"*.\x7f", {}},
        {"\x1b[A", {}},
        {"\xff.*", {"\xff.dwg"}},
        {"\xff\xff\xff\xff\xff\xff\xff\xff\xff.*", {}},
        {"*\x01.*", {"plain.dwg", "\xff.dwg"}},  // a star fills its part: what follows it is not read
    };
    for (const Case& c : cases) {
        std::vector<std::string> got = names(search(c.pattern));
        EXPECT_EQ(got, c.want) << "pattern of " << c.pattern.size() << " bytes";
    }
}

// ---------------------------------------------------------------------------
// Links.

void link(const std::string& target, const fs::path& at) { fs::create_symlink(target, at); }

TEST_F(RobustSearch, LinksThatLoopDangleOrRunTooLongAreLeftOut) {
    const fs::path& d = dir.path();
    dir.write_file("target.dat");
    link("self.dwg", d / "self.dwg");
    link("b.dwg", d / "a.dwg");
    link("c.dwg", d / "b.dwg");
    link("a.dwg", d / "c.dwg");
    link("missing", d / "gone.dwg");
    link("no/such/dir/file", d / "deep.dwg");
    link("target.dat/x", d / "notdir.dwg");
    // Chains that end on the file: short enough, and beyond what the host follows.
    for (int i = 0; i < 45; ++i)
        link(i == 0 ? "target.dat" : "c" + std::to_string(i - 1), d / ("c" + std::to_string(i)));
    link("c9", d / "short.dwg");
    link("c44", d / "long.dwg");
    link(".", d / "here.dwg");
    link("..", d / "up.dwg");
    link("/dev/null", d / "null.dwg");  // a device at the end: no file
    EXPECT_EQ(search("*.dwg"), (std::vector<Found>{{"here.dwg", 0x10}, {"short.dwg", 0x20}, {"up.dwg", 0x10}}));
}

TEST_F(RobustSearch, PatternsThroughLinksFollowThemOrFail) {
    const fs::path& d = dir.path();
    dir.write_file("in.dwg");
    link("ring2", d / "Ring1");
    link("Ring1", d / "ring2");
    link(".", d / "here");
    link("loop", d / "loop");
    link("nowhere", d / "gone");
    dir.make_dir("sub");
    link("..", d / "sub/back");
    EXPECT_EQ(names(search("here\\here\\here\\*.dwg")), (std::vector<std::string>{"in.dwg"}));
    EXPECT_EQ(names(search("sub\\back\\sub\\back\\*.dwg")), (std::vector<std::string>{"in.dwg"}));
    struct Case {
        const char* pattern;
        uint16_t error;
    } cases[] = {
        {"loop\\*.*", ELOOP},  {"LOOP\\*.*", ELOOP},     {"gone\\*.*", ENOENT},
        {"RING1\\*.*", ELOOP}, {"in.dwg\\*.*", ENOTDIR},
    };
    for (const Case& c : cases) {
        Regs r = find_first(c.pattern);
        EXPECT_EQ(r.cflag, 1) << c.pattern;
        EXPECT_EQ(r.ax, c.error) << c.pattern;
        EXPECT_EQ(find_next().cflag, 1) << c.pattern << ": nothing to go on with";
    }
}

// ---------------------------------------------------------------------------
// Directories the user may not read, as a user without privileges.

TEST_F(RobustSearch, UnreadableDirectoriesFailTheSearchAndNothingElse) {
    open_to_all(dir.path());
    std::optional<int> result = run_unprivileged([] {
        auto mkfile = [](const char* p) {
            int fd = ::open(p, O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) ::close(fd);
            return fd >= 0;
        };
        if (mkdir("shut", 0755) != 0 || !mkfile("shut/a.dwg") || chmod("shut", 0) != 0) return 100;
        if (mkdir("pass", 0755) != 0 || mkdir("pass/Inner", 0755) != 0 || !mkfile("pass/Inner/b.dwg")) return 101;
        if (chmod("pass", 0111) != 0) return 102;
        if (!mkfile("top.dwg")) return 103;

        Regs r = find_first("shut\\*.*");
        if (r.cflag != 1 || r.ax != EACCES) return 1;
        if (find_next().cflag != 1) return 2;
        r = find_first("pass\\*.*");
        if (r.cflag != 1 || r.ax != EACCES) return 3;
        // A directory below one that cannot be listed is reached by its
        // exact name, not by another case (that would need the listing).
        if (names(search("pass\\Inner\\*.dwg")) != std::vector<std::string>{"b.dwg"}) return 4;
        r = find_first("pass\\INNER\\*.dwg");
        if (r.cflag != 1 || r.ax != ENOENT) return 5;
        // The unreadable directories are still listed in theirs, read-only to this user.
        if (search("*.*") != std::vector<Found>{{"pass", 0x11}, {"shut", 0x11}, {"top.dwg", 0x20}}) return 6;
        // A current directory that cannot be listed.
        if (chdir("pass") != 0) return 104;
        r = find_first("*.*");
        if (r.cflag != 1 || r.ax != EACCES) return 7;
        return 0;
    });
    ASSERT_TRUE(result.has_value()) << "could not run a child process";
    if (*result == 200) GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(*result, 0) << "1-2: a closed directory; 3: one that can be passed only; 4-5: the names below it; "
                             "6: the listing of their parent; 7: the current directory; 100+: set-up";
}

}  // namespace
