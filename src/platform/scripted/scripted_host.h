// The scripted host: a machine for tests, with a virtual clock, keys and
// mouse reports given in advance, captured output, and the program's end
// or launch turned into an exception the test catches.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/model/host.h"
#include "platform/model/machine.h"
#include "platform/scripted/keys.h"

// Mouse button bits.
enum : uint16_t { MOUSE_NONE = 0, MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 4 };

// The program called exit.
struct ProgramExit : std::exception {
    explicit ProgramExit(int c) : code(c) {}
    const char* what() const noexcept override { return "the program exited"; }
    int code;
};

// The program replaced itself by another.
struct ProgramLaunch : std::exception {
    const char* what() const noexcept override { return "the program launched another"; }
    std::string path;               // as passed to exec
    std::vector<std::string> args;  // entry 0 first
    std::string cwd;                // the host's working directory at that moment
};

// The program kept polling for input long after the script could give it
// any more (used up, or its next event could not be delivered).
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScriptedHost : public Host {
public:
    static constexpr uint64_t kDefaultStepNs = 1000;
    static constexpr uint64_t kPatienceNs = 30'000'000'000ull;
    static constexpr uint64_t kIdleNs = 100'000'000ull;

    explicit ScriptedHost(uint32_t start_ticks = 0, uint64_t step_ns = kDefaultStepNs)
        : start_ticks_(start_ticks), step_ns_(step_ns) {}

    // The script, delivered in order at the machine's sync points.  A key
    // goes into the BIOS buffer once it is empty, and the next event waits
    // until the key has been taken.  A mouse report comes when the program
    // next reads the mouse state (INT 33h 03h), so that read sees it; with
    // no mouse driver it goes at once, to nobody.  A wait holds the rest
    // back for that much virtual time.
    ScriptedHost& key(BiosKey k);
    ScriptedHost& keys(std::initializer_list<BiosKey> ks);
    ScriptedHost& type(std::string_view text);  // one key for each character
    // Several keys at once: all go into the buffer together (typed ahead).
    ScriptedHost& keys_at_once(std::initializer_list<BiosKey> ks);
    ScriptedHost& mouse(uint16_t buttons, int x, int y);
    // A mouse report at the top-left pixel of 1-based cell (row, col).
    ScriptedHost& mouse_at_cell(uint16_t buttons, int row, int col);
    ScriptedHost& wait_ms(uint32_t ms);

    // Called at every sync point (each read of the adapter's status port,
    // each reading of the flags before the tick count, each look at the
    // keyboard or the mouse), after the script's next event has come: a
    // test's look into the middle of one operation.
    std::function<void(Machine&, SyncPoint)> on_sync;

    // The tick count of the next machine built on this host.
    void set_start_ticks(uint32_t ticks) { start_ticks_ = ticks; }

    bool script_done() const { return script_.empty(); }
    size_t events_left() const { return script_.size(); }

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }
    int speaker_count() const { return speaker_count_; }
    uint64_t syncs() const { return syncs_; }
    uint64_t idles() const { return idles_; }
    uint64_t virtual_ns() const { return now_; }

    // Host.
    uint64_t clock_ns() override;
    void wait_until(Machine& m, uint64_t clock_ns) override;
    uint32_t start_ticks() override { return start_ticks_; }
    void sync(Machine& m, SyncPoint why) override;
    void idle(Machine& m, SyncPoint why) override;
    int write_stream(uint16_t handle, const void* bytes, size_t count, size_t& written) override;
    [[noreturn]] void exit(Machine& m, int code) override;
    int exec(Machine& m, const char* path, const char* const* args) override;
    void speaker_on(Machine& m) override;

private:
    struct Event {
        enum class Kind : uint8_t { keys, mouse, wait } kind;
        std::vector<BiosKey> keys;
        uint16_t buttons = 0;
        int x = 0, y = 0;
        uint64_t wait_ns = 0;
    };

    void deliver_one(Machine& m, SyncPoint why);
    bool blocked(Machine& m, SyncPoint why) const;
    void check_patience();

    uint32_t start_ticks_;
    uint64_t step_ns_;
    uint64_t now_ = 0;
    std::deque<Event> script_;
    size_t delivered_ = 0;
    bool wait_started_ = false;
    uint64_t wait_until_ = 0;
    uint64_t last_progress_ns_ = 0;
    std::string out_, err_;
    int speaker_count_ = 0;
    uint64_t syncs_ = 0, idles_ = 0;
};
