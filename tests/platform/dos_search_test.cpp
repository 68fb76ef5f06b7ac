// Find first / find next over a real directory.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dos_fixture.h"

namespace fs = std::filesystem;

using DosSearch = DosTest;

// Runs find first (4Eh) and find next (4Fh) against real files and compares the names, attributes,
// order and errors that come back. The fixture's search() sets the transfer area, asks for the
// first entry and goes on until the carry flag is set; tests of a search's state make those calls
// themselves. The transfer area ties a find next to its search, so set_dta must come before either
// call. Relative names are made in the current directory, which is the one searched.
TEST_F(DosSearch, CountsOfMatchesAllComeInOrderOfTheUpperCasedName) {
    for (int count : {0, 1, 137, 138, 200}) {
        TempDir sub;
        std::vector<std::string> want;
        for (int i = 0; i < count; ++i) {
            // Mixed case, written in no particular order.
            int k = (i * 7919) % count;
            // 7919 is prime and larger than any count here, so k takes each value below count
            // once, in scattered order. For count 137, i = 1 gives k = 110 and "D110.dwg", and i =
            // 2 gives k = 83 and "d83.dwg". With count 0 the loop never reaches the remainder.
            std::string name = (k % 2 ? "d" : "D") + std::to_string(k) + (k % 3 ? ".dwg" : ".DWG");
            sub.write_file(name);
            sub.write_file("n" + std::to_string(k) + ".txt");
            want.push_back(name);
        }
        // Plain text order, not by number: D10.DWG comes before D2.DWG. No two names are equal in
        // capitals, so there are no ties.
        std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
            std::string ua = a, ub = b;
            for (char& c : ua) c = static_cast<char>(std::toupper(c));
            for (char& c : ub) c = static_cast<char>(std::toupper(c));
            return ua < ub;
        });
        EXPECT_EQ(names(search("*.dwg")), want) << count << " drawings";
    }
}

TEST_F(DosSearch, NoMatchOrNoDirectoryFailsAtOnce) {
    dir.write_file("a.txt");
    set_dta();
    // A directory without a match is told apart from a path that cannot be searched: one missing,
    // one that is a plain file, and a drive that is not there.
    struct Case {
        const char* pattern;
        uint16_t error;
    } cases[] = {
        {"*.dwg", dos::search::kNoMoreFiles},
        {"nowhere\\*.dwg", ENOENT},
        {"a.txt\\*.*", ENOTDIR},
        {"A:*.*", ENODEV},
        {"sub\\", ENOENT},
    };
    for (const Case& c : cases) {
        Regs r = int21_text(0x4E00, c.pattern, 0x15);
        EXPECT_EQ(r.cflag, 1) << c.pattern;
        EXPECT_EQ(r.ax, c.error) << c.pattern;
    }
    Regs r = int21(0x4F00, 0, 0x15, 0);
    EXPECT_EQ(r.cflag, 1) << "find next after a failed find first";
}

TEST_F(DosSearch, OnlyValidEightDotThreeNamesAreSeenWithCaseAndHighBytesKept) {
    const char* shown[] = {"House.Dwg", "A.DWG", "caf\xe9.dwg", "\x80\xff.dwg", "x-y_z~1.dwg"};
    const char* hidden[] = {"longername.dwg", "a b.dwg", "a+b.dwg",   "a.b.dwg",     ".dwg",
                            ".hidden.dwg",    "x.dwgx",  "tab\t.dwg", "ctl\x01.dwg", "del\x7f.dwg",
                            "a[1].dwg",       "a;b.dwg", "a=b.dwg"};
    for (const char* n : shown) dir.write_file(n);
    for (const char* n : hidden) dir.write_file(n);
    // Bytes compare as unsigned after capitals are made, so 80h sorts behind X; as signed
    // characters it would come first.
    std::vector<std::string> want = {"A.DWG", "caf\xe9.dwg", "House.Dwg", "x-y_z~1.dwg", "\x80\xff.dwg"};
    EXPECT_EQ(names(search("*.dwg")), want);
    EXPECT_EQ(names(search("*.dwg", 0x17)), want) << "dot names are hidden even from a mask with 02h";
    EXPECT_EQ(names(search("*.*")), want);
}

TEST_F(DosSearch, AttributeMaskSelectsDirectoriesAndPlainFilesAlways) {
    dir.write_file("plain.dwg");
    dir.make_dir("OLD.DWG");
    dir.make_dir("sub");
    dir.make_dir(".dot.dwg");
    // 10h marks a directory and 20h a plain file with the archive bit. The default mask 15h lets
    // directories in through its 10h bit.
    std::vector<Found> with_dirs = {{"OLD.DWG", 0x10}, {"plain.dwg", 0x20}};
    EXPECT_EQ(search("*.dwg", 0x15), with_dirs);
    EXPECT_EQ(search("*.dwg", 0x00), (std::vector<Found>{{"plain.dwg", 0x20}})) << "mask 0: plain files only";
    EXPECT_EQ(search("*.dwg", 0x01), (std::vector<Found>{{"plain.dwg", 0x20}})) << "read-only bit selects nothing";
    EXPECT_EQ(names(search("*.*", 0x10)), (std::vector<std::string>{"OLD.DWG", "plain.dwg", "sub"}))
        << "never . nor ..";
}

TEST_F(DosSearch, LinksAreFollowedAndThoseThatLeadNowhereLeftOut) {
    dir.write_file("target.dat");
    dir.make_dir("realdir");
    fs::create_symlink("target.dat", dir.path() / "tofile.dwg");
    fs::create_symlink("realdir", dir.path() / "todir.dwg");
    fs::create_symlink("missing", dir.path() / "dangling.dwg");
    fs::create_symlink("loop2.dwg", dir.path() / "loop1.dwg");
    fs::create_symlink("loop1.dwg", dir.path() / "loop2.dwg");
    // A link is listed under its own name with the attribute of what it leads to, so the mask
    // below drops todir.dwg as it would a directory.
    EXPECT_EQ(search("*.dwg"), (std::vector<Found>{{"todir.dwg", 0x10}, {"tofile.dwg", 0x20}}));
    EXPECT_EQ(search("*.dwg", 0), (std::vector<Found>{{"tofile.dwg", 0x20}}));
}

// DOS opens only files and directories: whatever else stands in a
// directory, itself or at the end of a link, is not listed.
TEST_F(DosSearch, OnlyRegularFilesAndDirectoriesAreListed) {
    dir.write_file("plain.dwg");
    dir.make_dir("sub.dwg");
    ASSERT_EQ(mkfifo("fifo.dwg", 0644), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // A relative name, because sun_path is short and a full temporary path might not fit.
    std::strcpy(addr.sun_path, "sock.dwg");
    ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink("/dev/null", dir.path() / "device.dwg");
    fs::create_symlink("fifo.dwg", dir.path() / "tofifo.dwg");
    fs::create_symlink("plain.dwg", dir.path() / "toplain.dwg");
    EXPECT_EQ(search("*.dwg"), (std::vector<Found>{{"plain.dwg", 0x20}, {"sub.dwg", 0x10}, {"toplain.dwg", 0x20}}));
    close(sock);
}

TEST_F(DosSearch, DeviceNamesAreNeverListed) {
    for (const char* n : {"CON.DWG", "nul.dwg", "Com1.dwg", "LPT3.DWG", "clock$.dwg", "AUX", "prn.txt"}) {
        dir.write_file(n);
    }
    dir.make_dir("NUL.DWG");
    dir.make_dir("con");
    // Near misses: only whole base names count as devices, and the numbered ones stop at COM4 and
    // LPT3.
    for (const char* n : {"COM5.DWG", "LPT4.DWG", "CONS.DWG", "clock.dwg"}) dir.write_file(n);
    EXPECT_EQ(names(search("*.*")), (std::vector<std::string>{"clock.dwg", "COM5.DWG", "CONS.DWG", "LPT4.DWG"}));
    // The directory "con" made above exists, yet asking for it by its exact name finds nothing.
    EXPECT_TRUE(search("con").empty());
}

TEST_F(DosSearch, PatternsMayNameADirectoryInAnyCase) {
    dir.write_file("Sub/Deep/a.dwg");
    dir.write_file("Sub/b.dwg");
    std::string root = "C:" + dir.path().string();
    std::replace(root.begin(), root.end(), '/', '\\');
    EXPECT_EQ(names(search("sub\\*.dwg")), (std::vector<std::string>{"b.dwg"}));
    EXPECT_EQ(names(search("SUB/DEEP/*.DWG")), (std::vector<std::string>{"a.dwg"}));
    // Only the last part of the path is a pattern; the directory part is matched without regard to
    // case, and the names come back without it.
    EXPECT_EQ(names(search(root + "\\sub\\*.*")), (std::vector<std::string>{"b.dwg", "Deep"}));
    // Without a "\" after the drive this means the current directory, not the root.
    EXPECT_EQ(names(search("C:*.*")), (std::vector<std::string>{"Sub"}));
}

TEST_F(DosSearch, WildcardRulesOfDos) {
    for (const char* n : {"a", "ab", "abc.d", "abc.dwg", "abd.dwg", "b.dwg"}) dir.write_file(n);
    struct Case {
        const char* pattern;
        std::vector<std::string> want;
    } cases[] = {
        {"*", {"a", "ab"}},
        {"?", {"a"}},
        {"??", {"a", "ab"}},
        {"ab?.dw?", {"abc.dwg", "abd.dwg"}},
        {"*.d", {"abc.d"}},
        {"*.?", {"a", "ab", "abc.d"}},
        {"A*.*", {"a", "ab", "abc.d", "abc.dwg", "abd.dwg"}},
        {"abc.dwg", {"abc.dwg"}},
        {"ABC.DWG", {"abc.dwg"}},
    };
    for (const Case& c : cases) EXPECT_EQ(names(search(c.pattern)), c.want) << c.pattern;
}

TEST_F(DosSearch, TransferAreaHoldsTimeDateAndSize) {
    dir.write_file("sized.dwg", std::string(1234, 'x'));
    struct tm tm {};
    tm.tm_year = 1990 - 1900;
    tm.tm_mon = 5;  // June
    tm.tm_mday = 15;
    tm.tm_hour = 13;
    tm.tm_min = 45;
    tm.tm_sec = 31;
    // Lets mktime decide on summer time, so that the hour stays 13 in local time, which the
    // transfer area holds.
    tm.tm_isdst = -1;
    struct timespec times[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "sized.dwg", times, 0), 0);
    ASSERT_EQ(search("sized.dwg").size(), 1u);
    // search() has run on to the end, so a new find first puts the entry back in the transfer
    // area.
    ASSERT_EQ(int21_text(0x4E00, "sized.dwg", 0x15).cflag, 0);
    auto word = [](size_t off) { return static_cast<uint16_t>(dta()[off] | dta()[off + 1] << 8); };
    // Hours, minutes and seconds halved: 31 seconds become 15, and the word is 6DAFh.
    EXPECT_EQ(word(0x16), (13 << 11) | (45 << 5) | 15);
    // Years count from 1980, so 1990 is 10, and the word is 14CFh.
    EXPECT_EQ(word(0x18), (10 << 9) | (6 << 5) | 15);
    EXPECT_EQ(word(0x1A) | uint32_t{word(0x1C)} << 16, 1234u);
    EXPECT_EQ(dta()[0x1E + 9], 0);
}

TEST_F(DosSearch, InterleavedSearchesEachKeepTheirPlace) {
    for (const char* n : {"a1.dwg", "a2.dwg", "a3.dwg", "b1.txt", "b2.txt"}) dir.write_file(n);
    set_dta(0x200);
    ASSERT_EQ(int21_text(0x4E00, "*.dwg", 0x15).cflag, 0);
    set_dta(0x300);
    ASSERT_EQ(int21_text(0x4E00, "*.txt", 0x15).cflag, 0);
    std::vector<std::string> seen;
    for (uint16_t off : std::initializer_list<uint16_t>{0x200, 0x300, 0x200, 0x300, 0x200, 0x300}) {
        set_dta(off);
        // The entry is read before find next replaces it. A failed find next leaves the old one
        // standing, so "b2.txt" is seen again on the last turn, followed by a second "(end)".
        seen.push_back(entry(off).name);
        Regs r = int21(0x4F00, 0, 0x15, 0);
        if (r.cflag != 0) seen.push_back("(end)");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a1.dwg", "b1.txt", "a2.dwg", "b2.txt", "(end)", "a3.dwg", "(end)",
                                              "b2.txt", "(end)"}));
}

TEST_F(DosSearch, ASearchOutlivesAChangeOfDirectory) {
    dir.write_file("a.dwg");
    dir.write_file("b.dwg");
    dir.write_file("sub/c.dwg");
    set_dta();
    ASSERT_EQ(int21_text(0x4E00, "*.dwg", 0x15).cflag, 0);
    ASSERT_EQ(chdir("sub"), 0);
    ASSERT_EQ(int21(0x4F00, 0, 0x15, 0).cflag, 0);
    // The search stays with the directory it began in; c.dwg in the new one plays no part.
    EXPECT_EQ(entry().name, "b.dwg");
}

TEST_F(DosSearch, ManyAbandonedSearchesAreGivenUpOldestFirst) {
    dir.write_file("a.dwg");
    dir.write_file("b.dwg");
    set_dta(0x200);
    ASSERT_EQ(int21_text(0x4E00, "*.dwg", 0x15).cflag, 0);
    // Each find first opens another search though the transfer area is the same, and twenty are
    // more than are kept at once.
    for (int i = 0; i < 20; ++i) {
        set_dta(0x300);
        ASSERT_EQ(int21_text(0x4E00, "*.dwg", 0x15).cflag, 0);
    }
    set_dta(0x300);
    ASSERT_EQ(int21(0x4F00, 0, 0x15, 0).cflag, 0) << "the latest search goes on";
    set_dta(0x200);
    EXPECT_EQ(int21(0x4F00, 0, 0x15, 0).cflag, 1) << "the first one was given up";
    // Wipes the whole area, 1Eh bytes before the name and 13 for it, so nothing in it points to a
    // search.
    std::memset(dta(), 0x5A, 43);
    EXPECT_EQ(int21(0x4F00, 0, 0x15, 0).cflag, 1) << "a transfer area of no search";
}

// Read-only attributes and unreadable entries depend on who asks: run as a
// user without privileges.
TEST_F(DosSearch, ReadOnlyAndUnreadableEntriesAsAnOrdinaryUser) {
    // The child may turn into another user, who must still be able to make "work" here.
    open_to_all(dir.path());
    // Failures travel as exit codes, since a test assertion in the child would not reach the
    // parent. Codes from 100 are steps of the setting up, and 200 comes from run_unprivileged
    // itself.
    std::optional<int> result = run_unprivileged([] {
        if (mkdir("work", 0755) != 0 || chdir("work") != 0) return 100;
        int fd = ::open("rw.dwg", O_CREAT | O_WRONLY, 0644);
        if (fd < 0) return 101;
        ::close(fd);
        // Mode 0444 does not hinder this first open, which creates the file; it binds later ones.
        fd = ::open("ro.dwg", O_CREAT | O_WRONLY, 0444);
        if (fd < 0) return 102;
        ::close(fd);
        // "closed" starts out open so that a file can be put in it before its search permission is
        // taken away.
        if (mkdir("rodir.dwg", 0555) != 0 || mkdir("closed", 0755) != 0) return 103;
        fd = ::open("closed/in.dwg", O_CREAT | O_WRONLY, 0644);
        if (fd < 0) return 104;
        ::close(fd);
        if (chmod("closed", 0644) != 0) return 105;  // listable, but its entries cannot be stat'ed
        // Bit 01h is added where this user may not write: 20h becomes 21h and 10h becomes 11h.
        // Root may write to all three, hence the other user.
        std::vector<Found> want = {{"ro.dwg", 0x21}, {"rodir.dwg", 0x11}, {"rw.dwg", 0x20}};
        if (search("*.dwg") != want) return 1;
        if (!search("closed\\*.dwg").empty()) return 2;
        return 0;
    });
    ASSERT_TRUE(result.has_value()) << "could not run a child process";
    if (*result == 200) GTEST_SKIP() << "cannot become an unprivileged user here";
    EXPECT_EQ(*result, 0) << "1: attributes wrong, 2: an entry that cannot be stat'ed was listed";
}
