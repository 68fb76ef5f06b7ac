// The real program in a pseudo-terminal, as a user's shell would run it: a
// session of its own with the program as the foreground job, its output
// read by a real terminal emulator, keys and mouse reports sent as a
// terminal sends them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/vterm_screen.h"

// How the terminal answers one of the program's questions: when `query`
// appears in what the program writes, `reply` goes back, each piece in a
// write of its own once the program has read the one before.
struct TerminalAnswer {
    std::string query;
    std::vector<std::string> reply;
};

struct SessionOptions {
    int rows = 25;
    int cols = 80;
    TerminalModel terminal;         // what kind of terminal reads the program's output
    std::string program;            // the binary, or a name looked for along PATH; the build's marlgate when empty
    std::string name = "marlgate";  // its argv[0]
    std::vector<std::string> args;  // its arguments, after its name
    std::filesystem::path cwd;      // where it starts; the test's own when empty
    // Environment changes: a value sets, an empty value removes.
    std::map<std::string, std::string> env = {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}};
    std::filesystem::path stdout_file;  // standard output to a file instead of the terminal
    std::filesystem::path stderr_file;  // standard error to a file instead of the terminal
    // Run in the program's process just before it starts, after the
    // redirections and before the change to `cwd` (limits, another user,
    // a mount namespace).  A false return stops the start: the program's
    // process ends with exit code 126.
    std::function<bool()> prepare;
    std::string user_screen = "user@host:~$ ";  // what the terminal shows before the program starts
    // Keys typed while the shell still starts the program, taken in by the
    // terminal in its modes of then before the program runs; they end with
    // Enter, which completes the line the terminal holds.
    std::string typed_ahead;
    // The program itself leads the session, with no shell above it (`exec
    // marlgate`, a tmux pane's or an xterm's command): its process group is
    // orphaned, and the kernel throws away a stop from the terminal.
    bool leads_session = false;
    // The emulator's own answers (its device attributes, its mode reports)
    // go back to the program; off for a terminal that answers as `answers`
    // alone say.
    bool own_answers = true;
    std::vector<TerminalAnswer> answers;
    // The terminal's output held from the start, as hold_output(true) holds it.
    bool output_held = false;
};

class PtySession {
public:
    explicit PtySession(const SessionOptions& options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    VtermScreen& screen() { return screen_; }
    pid_t program_pid() const { return program_pid_; }
    // The terminal's side the program does not hold, for a caller that
    // writes and reads it itself (through pump, so the screen follows).
    int master() const { return master_; }
    // When the program's process was started.
    std::chrono::steady_clock::time_point started() const { return started_; }
    bool exited() const { return exited_; }

    // The terminal's modes as `stty -g` prints them, read on the terminal
    // itself: now, and as they were before the program started.
    std::string stty_modes() const;
    const std::string& initial_modes() const { return initial_modes_; }
    // Sets the terminal's modes from what stty_modes gave, as a shell puts
    // its own back when a job stops.
    void set_modes(const std::string& modes) const;

    void send(std::string_view bytes);
    // A mouse button pressed and let go on 1-based cell (row, col), as SGR reports.
    void click(int row, int col, int button = 0);
    void resize(int rows, int cols);
    void signal(int sig) const;
    // Holds the terminal's output, as Ctrl+S would: the program's writes to
    // the terminal wait until it is let go.
    void hold_output(bool held) const;
    // True once the program is inside its handler for `sig` (the kernel
    // blocks a signal while its handler runs); false if it ends first or at
    // the deadline.
    bool wait_handling(int sig, std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // True once `sig` waits to be taken by the program; false if it ends
    // first or at the deadline.
    bool wait_pending(int sig, std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // True once the program sleeps with `sig` held off, waiting for
    // something with the signals held; false if it ends first or at the
    // deadline.  Nothing of its output is read meanwhile, as from a
    // terminal that has fallen behind.
    bool wait_asleep_holding(int sig, std::chrono::milliseconds deadline = std::chrono::seconds(30));

    // Reads the program's output until `settled` holds for the screen and
    // nothing more is coming for a moment (a refresh may arrive in pieces),
    // or the deadline passes (a generous one: this is no timing check).
    bool wait_for(const std::function<bool(const VtermScreen&)>& settled,
                  std::chrono::milliseconds deadline = std::chrono::seconds(30));
    bool wait_for_text(int row, int col, const std::string& text,
                       std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // Waits for the program's end; its wait status, or -1 at the deadline.
    int wait_exit(std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // True once the program is stopped (job control); false if it ends
    // first or at the deadline.
    bool wait_stopped(std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // Reads for a little while, so that whatever a step caused has arrived.
    void drain(std::chrono::milliseconds span = std::chrono::milliseconds(200));

    // Reads what the terminal has within `timeout_ms`, once: the count of
    // bytes read, 0 when none came.
    size_t pump(int timeout_ms);

    // Everything the program wrote to the terminal so far.
    const std::string& output() const { return output_; }
    // What the terminal holds for whoever reads it next, the shell once the
    // program has ended: the bytes the terminal has sent and no one has
    // read, whole lines or not.  Read, so gone afterwards.
    std::string unread_input() const;
    // When the byte before `offset` of the output arrived, in ms since the
    // start; -1 when it has not.
    double arrival_ms(size_t offset) const;

private:
    struct Piece {
        size_t end;  // the output's size once it had come
        std::chrono::steady_clock::time_point at;
    };
    void type_ahead(const std::string& keys);
    void answer_queries();
    bool wait_signal(int sig, bool (*wanted)(bool blocked, bool pending), std::chrono::milliseconds deadline);

    VtermScreen screen_;
    int master_ = -1;
    int slave_ = -1;
    pid_t shell_pid_ = -1;    // the session leader, standing in for the user's shell
    pid_t program_pid_ = -1;  // the foreground job
    int status_ = -1;
    bool exited_ = false;
    std::string output_;
    std::vector<Piece> pieces_;
    std::chrono::steady_clock::time_point started_;
    std::string initial_modes_;
    bool own_answers_ = true;
    std::vector<TerminalAnswer> answers_;
    std::vector<size_t> answered_to_;    // where in the output each answer's query is looked for next
    std::vector<std::string> replying_;  // pieces of replies still to write, in order
};

// The program to run; set by the build.
std::string marlgate_binary();
