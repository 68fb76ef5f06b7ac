// The emulated PC: the processor's side (interrupts, ports, the interrupt
// flag) and the clock, over the bus, which holds the memory and which the
// devices it owns are built on: the BIOS services, the mouse driver, the
// timer and speaker, the display adapter's status port, MS-DOS.  One
// machine is current at a time; the functions of platform/pc.h act on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/model/bus.h"
#include "platform/pc.h"
#include "platform/pc_map.h"

class DosKernel;
class VideoBios;
class KeyboardBios;
class MouseDriver;
class Timer;
class Heap;

struct MachineConfig {
    uint8_t video_mode = 3;         // 3: 80x25 colour; 7: monochrome; 0, 1: 40 columns
    bool ega_bios = false;          // an EGA/VGA BIOS answers INT 10h AH=12h BL=10h
    bool mouse_driver = true;       // INT 33h is answered
    uint32_t heap_bytes = 0x60000;  // the program's heap in conventional memory
    uint8_t drive_letters = 5;      // MS-DOS's last-drive setting: A: to E:
};

struct PortWrite {
    uint16_t port;
    uint8_t value;
};

class Machine {
public:
    static constexpr uint64_t kPortReadNs = 16000;
    static constexpr size_t kPortLogLimit = 4096;
    // Flag reads in a row, the tick count unchanged, that make a tick wait.
    static constexpr int kIdleFlagReads = 64;

    Machine(Host& host, const MachineConfig& config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    static Machine& current();
    const MachineConfig& config() const { return config_; }
    // The memory, the tick count and the host.
    Bus& bus() { return bus_; }
    const Bus& bus() const { return bus_; }

    // The processor's side.
    void int86(uint8_t intno, const Regs& in, Regs& out);
    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);
    bool interrupt_flag() const;
    // CLI/STI: the clock is brought up to date first, so the time before
    // counts under the old state of the flag.
    void set_interrupt_flag(bool on);
    // PUSHF as the program does it before it reads the tick count: brings
    // the clock up to date, gives the host a refresh point, reads the flag.
    bool read_interrupt_flag();

    // Time: brings the BIOS tick count up to date with the host clock.
    void sync_clock();
    // Nanoseconds since the machine started, after a clock sync.
    uint64_t now_ns();

    // The devices, for the hosts (keys in, mouse reports in, what the
    // display shows) and for tests.
    VideoBios& video();
    const VideoBios& video() const;
    KeyboardBios& keyboard();
    MouseDriver& mouse();
    const MouseDriver& mouse() const;
    Timer& timer();
    const Timer& timer() const;
    Heap& heap();
    const Heap& heap() const;
    DosKernel& dos() { return *dos_; }
    bool monochrome() const { return config_.video_mode == MONO_MODE; }
    bool mouse_present() const { return config_.mouse_driver; }

    // For tests: every port write in order.
    const std::vector<PortWrite>& port_log() const { return port_log_; }
    void clear_port_log() { port_log_.clear(); }

private:
    struct Devices;
    Host& host_;
    MachineConfig config_;
    Bus bus_;
    void spend_port_read();
    void rest_if_waiting_for_a_tick();

    bool interrupt_flag_ = true;
    bool busy_since_flag_read_ = true;
    uint32_t flag_read_ticks_ = 0;
    int idle_flag_reads_ = 0;
    uint64_t start_ns_ = 0;
    uint64_t last_ns_ = 0;
    std::vector<PortWrite> port_log_;
    std::unique_ptr<Devices> dev_;
    std::unique_ptr<DosKernel> dos_;
};
