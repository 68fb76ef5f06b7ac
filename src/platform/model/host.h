// The host edges of the PC model: what the emulated machine needs from the
// world it runs in.  Two implementations: the terminal host (the product)
// and the scripted host (tests).  A call that can fail returns 0 or the
// errno, as MS-DOS's calls in the model do.
#pragma once

#include <cstddef>
#include <cstdint>

class Machine;

// Why the machine hands control to the host: the places where a real program
// lets the screen be seen or looks for input.
enum class SyncPoint : uint8_t {
    status_port,      // a read of port 3DAh
    tick_read,        // the program is about to read the tick count
    keyboard_status,  // INT 21h 0Bh or INT 16h 01h
    mouse_state,      // INT 33h 03h
    key_wait,         // INT 16h 00h with the key queue empty
};

class Host {
public:
    virtual ~Host() = default;

    // Monotonic clock in nanoseconds.  The scripted host advances it by a
    // fixed step on every call.
    virtual uint64_t clock_ns() = 0;
    // BIOS ticks since midnight when the machine starts.
    virtual uint32_t start_ticks() = 0;

    // A refresh point: deliver pending input to the machine (keys, mouse),
    // and show the screen if it is time to.
    virtual void sync(Machine& m, SyncPoint why) = 0;
    // The program polls and nothing is pending: wait for input, returning as
    // soon as some arrives.  How long at most is the host's to judge from
    // what the program can see (a program that reads no clock between its
    // polls sees nothing else change).
    virtual void idle(Machine& m, SyncPoint why) = 0;

    // The machine has run ahead of the clock (its port reads take the time
    // they took on the old processor): wait until the clock reads `clock_ns`.
    virtual void wait_until(Machine& m, uint64_t clock_ns) = 0;

    // Standard output (1) and error (2): the count written into `written`.
    // Returns 0, or the errno.
    virtual int write_stream(uint16_t handle, const void* bytes, size_t count, size_t& written) = 0;

    // The program ends.  Never returns.
    [[noreturn]] virtual void exit(Machine& m, int code) = 0;
    // Replaces the program by `path` with `args` (null-ended) and the
    // environment unchanged.  Returns only on failure, with the errno.
    virtual int exec(Machine& m, const char* path, const char* const* args) = 0;

    // The speaker was switched on (a click or a tone begins).
    virtual void speaker_on(Machine& m) = 0;
};
