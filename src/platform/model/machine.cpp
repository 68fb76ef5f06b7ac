#include "platform/model/machine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/model/crt_status.h"
#include "platform/model/dos_kernel.h"
#include "platform/model/heap.h"
#include "platform/model/host.h"
#include "platform/model/keyboard_bios.h"
#include "platform/model/memory_map.h"
#include "platform/model/mouse_driver.h"
#include "platform/model/timer.h"
#include "platform/model/video_bios.h"
#include "platform/pc_map.h"

namespace {

// Machines alive, oldest first; the last is the current one.
std::vector<Machine*>& live_machines() {
    static std::vector<Machine*> machines;
    return machines;
}

}  // namespace

struct Machine::Devices {
    Devices(Bus& bus, const MachineConfig& config)
        : video(bus, config.video_mode, config.ega_bios),
          keyboard(bus),
          mouse(bus, config.mouse_driver),
          timer(bus, bus.host().start_ticks()),
          heap(bus.at(memory_map::kHeapBase), config.heap_bytes) {}

    VideoBios video;
    KeyboardBios keyboard;
    MouseDriver mouse;
    Timer timer;
    Heap heap;
};

namespace {

const MachineConfig& checked(const MachineConfig& config) {
    if (config.heap_bytes > memory_map::kHeapLimit - memory_map::kHeapBase)
        throw std::invalid_argument("Machine: heap beyond 640 KiB");
    return config;
}

}  // namespace

Machine::Machine(Host& host, const MachineConfig& config) : host_(host), config_(checked(config)), bus_(host, *this) {
    start_ns_ = last_ns_ = host_.clock_ns();
    dev_ = std::make_unique<Devices>(bus_, config_);
    live_machines().push_back(this);
    dos_ = std::make_unique<DosKernel>(bus_, dev_->keyboard, config_.drive_letters);
}

Machine::~Machine() {
    auto& machines = live_machines();
    machines.erase(std::remove(machines.begin(), machines.end(), this), machines.end());
}

Machine& Machine::current() {
    auto& machines = live_machines();
    if (machines.empty()) throw std::logic_error("Machine::current: no machine is running");
    return *machines.back();
}

void Machine::int86(uint8_t intno, const Regs& in, Regs& out) {
    busy_since_flag_read_ = true;
    sync_clock();
    Regs r = in;
    switch (intno) {
        case VIDEO_INT:
            dev_->video.int10(r);
            break;
        case KEYBOARD_INT:
            dev_->keyboard.int16(r);
            break;
        case DOS_INT:
            dos_->int21(r);
            break;
        case MOUSE_INT:
            // Without a driver the vector points at an IRET.
            if (config_.mouse_driver) dev_->mouse.int33(r);
            break;
        default:
            break;
    }
    out = r;
}

// Ports nobody answers read as FFh, as an open bus does.
uint8_t Machine::in(uint16_t port) {
    busy_since_flag_read_ = true;
    if (port == CGA_STATUS_PORT) host_.sync(*this, SyncPoint::status_port);
    sync_clock();
    spend_port_read();
    switch (port) {
        case CGA_STATUS_PORT:
            // A monochrome adapter has its status at 3BAh.
            return monochrome() ? 0xFF : crt::status_at(last_ns_ - start_ns_);
        case SYSTEM_PORT:
            return dev_->timer.in_speaker_port();
        default:
            return 0xFF;
    }
}

void Machine::out(uint16_t port, uint8_t value) {
    busy_since_flag_read_ = true;
    sync_clock();
    // The log is for tests; a long run keeps only its latest writes.
    if (port_log_.size() >= kPortLogLimit) port_log_.erase(port_log_.begin(), port_log_.begin() + kPortLogLimit / 2);
    port_log_.push_back(PortWrite{port, value});
    dev_->timer.out(port, value);
}

bool Machine::interrupt_flag() const { return interrupt_flag_; }

void Machine::set_interrupt_flag(bool on) {
    sync_clock();
    const bool unmasking = on && !interrupt_flag_;
    interrupt_flag_ = on;
    if (unmasking) dev_->timer.unmask();
}

bool Machine::read_interrupt_flag() {
    host_.sync(*this, SyncPoint::tick_read);
    sync_clock();
    rest_if_waiting_for_a_tick();
    return interrupt_flag_;
}

// A program that reads the flags again and again with nothing else in
// between while the tick count stands still is waiting for a tick (a tick
// delay): the machine sleeps until the next one falls due instead of
// spinning.  Any port or interrupt call in between (a retrace wait, a key
// or mouse poll) is other work, and nothing is slept.
void Machine::rest_if_waiting_for_a_tick() {
    const uint32_t now = bus_.ticks();
    if (busy_since_flag_read_ || now != flag_read_ticks_) {
        busy_since_flag_read_ = false;
        flag_read_ticks_ = now;
        idle_flag_reads_ = 0;
        return;
    }
    if (!interrupt_flag_ || ++idle_flag_reads_ < kIdleFlagReads) return;
    idle_flag_reads_ = 0;
    host_.wait_until(*this, last_ns_ + dev_->timer.ns_to_next_tick());
    sync_clock();
}

void Machine::sync_clock() {
    const uint64_t now = host_.clock_ns();
    if (now > last_ns_) {
        dev_->timer.run(now - last_ns_, interrupt_flag_);
        last_ns_ = now;
    }
}

// One pass of a loop around a port read (the IN, its tests and branches,
// and the one-cell access the snow wait guards) took an 8088 at 4.77 MHz
// some 75 clocks.  The machine's time moves on by that much, so the loops
// over the status port run at the pace they had (about one cell a display
// line), and the host is asked to let its clock catch up when the machine
// is ahead of it.
void Machine::spend_port_read() {
    dev_->timer.run(kPortReadNs, interrupt_flag_);
    last_ns_ += kPortReadNs;
    host_.wait_until(*this, last_ns_);
}

uint64_t Machine::now_ns() {
    sync_clock();
    return last_ns_ - start_ns_;
}

VideoBios& Machine::video() { return dev_->video; }
const VideoBios& Machine::video() const { return dev_->video; }
KeyboardBios& Machine::keyboard() { return dev_->keyboard; }
MouseDriver& Machine::mouse() { return dev_->mouse; }
const MouseDriver& Machine::mouse() const { return dev_->mouse; }
Timer& Machine::timer() { return dev_->timer; }
const Timer& Machine::timer() const { return dev_->timer; }
Heap& Machine::heap() { return dev_->heap; }
const Heap& Machine::heap() const { return dev_->heap; }
