// The controlling terminal: /dev/tty for the screen, the keys and the mouse
// (standard output and error may go elsewhere), its modes, its terminfo
// entry, and the one routine that puts it back on every way out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/terminal_caps.h"

// Opens /dev/tty and reads its modes and terminfo entry.  False, with what
// to tell the user in `error`, when there is no terminal to run on or the
// process has no descriptor to spare for it.
bool term_open(std::string& error);
const TerminalCaps& term_caps();

// `cleanup` runs when a signal ends the program, once the terminal is put
// back; it must be async-signal-safe.
void term_on_fatal_signal(void (*cleanup)());

// Raw mode (signals kept), the alternate screen, the application keypad,
// mouse reports, no auto-wrap, the cursor hidden.  The first call also
// installs the signal handlers and the exit hook, and asks the terminal
// what it can do beyond its terminfo entry: the progressive keyboard
// protocol, DEC private mode 2026, and the primary device attributes last,
// which every terminal answers.  The input pump reads the answers as they
// come.
void term_enter();

// The terminal answered that it speaks the progressive keyboard protocol:
// its flag 1 is pushed now and whenever the modes are taken again, and
// popped wherever they are put back, so Esc comes as a sequence of its own.
void term_use_keyboard_protocol();
// The terminal reported mode 2026: each refresh is drawn whole.
void term_use_whole_frames();
bool term_whole_frames();
// With the keyboard protocol Ctrl+C, Ctrl+\ and Ctrl+Z come as keys, not as
// the bytes the terminal turns into signals: the key `ch` raises the signal
// the terminal's modes give it, if any.  True when it did.
bool term_signal_key(uint8_t ch);

// Puts the terminal back as it was found: the keyboard protocol's flag
// popped, mouse reports and keypad off, cursor visible in the terminal's
// own style, the program's screen left blank and then the alternate
// screen, the saved modes.  The modes come back once the terminal has
// answered its device attributes asked behind all that (a second at most),
// so that a Ctrl+C then throws none of it away; every answer to the
// program's questions is read by then, nothing typed after them.  Safe to
// call twice, and from a signal handler.
void term_restore();

// write(2) of all of `n` bytes to `fd`, again after an interruption and
// once a full output queue has room.  False when `fd` takes no more.
// Async-signal-safe.
bool write_fully(int fd, const char* p, size_t n);

// Writes all of `bytes` to the terminal.  False when the terminal is gone.
bool term_write(const std::string& bytes);
// Reads what the terminal has sent, at most `most` bytes, appending to
// `into`.  False when the terminal is gone (hung up).
bool term_read(std::string& into, size_t most);

// The terminal's size; 80 x 25 when it cannot be told.
void term_size(int& rows, int& cols);

// The descriptors to wait on: the terminal, and the wake-up that signals write.
int term_fd();
int term_wake_fd();

// Whether the terminal was resized or the program resumed after a stop
// since the last call: either way all of the screen must be sent again.
// Makes no system call when neither happened.
bool term_take_redraw();
// Empties the wake-up, once a wait has found it readable.
void term_drain_wake();

// The DECSCUSR sequence for `style`, from terminfo.
std::string term_cursor_style(int style);

// Ends the process as if the terminal had hung up: the terminal host's
// answer when the terminal goes away.
[[noreturn]] void term_hang_up();
