// The directory scan over a real directory: what is listed, in what order,
// how many, and what a second scan leaves behind.
#include "chooser/dir_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chooser_fixture.h"
#include "platform/dos.h"
#include "platform/pc.h"

namespace fs = std::filesystem;

namespace {

// Runs dir_scan() and dir_find() against real files and checks the table they leave in dir_table.
// SetUp() supplies the search area and pattern that the scan depends on, through the shared
// pointer dir_area. The tests then create files, make their directory current and scan, since the
// pattern has no path and applies to the current directory. Results are read by count through
// listed(), while the end marker is checked separately.
class DirScanTest : public ChooserTest {
protected:
    void SetUp() override {
        ChooserTest::SetUp();
        dir_area = static_cast<DirSearchArea*>(heap_calloc(1, sizeof(DirSearchArea)));
        ASSERT_NE(dir_area, nullptr);
        std::strcpy(dir_area->pattern, "*.dwg");
    }

    static std::vector<std::string> listed() {
        std::vector<std::string> names;
        for (int16_t i = 0; i < dir_table.count; ++i) names.emplace_back(dir_table.entries[i].name);
        return names;
    }

    // A missing name is recorded as a failure before 0 is returned; otherwise a check that the
    // directory bit is clear would pass for a file that was not listed.
    static int16_t attribute_of(const std::string& name) {
        for (int16_t i = 0; i < dir_table.count; ++i)
            if (name == dir_table.entries[i].name) return dir_table.entries[i].attribute;
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }

    // n drawings written in a scrambled order into a new directory made
    // current, with a file of another kind beside each; the names MS-DOS
    // gives, in its (sorted) order.
    std::vector<std::string> make_drawings(int n) {
        // A directory per count keeps one case's files out of the next case's scan.
        const std::string sub = "N" + std::to_string(n);
        dir.make_dir(sub);
        EXPECT_TRUE(dos_change_dir(dos_path(dir.path() / sub).c_str()));
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            // 7919 is prime and larger than the counts used, so k takes each value from 0 to n - 1
            // once, out of order. For n = 138 it starts 0, 53, 106, 21.
            int k = (i * 7919) % n;
            char name[24];
            std::snprintf(name, sizeof name, "D%03d.DWG", k);
            dir.write_file(sub + "/" + name);
            dir.write_file(sub + "/D" + std::to_string(k) + ".TXT");
            names.emplace_back(name);
        }
        // The numbers are padded to three digits, so sorting as text gives numeric order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST_F(DirScanTest, NoMatchingEntryGivesAnEmptyTable) {
    touch("README.TXT");
    // Directories have to match the pattern as well, so PARTS must not appear.
    dir.make_dir("PARTS");
    dir_scan();
    EXPECT_EQ(dir_table.count, 0);
    EXPECT_EQ(dir_table.entries[0].name[0], '\0');
}

TEST_F(DirScanTest, CountAndEndMarkerUpToTheLimit) {
    struct Case {
        int files;
        int16_t count;
    };
    for (Case c : {Case{1, 1}, Case{137, 137}, Case{138, 138}, Case{139, 138}, Case{200, 138}}) {
        SCOPED_TRACE(c.files);
        std::vector<std::string> want = make_drawings(c.files);
        // The names come back sorted, so this keeps the lowest 138. A scan that took files in the
        // order they were created would fail here.
        want.resize(static_cast<size_t>(c.count));
        dir_scan();
        EXPECT_EQ(dir_table.count, c.count);
        EXPECT_EQ(listed(), want) << "the first names in MS-DOS order";
        EXPECT_EQ(dir_table.entries[c.count].name[0], '\0') << "end marker after the last name";
    }
}

TEST_F(DirScanTest, WhatTheSearchMaskLetThrough) {
    touch("PLAIN.DWG");
    touch("LOCKED.DWG");
    ::chmod((dir.path() / "LOCKED.DWG").c_str(), 0444);
    touch(".HIDDEN.DWG");
    touch("LONGERNAME.DWG");  // no 8.3 name: not seen
    touch("PLAN.BAK");
    dir.make_dir("OLD.DWG");
    dir.make_dir("PARTS");
    dir_scan();
    // Read-only files and matching directories are listed, in one sorted sequence with the rest.
    EXPECT_EQ(listed(), (std::vector<std::string>{"LOCKED.DWG", "OLD.DWG", "PLAIN.DWG"}));
    EXPECT_NE(attribute_of("OLD.DWG") & DIR_ATTR_DIRECTORY, 0);
    EXPECT_EQ(attribute_of("PLAIN.DWG") & DIR_ATTR_DIRECTORY, 0);
    EXPECT_EQ(attribute_of("LOCKED.DWG") & DIR_ATTR_DIRECTORY, 0);
}

TEST_F(DirScanTest, NamesKeepTheirCodePageBytes) {
    const std::string name = "\x82T\xE9.DWG";
    touch(name);
    dir_scan();
    ASSERT_EQ(dir_table.count, 1);
    EXPECT_EQ(std::string(dir_table.entries[0].name), name);
}

TEST_F(DirScanTest, SecondScanReplacesTheWholeList) {
    for (const char* n : {"A1.DWG", "A2.DWG", "A3.DWG", "A4.DWG", "A5.DWG"}) touch(n);
    dir.make_dir("SUB");
    dir.write_file("SUB/B1.DWG");
    dir.write_file("SUB/B2.DWG");
    dir_scan();
    ASSERT_EQ(dir_table.count, 5);

    ASSERT_TRUE(dos_change_dir("SUB"));
    dir_scan();
    EXPECT_EQ(listed(), (std::vector<std::string>{"B1.DWG", "B2.DWG"}));
    EXPECT_EQ(dir_table.entries[2].name[0], '\0');
    // Slots 3 and 4 held A4.DWG and A5.DWG, so an end marker in slot 2 alone is not enough: the
    // rest of the table must be cleared, up to the extra slot after the last name.
    for (int i = 3; i < DIR_MAX_NAMES + 1; ++i) ASSERT_EQ(dir_table.entries[i].name[0], '\0') << "slot " << i;

    fs::remove(dir.path() / "SUB" / "B1.DWG");
    fs::remove(dir.path() / "SUB" / "B2.DWG");
    dir_scan();
    EXPECT_EQ(dir_table.count, 0);
    EXPECT_EQ(dir_table.entries[0].name[0], '\0');
}

// Each find sets the transfer address again, so a find next still works
// after something else has moved it.
TEST_F(DirScanTest, FindNextAfterTheTransferAddressMoved) {
    touch("A.DWG");
    touch("B.DWG");
    char name[14];
    int16_t attribute = 0;
    // 0x4E is the DOS find first call and 0x4F find next, which carries on from the state that
    // find first left in the transfer area.
    EXPECT_STREQ(dir_find(0x4E, DIR_SEARCH_MASK, name, &attribute), "A.DWG");

    uint8_t* elsewhere = static_cast<uint8_t*>(heap_calloc(1, 128));
    FarAddr a = far_addr_of(elsewhere);
    // Function 1Ah sets the transfer address from DS:DX. The block it now points to is zeroed and
    // holds no search state, so a find next that relied on it could not reach B.DWG.
    Regs r = regs(0x1A00, 0, 0, a.off);
    r.ds = a.seg;
    int86(0x21, r, r);

    // Compares pointers: the result is the caller's own buffer, whose text is checked next.
    EXPECT_EQ(dir_find(0x4F, DIR_SEARCH_MASK, name, &attribute), name);
    EXPECT_STREQ(name, "B.DWG");
    EXPECT_EQ(attribute & DIR_ATTR_DIRECTORY, 0);
    EXPECT_STREQ(dir_find(0x4F, DIR_SEARCH_MASK, name, &attribute), "") << "no more entries";
}

TEST_F(DirScanTest, WithoutSearchAreaNothingIsListed) {
    touch("A.DWG");
    // A matching file exists, so the empty table can only come from the missing search area.
    heap_free(dir_area);
    dir_area = nullptr;
    dir_scan();
    EXPECT_EQ(dir_table.count, 0);
    EXPECT_EQ(dir_table.entries[0].name[0], '\0');
}
