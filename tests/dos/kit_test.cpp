// What `make dos` leaves for DOS users beside the programs: README.TXT as
// a DOS text file, and MARLGATE.ZIP of the three with MS-DOS names.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dosbox_run.h"

namespace fs = std::filesystem;

namespace {

uint32_t little(const std::string& bytes, size_t at, int count) {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

struct ZipEntry {
    std::string name;
    unsigned made_on;  // the system the entry's attributes are for: 0 is MS-DOS
};

// The entries of the archive's central directory, from the record at its end.
std::vector<ZipEntry> zip_entries(const std::string& zip) {
    const size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos) return {};
    const uint32_t count = little(zip, end + 10, 2);
    size_t at = little(zip, end + 16, 4);
    std::vector<ZipEntry> entries;
    for (uint32_t i = 0; i < count && zip.compare(at, 4, "PK\x01\x02", 4) == 0; ++i) {
        const uint32_t name_length = little(zip, at + 28, 2);
        entries.push_back({zip.substr(at + 46, name_length), static_cast<unsigned char>(zip.at(at + 5))});
        at += 46 + name_length + little(zip, at + 30, 2) + little(zip, at + 32, 2);
    }
    return entries;
}

const fs::path kImages = MARLGATE_DOS_IMAGES;

TEST(DosKit, ArchiveHoldsTheProgramsAndReadmeUnderMsDosNames) {
    const std::string zip = read_bytes(kImages / "MARLGATE.ZIP");
    ASSERT_FALSE(zip.empty()) << "no MARLGATE.ZIP: is zip installed?";
    std::set<std::string> names;
    for (const ZipEntry& e : zip_entries(zip)) {
        names.insert(e.name);
        EXPECT_EQ(e.made_on, 0u) << e.name << ": not stored as on MS-DOS (zip -k)";
    }
    EXPECT_EQ(names, (std::set<std::string>{"MARLGATE.COM", "MARLGATE.EXE", "README.TXT"}));
}

TEST(DosKit, ReadmeIsADosTextFileThatFitsTheScreen) {
    const std::string text = read_bytes(kImages / "README.TXT");
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n") << "the last line ends too";
    size_t line = 1, start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start), ++line) {
        ASSERT_GT(end, start) << "line " << line << " ends in LF alone";
        EXPECT_EQ(text[end - 1], '\r') << "line " << line << " ends in LF alone";
        const std::string content = text.substr(start, end - 1 - start);
        EXPECT_LT(content.size(), 80u) << "line " << line << " is too long for the screen";
        // Plain ASCII reads the same in code page 437.
        for (const char c : content) {
            EXPECT_TRUE(c >= ' ' && c <= '~')
                << "line " << line << " holds byte " << int(static_cast<unsigned char>(c));
        }
        start = end + 1;
    }
    EXPECT_EQ(start, text.size());
}

}  // namespace
