// The pop-up list of drives in the upper right of the screen: the user
// moves a highlight over the drive letters and a select makes that drive
// the current one.
#include "chooser/drive_chooser.h"

#include <cstdint>
#include <cstring>

#include "input/mouse.h"
#include "input/poll.h"
#include "input/tone.h"
#include "platform/dos.h"
#include "platform/pc.h"
#include "screen/fill.h"
#include "screen/window_stack.h"
#include "screen/write.h"

namespace {

// A window of n + 2 rows and its shadow fit the 25-row screen for 22
// drives; MS-DOS may report up to 26 letters, of which the first 22 show.
constexpr int16_t MAX_DRIVES = 22;
constexpr int16_t ENTRY_SIZE = 9;

constexpr int16_t WIN_ROW = 1, WIN_COL = 60, WIN_WIDTH = 12;
constexpr int16_t MARKER_COL = 61, BAR_COL = 62, BAR_WIDTH = 9;
constexpr uint16_t BODY_ATTR = 0x30, FRAME_ATTR = 0x47;
constexpr uint16_t MARKER_ON = 0xCF, MARKER_OFF = 0xB0;  // both blinking
constexpr uint16_t BAR_ON = 0x4F, BAR_OFF = 0x30;
constexpr uint16_t CLICK_HZ = 100;

void show_highlight(int16_t position, uint16_t marker, uint16_t bar) {
    const int16_t row = int16(position + 1);
    scr_fill_attr(row, MARKER_COL, 1, 1, marker);
    scr_fill_attr(row, BAR_COL, 1, BAR_WIDTH, bar);
}

void place_pointer(int16_t position) { mouse_set_pos(0, int16(8 * position)); }

}  // namespace

void drive_choose() {
    const uint8_t current = dos_current_drive();
    const uint8_t letters = dos_select_drive(current);
    const int16_t n = letters < MAX_DRIVES ? letters : MAX_DRIVES;
    if (n < 1) return;  // no letter to list, nothing to choose

    char list[MAX_DRIVES][ENTRY_SIZE];
    for (int16_t k = 0; k < n; ++k) {
        memcpy(list[k], "Drive A:", ENTRY_SIZE);
        list[k][6] = static_cast<char>('A' + k);
    }

    window_stack.next_shadow = SHADOW_DOWN_RIGHT;
    win_open(WIN_ROW, WIN_COL, int16(n + 2), WIN_WIDTH, BODY_ATTR, FRAME_ATTR, FRAME_SINGLE);
    for (int16_t k = 0; k < n; ++k) scr_write(int16(k + 2), BAR_COL, BODY_ATTR, list[k]);

    // A current drive beyond the list has no row to mark: the highlight
    // then starts on the first drive.
    const bool listed = current < n;
    int16_t position = listed ? int16(current + 1) : 1;
    int16_t previous = position;
    place_pointer(position);
    if (listed) scr_write(int16(position + 1), MARKER_COL, MARKER_ON, "*");
    show_highlight(position, MARKER_ON, BAR_ON);

    int16_t end = END_NONE;
    while (end == END_NONE) {
        int16_t column = 0;
        end = poll_selection(&column, &position);
        if (position < 1) position = n;
        if (position > n) position = 1;
        if (position == previous) continue;
        place_pointer(position);
        show_highlight(previous, MARKER_OFF, BAR_OFF);
        tone_click(CLICK_HZ, 0);
        show_highlight(position, MARKER_ON, BAR_ON);
        previous = position;
    }

    if (end == END_SELECT) dos_select_drive(static_cast<uint8_t>(position - 1));
    win_close();
}
