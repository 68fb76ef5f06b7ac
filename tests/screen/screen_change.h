// Expected changes to a screen, as rectangles of cells, and the check that
// an operation made exactly those.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host/cp437.h"
#include "toolkit_fixture.h"

// The adapters every drawing operation is tried on, with and without snow
// avoidance and with the monochrome buffer.
struct AdapterCase {
    const char* name;
    MachineConfig config;
};

inline const AdapterCase kAdapters[] = {
    {"cga", configs::colour()},
    {"vga", configs::colour_ega()},
    {"mono", configs::mono()},
};

inline std::string adapter_name(const ::testing::TestParamInfo<AdapterCase>& info) { return info.param.name; }

// A cell left as it was, in a Change.
constexpr int KEEP = -1;

// Cells of rows row..row+height-1 and columns col..col+width-1, running on
// into the next row past column 80; ch or attr -1 means unchanged.
struct Change {
    int row, col, height, width;
    int ch, attr;
};

// A text written from (row, col) in attr (-1: colours unchanged).
struct TextChange {
    int row, col;
    std::string text;
    int attr;
};

inline std::vector<uint8_t> with_changes(std::vector<uint8_t> cells, const std::vector<Change>& changes) {
    for (const Change& c : changes) {
        for (int r = 0; r < c.height; ++r) {
            for (int i = 0; i < c.width; ++i) {
                const size_t at = static_cast<size_t>(((c.row - 1 + r) * 80 + (c.col - 1 + i)) * 2);
                if (at + 1 >= cells.size()) continue;
                if (c.ch >= 0) cells[at] = static_cast<uint8_t>(c.ch);
                if (c.attr >= 0) cells[at + 1] = static_cast<uint8_t>(c.attr);
            }
        }
    }
    return cells;
}

inline std::vector<uint8_t> with_changes(std::vector<uint8_t> cells, const std::vector<TextChange>& texts) {
    for (const TextChange& t : texts) {
        for (size_t i = 0; i < t.text.size(); ++i) {
            const size_t at = (static_cast<size_t>((t.row - 1) * 80 + (t.col - 1)) + i) * 2;
            cells[at] = static_cast<uint8_t>(t.text[i]);
            if (t.attr >= 0) cells[at + 1] = static_cast<uint8_t>(t.attr);
        }
    }
    return cells;
}

// The rows of the screen where `actual` differs from `expected`, each shown
// as text and attributes, so that a failure reads like a picture.
class ScreenPictureTest : public ToolkitTest {
protected:
    ::testing::AssertionResult screen_is(const std::vector<uint8_t>& expected) {
        const std::vector<uint8_t> actual = screen();
        if (actual == expected) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        failure << "cells differ at " << differences(expected, actual) << "\n";
        int shown = 0;
        for (int r = 1; r <= 25 && shown < 4; ++r) {
            const auto first = expected.begin() + (r - 1) * 160;
            if (std::equal(first, first + 160, actual.begin() + (r - 1) * 160)) continue;
            std::string want;
            for (int c = 0; c < 80; ++c) append_glyph(want, expected[static_cast<size_t>((r - 1) * 160 + c * 2)]);
            failure << "row " << r << " is   " << region_text(r, 1, 1, 80) << "\n"
                    << "       attrs " << region_attrs(r, 1, 1, 80) << "\n"
                    << "row " << r << " want " << want << "\n";
            ++shown;
        }
        return failure;
    }
};
