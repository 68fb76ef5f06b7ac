// The emulated PC: memory, the BIOS services, the mouse driver, the timer
// and speaker, the display adapter's status port, MS-DOS.  One machine is
// current at a time; the functions of platform/pc.h act on it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/pc.h"

class Host;
class DosKernel;

struct MachineConfig {
    uint8_t video_mode = 3;       // 3: 80x25 colour; 7: monochrome; 0, 1: 40 columns
    bool ega_bios = false;        // an EGA/VGA BIOS answers INT 10h AH=12h BL=10h
    bool mouse_driver = true;     // INT 33h is answered
    uint32_t heap_bytes = 0x60000;  // the program's heap in conventional memory
};

struct PortWrite {
    uint16_t port;
    uint8_t value;
};

struct BiosKey {
    uint8_t ch;
    uint8_t scan;
};

class Machine {
public:
    static constexpr uint32_t kMemorySize = 0x100000;

    Machine(Host& host, const MachineConfig& config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    static Machine& current();
    Host& host() { return host_; }
    const MachineConfig& config() const { return config_; }

    // Memory: linear address (wrapping at 1 MiB); the pointer stays valid for
    // at least 64 KiB past it.
    uint8_t* at(uint32_t linear);
    uint8_t* at(uint16_t seg, uint16_t off) { return at((uint32_t{seg} << 4) + off); }

    // The processor's side.
    void int86(uint8_t intno, const Regs& in, Regs& out);
    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);
    bool interrupt_flag() const;
    void set_interrupt_flag(bool on);
    void* heap_calloc(uint32_t bytes);
    void heap_free(void* block);

    // Time: brings the BIOS tick count up to date with the host clock.
    void sync_clock();
    uint64_t now_ns();

    // For the hosts: keyboard, mouse and what the display shows.
    bool push_key(BiosKey key);           // false when the BIOS buffer is full
    bool key_waiting();
    void mouse_report(uint16_t buttons, int x, int y);  // pixels, clamped to the ranges
    uint16_t mouse_buttons() const;
    const uint8_t* displayed_page() const;  // character/attribute pairs, 80 x 25 (40 x 25)
    uint8_t video_mode() const;
    uint8_t columns() const;
    bool monochrome() const { return config_.video_mode == 7; }
    uint8_t cursor_row() const;             // 0-based, displayed page
    uint8_t cursor_col() const;
    uint16_t cursor_shape() const;          // 0040:0060h
    bool mouse_present() const { return config_.mouse_driver; }

    // For tests: every port write in order.
    const std::vector<PortWrite>& port_log() const { return port_log_; }
    void clear_port_log() { port_log_.clear(); }
    DosKernel& dos() { return *dos_; }

private:
    struct Devices;
    Host& host_;
    MachineConfig config_;
    std::vector<uint8_t> memory_;
    std::vector<PortWrite> port_log_;
    std::unique_ptr<Devices> dev_;
    std::unique_ptr<DosKernel> dos_;
};
