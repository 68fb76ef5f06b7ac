/*
 * Plays a queued script of key, mouse and wait events into a machine model on a virtual clock. The
 * builder calls append to the queue; sync then hands over at most one key event or mouse report,
 * and idle moves the clock on when none can be delivered. Both work on the same front wait,
 * whichever meets it first. A stalled script, an exit or a launch leaves as a thrown object.
 */
#include "platform/scripted/scripted_host.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/model/keyboard_bios.h"
#include "platform/model/mouse_driver.h"

ScriptedHost& ScriptedHost::key(BiosKey k) { return keys_at_once({k}); }

ScriptedHost& ScriptedHost::keys(std::initializer_list<BiosKey> ks) {
    for (const BiosKey& k : ks) key(k);
    return *this;
}

ScriptedHost& ScriptedHost::type(std::string_view text) {
    for (char c : text) key(keys::of(c));
    return *this;
}

// One event for the whole list, so the keys enter the buffer together; keys() and type() queue one
// event per key, and each waits until the buffer is empty.
ScriptedHost& ScriptedHost::keys_at_once(std::initializer_list<BiosKey> ks) {
    Event e{Event::Kind::keys, std::vector<BiosKey>(ks)};
    script_.push_back(std::move(e));
    return *this;
}

ScriptedHost& ScriptedHost::mouse(uint16_t buttons, int x, int y) {
    Event e{Event::Kind::mouse, {}};
    e.buttons = buttons;
    e.x = x;
    e.y = y;
    script_.push_back(std::move(e));
    return *this;
}

// Cells count from 1 and are 8 units wide and high: row 3, column 5 gives x 32, y 16.
ScriptedHost& ScriptedHost::mouse_at_cell(uint16_t buttons, int row, int col) {
    return mouse(buttons, 8 * (col - 1), 8 * (row - 1));
}

ScriptedHost& ScriptedHost::wait_ms(uint32_t ms) {
    Event e{Event::Kind::wait, {}};
    e.wait_ns = uint64_t{ms} * 1'000'000;
    script_.push_back(std::move(e));
    return *this;
}

uint64_t ScriptedHost::clock_ns() {
    const uint64_t t = now_;
    now_ += step_ns_;
    return t;
}

// Virtual time: the clock simply moves on to where the machine is.
void ScriptedHost::wait_until(Machine&, uint64_t clock_ns) { now_ = std::max(now_, clock_ns); }

void ScriptedHost::sync(Machine& m, SyncPoint why) {
    ++syncs_;
    deliver_one(m, why);
    // The hook runs after the delivery, so it sees the machine with the new event in it.
    if (on_sync) on_sync(m, why);
}

void ScriptedHost::idle(Machine& m, SyncPoint why) {
    ++idles_;
    // An event that can be delivered now holds the clock still until a sync takes it.
    if (!script_.empty() && script_.front().kind != Event::Kind::wait && !blocked(m, why)) return;
    uint64_t until = now_ + kIdleNs;
    if (!script_.empty() && script_.front().kind == Event::Kind::wait) {
        if (!wait_started_) {
            wait_started_ = true;
            wait_until_ = now_ + script_.front().wait_ns;
        }
        // Cuts the step short so that the clock stops right at the end of the wait.
        if (wait_until_ < until) until = wait_until_;
    }
    // Clock readings may have carried now_ past the wait's end already; time must not run back.
    now_ = until > now_ ? until : now_;
    check_patience();
}

// Ends the waits that are over, then hands over the next key event or
// mouse report when it may come.
void ScriptedHost::deliver_one(Machine& m, SyncPoint why) {
    while (!script_.empty() && script_.front().kind == Event::Kind::wait) {
        if (!wait_started_) {
            wait_started_ = true;
            wait_until_ = now_ + script_.front().wait_ns;
        }
        if (now_ < wait_until_) return;
        wait_started_ = false;
        script_.pop_front();
        ++delivered_;
        last_progress_ns_ = now_;
    }
    // blocked() reads the front event, so the test for an empty script has to come first.
    if (script_.empty() || blocked(m, why)) return;
    const Event& e = script_.front();
    if (e.kind == Event::Kind::keys) {
        // Keys beyond the buffer's 15 are lost, as the BIOS loses them.
        for (const BiosKey& k : e.keys) m.keyboard().push(k);
    } else {
        m.mouse().report(e.buttons, e.x, e.y);
    }
    // `e` refers into the queue, so the event is removed only after its last use.
    script_.pop_front();
    ++delivered_;
    last_progress_ns_ = now_;
}

bool ScriptedHost::blocked(Machine& m, SyncPoint why) const {
    if (m.keyboard().waiting()) return true;
    const bool mouse_next = script_.front().kind == Event::Kind::mouse;
    // With a mouse present, a report is held until the program asks for the mouse state.
    return mouse_next && m.mouse_present() && why != SyncPoint::mouse_state;
}

void ScriptedHost::check_patience() {
    // A scripted wait counts as progress, however long it is.
    if (!script_.empty() && script_.front().kind == Event::Kind::wait) {
        last_progress_ns_ = now_;
        return;
    }
    if (now_ - last_progress_ns_ < kPatienceNs) return;
    if (script_.empty()) {
        throw ScriptExhausted("the script is used up (" + std::to_string(delivered_) +
                              " events delivered) and the program still polls for input");
    }
    const char* what = script_.front().kind == Event::Kind::keys ? "a key" : "a mouse report";
    throw ScriptExhausted("script event " + std::to_string(delivered_ + 1) + " (" + what +
                          ") waited 30 s: a key is still in the buffer, or the program does not read the mouse");
}

int ScriptedHost::write_stream(uint16_t handle, const void* bytes, size_t count, size_t& written) {
    std::string* sink = handle == 1 ? &out_ : handle == 2 ? &err_ : nullptr;
    if (sink == nullptr) return EBADF;
    sink->append(static_cast<const char*>(bytes), count);
    written = count;
    return 0;
}

void ScriptedHost::exit(Machine&, int code) { throw ProgramExit(code); }

// Starts nothing: a path that can't be executed gives its errno back to the caller, any other ends
// the run by throwing the launch details.
int ScriptedHost::exec(Machine&, const char* path, const char* const* args) {
    if (::access(path, X_OK) != 0) return errno;
    ProgramLaunch launch;
    launch.path = path;
    for (const char* const* a = args; a != nullptr && *a != nullptr; ++a) launch.args.emplace_back(*a);
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != nullptr) launch.cwd = cwd;
    throw launch;
}

void ScriptedHost::speaker_on(Machine&) { ++speaker_count_; }
