// The mouse driver (INT 33h functions 00h-08h, 0Ah, 0Bh, 0Fh): a snapshot
// of the buttons and the pointer position that the host updates, with the
// driver's ranges, press and release counters, motion counters and its
// text-mode software pointer.
#pragma once

#include <cstdint>

#include "platform/pc.h"

class Bus;

class MouseDriver {
public:
    // Without a driver (`present` false) the host's reports go nowhere.
    MouseDriver(Bus& bus, bool present);

    void int33(Regs& r);

    // The host's report: buttons (bit 0 left, 1 right, 2 middle) and the
    // position in pixels, kept within the ranges.
    void report(uint16_t buttons, int x, int y);
    uint16_t buttons() const { return buttons_; }
    int x() const { return x_; }
    int y() const { return y_; }
    bool pointer_shown() const { return visible_ == 0; }

private:
    static constexpr int kButtons = 3;
    struct ButtonLog {
        uint16_t presses, releases;
        int16_t press_x, press_y, release_x, release_y;
    };

    void reset();
    void read_state(Regs& r);
    void button_log(Regs& r, bool presses);
    void set_range(int& lo, int& hi, uint16_t a, uint16_t b);
    void move_to(int x, int y);
    int clamp_x(int x) const;
    int clamp_y(int y) const;
    void draw_pointer();
    void erase_pointer();

    Bus& bus_;
    bool present_;
    uint16_t buttons_ = 0;
    int x_ = 0, y_ = 0;
    int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
    ButtonLog log_[kButtons] = {};
    // Motion: mickeys counted since the last 0Bh, with what is left over
    // of a pixel step that did not make a whole mickey.
    int16_t motion_x_ = 0, motion_y_ = 0;
    int rest_x_ = 0, rest_y_ = 0;
    uint16_t ratio_x_ = 8, ratio_y_ = 8;
    int host_x_ = 0, host_y_ = 0;
    bool host_seen_ = false;
    // The pointer is shown while the counter is 0; hide takes it below.
    int visible_ = -1;
    uint16_t screen_mask_ = 0x77FF, cursor_mask_ = 0x7700;
    uint32_t under_linear_ = 0;
    uint16_t under_cell_ = 0;
    bool drawn_ = false;
    // The state as the last 03h gave it, so that a poll that finds nothing
    // new lets the host sleep.
    uint16_t last_read_buttons_ = 0xFFFF;
    int last_read_x_ = -1, last_read_y_ = -1;
};
