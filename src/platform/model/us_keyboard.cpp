#include "platform/model/us_keyboard.h"

#include <array>
#include <cstring>

namespace {

// The characters of each row of keys, without Shift and with it, and the
// scan code of the row's first key; the space bar apart.
struct Row {
    const char* plain;
    const char* shifted;
    uint8_t first_scan;
};
constexpr Row kRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};
constexpr uint8_t kSpaceScan = 0x39;

constexpr uint8_t kFirst = 0x20, kLast = 0x7E;

constexpr std::array<uint8_t, kLast - kFirst + 1> make_table() {
    std::array<uint8_t, kLast - kFirst + 1> table{};
    table[' ' - kFirst] = kSpaceScan;
    for (const Row& row : kRows) {
        for (const char* set : {row.plain, row.shifted}) {
            for (uint8_t i = 0; set[i] != '\0'; ++i) {
                table[static_cast<uint8_t>(set[i]) - kFirst] = static_cast<uint8_t>(row.first_scan + i);
            }
        }
    }
    return table;
}
constexpr auto kScanOf = make_table();

}  // namespace

uint8_t us_scan_code(uint8_t ch) { return ch >= kFirst && ch <= kLast ? kScanOf[ch - kFirst] : 0; }
