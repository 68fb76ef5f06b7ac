#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How long the terminal must stay quiet for a screen to count as settled.
constexpr int kQuietMs = 50;

// Reads until end of file; an error other than EINTR also ends it, and what was read so far is
// returned.
std::string read_all(int fd) {
    std::string s;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            s.append(buf, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return s;
        }
    }
}

// A file of /proc/PID as it reads now; empty once the process is gone
// (which may happen in the middle of the read).
std::string proc_file(pid_t pid, const char* name) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string s = read_all(fd);
    ::close(fd);
    return s;
}

// A write may take only part of the bytes, so the rest is offered again until none is left.
void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error(std::string("write to the terminal: ") + std::strerror(errno));
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

// fork(2), again while the system has no process or memory to spare for a
// moment (a loaded machine: EAGAIN, ENOMEM), for a few seconds at most;
// else -1 with errno.
pid_t fork_when_it_can() {
    for (int tries = 0;; ++tries) {
        const pid_t pid = fork();
        if (pid >= 0 || (errno != EAGAIN && errno != ENOMEM) || tries == 500) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The program in this process, on the terminal `slave`, as `options` say.
[[noreturn]] void exec_program(int slave, const SessionOptions& options) {
    auto stream_to = [slave](const std::filesystem::path& file) {
        if (file.empty()) return slave;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(126);
        return fd;
    };
    const int out = stream_to(options.stdout_file);
    const int err = stream_to(options.stderr_file);
    // dup2 gives descriptors 0 to 2 without the close-on-exec flag, so they survive the exec. The
    // originals are closed after that, the slave just once even when all three streams use it.
    dup2(slave, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (out != slave) close(out);
    if (err != slave) close(err);
    close(slave);
    // Runs with the program's streams already in place, but before the directory and the
    // environment change.
    if (options.prepare && !options.prepare()) _exit(126);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : options.env) {
        if (value.empty()) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    const std::string program = options.program.empty() ? marlgate_binary() : options.program;
    std::vector<char*> argv{const_cast<char*>(options.name.c_str())};
    for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(program.c_str(), argv.data());
    _exit(127);
}

// The job's life as the session leader sees it, like a shell: it puts the
// program in a process group of its own in the foreground, waits while it
// is stopped and continued, and ends as the program ended.  Or the program
// leads the session itself.
[[noreturn]] void run_shell(int slave, const SessionOptions& options, int report) {
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    if (options.leads_session) {
        const pid_t self = getpid();
        [[maybe_unused]] ssize_t w = ::write(report, &self, sizeof self);
        close(report);
        exec_program(slave, options);
    }
    // A job that cannot be made is said as the errno, negated, where the
    // program's process is reported.
    auto cannot_start = [report] {
        const pid_t failed = -errno;
        [[maybe_unused]] ssize_t w = ::write(report, &failed, sizeof failed);
        _exit(126);
    };
    int go[2];
    if (pipe(go) != 0) cannot_start();
    const pid_t job = fork_when_it_can();
    if (job < 0) cannot_start();
    if (job == 0) {
        close(report);
        close(go[1]);
        char b;
        if (::read(go[0], &b, 1) != 1) _exit(126);
        close(go[0]);
        exec_program(slave, options);
    }
    setpgid(job, job);
    tcsetpgrp(slave, job);
    close(go[0]);
    [[maybe_unused]] ssize_t w = ::write(go[1], "g", 1);
    close(go[1]);
    w = ::write(report, &job, sizeof job);
    close(report);
    int status = 0;
    while (waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        ::signal(sig, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, sig);
        sigprocmask(SIG_UNBLOCK, &one, nullptr);
        kill(getpid(), sig);
        _exit(128 + sig);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

}  // namespace

std::string marlgate_binary() {
    const char* env = std::getenv("MARLGATE_BINARY");
    if (env != nullptr && *env != '\0') return env;
    return MARLGATE_BINARY;
}

PtySession::PtySession(const SessionOptions& options)
    : screen_(options.rows, options.cols, options.terminal),
      own_answers_(options.own_answers),
      answers_(options.answers),
      answered_to_(options.answers.size(), 0) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(options.rows);
    ws.ws_col = static_cast<unsigned short>(options.cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    screen_.feed(options.user_screen);
    initial_modes_ = stty_modes();
    if (options.output_held) hold_output(true);
    if (!options.typed_ahead.empty()) type_ahead(options.typed_ahead);
    int report[2];
    if (pipe(report) != 0) throw std::runtime_error("pipe failed");
    started_ = Clock::now();
    shell_pid_ = fork_when_it_can();
    if (shell_pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (shell_pid_ == 0) {
        close(master_);
        close(report[0]);
        run_shell(slave_, options, report[1]);
    }
    close(report[1]);
    if (::read(report[0], &program_pid_, sizeof program_pid_) != sizeof program_pid_) program_pid_ = 0;
    close(report[0]);
    // With no process of its own the program never ran: said so, never taken
    // for a program that ended at once (and never a pid to signal).
    if (program_pid_ <= 0) {
        const std::string why = program_pid_ < 0 ? std::strerror(-program_pid_) : "its shell ended first";
        waitpid(shell_pid_, nullptr, 0);
        close(master_);
        close(slave_);
        throw std::runtime_error("the program's process could not be made: " + why);
    }
}

PtySession::~PtySession() {
    if (!exited_) {
        // The check matters because program_pid_ can be -1, and kill(-1) reaches every process the
        // user may signal. The program is the shell's child, so only the shell is waited for here.
        if (program_pid_ > 0) kill(program_pid_, SIGKILL);
        kill(shell_pid_, SIGKILL);
        waitpid(shell_pid_, nullptr, 0);
    }
    close(master_);
    close(slave_);
}

std::string PtySession::stty_modes() const {
    int out[2];
    if (pipe(out) != 0) return "";
    const pid_t pid = fork_when_it_can();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return "";
    }
    if (pid == 0) {
        dup2(slave_, 0);
        dup2(out[1], 1);
        close(out[0]);
        execlp("stty", "stty", "-g", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string modes = read_all(out[0]);
    close(out[0]);
    waitpid(pid, nullptr, 0);
    while (!modes.empty() && modes.back() == '\n') modes.pop_back();
    return modes;
}

void PtySession::set_modes(const std::string& modes) const {
    const pid_t pid = fork_when_it_can();
    if (pid < 0) return;
    if (pid == 0) {
        dup2(slave_, 0);
        execlp("stty", "stty", modes.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    waitpid(pid, nullptr, 0);
}

void PtySession::send(std::string_view bytes) { write_all(master_, bytes); }

// The terminal takes in what is written to it a moment later: the keys
// count as typed ahead once its lines hold all of them.
void PtySession::type_ahead(const std::string& keys) {
    send(keys);
    const auto until = Clock::now() + std::chrono::seconds(30);
    int held = 0;
    // FIONREAD on the slave side tells how many bytes a read there could get. After 30 seconds the
    // wait ends without an error.
    while ((ioctl(slave_, FIONREAD, &held) != 0 || static_cast<size_t>(held) < keys.size()) && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Sends a press and a release as SGR mouse reports, with the column before the row: button 0 at
// row 5, column 10 is "0;10;5", ended by 'M' and then 'm'.
void PtySession::click(int row, int col, int button) {
    const std::string at = std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row);
    send("\x1b[<" + at + "M");
    send("\x1b[<" + at + "m");
}

void PtySession::resize(int rows, int cols) {
    // The emulator changes size first, so the redraw that SIGWINCH brings about is fed to a screen
    // of the new size.
    screen_.resize(rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &ws);  // the terminal's foreground job gets SIGWINCH
}

void PtySession::signal(int sig) const { kill(program_pid_, sig); }

void PtySession::hold_output(bool held) const { tcflow(slave_, held ? TCOOFF : TCOON); }

// Waits until the program's signal masks (its /proc status) show `sig`
// as `wanted` has it; false if the program ends first.
bool PtySession::wait_signal(int sig, bool (*wanted)(bool blocked, bool pending), std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    // Signal 1 is the lowest bit of the masks, so SIGWINCH (28) is bit 27, 0x8000000.
    const unsigned long long bit = 1ull << (sig - 1);
    while (Clock::now() < until && !exited_) {
        std::istringstream in(proc_file(program_pid_, "status"));
        unsigned long long blocked = 0, pending = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) return false;
            if (line.rfind("SigBlk:", 0) == 0) blocked = std::stoull(line.substr(7), nullptr, 16);
            // SigPnd holds signals pending for the thread, ShdPnd those for the whole process;
            // either one counts.
            if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0) {
                pending |= std::stoull(line.substr(7), nullptr, 16);
            }
        }
        if (wanted((blocked & bit) != 0, (pending & bit) != 0)) return true;
        // Keeps reading the output, so the program does not get stuck on a full terminal while it
        // is being watched, and updates exited_.
        pump(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool PtySession::wait_handling(int sig, std::chrono::milliseconds deadline) {
    // Blocked and not waiting: taken, so its handler runs.
    return wait_signal(
        sig, [](bool blocked, bool pending) { return blocked && !pending; }, deadline);
}

bool PtySession::wait_pending(int sig, std::chrono::milliseconds deadline) {
    return wait_signal(
        sig, [](bool, bool pending) { return pending; }, deadline);
}

bool PtySession::wait_asleep_holding(int sig, std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    const unsigned long long bit = 1ull << (sig - 1);
    while (Clock::now() < until) {
        const std::string status = proc_file(program_pid_, "status");
        if (status.empty() || status.find("State:\tZ") != std::string::npos) return false;
        const size_t blk = status.find("SigBlk:");
        const bool held = blk != std::string::npos && (std::stoull(status.substr(blk + 7), nullptr, 16) & bit) != 0;
        if (held && status.find("State:\tS") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::string PtySession::unread_input() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    termios raw = modes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(slave_, TCSANOW, &raw);
    std::string unread = read_all(slave_);
    tcsetattr(slave_, TCSANOW, &modes);
    return unread;
}

size_t PtySession::pump(int timeout_ms) {
    pollfd pfd{master_, POLLIN, 0};
    size_t got = 0;
    if (::poll(&pfd, 1, timeout_ms) > 0 && (pfd.revents & POLLIN)) {
        char buf[65536];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            output_.append(buf, static_cast<size_t>(n));
            pieces_.push_back({output_.size(), Clock::now()});
            screen_.feed(std::string_view(buf, static_cast<size_t>(n)));
            const std::string answer = screen_.take_output();
            if (!answer.empty() && own_answers_) write_all(master_, answer);
            got = static_cast<size_t>(n);
        }
    }
    answer_queries();
    if (!exited_) {
        int status = 0;
        if (waitpid(shell_pid_, &status, WNOHANG) == shell_pid_) {
            exited_ = true;
            status_ = status;
        }
    }
    return got;
}

// The next piece of a reply goes once the program has read all before it,
// so that each comes to the program in a read of its own.
void PtySession::answer_queries() {
    for (size_t i = 0; i < answers_.size(); ++i) {
        const size_t at = output_.find(answers_[i].query, answered_to_[i]);
        if (at == std::string::npos) continue;
        answered_to_[i] = at + answers_[i].query.size();
        replying_.insert(replying_.end(), answers_[i].reply.begin(), answers_[i].reply.end());
    }
    int unread = 0;
    if (!replying_.empty() && ioctl(slave_, FIONREAD, &unread) == 0 && unread == 0) {
        write_all(master_, replying_.front());
        replying_.erase(replying_.begin());
    }
}

bool PtySession::wait_for(const std::function<bool(const VtermScreen&)>& settled, std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    for (;;) {
        if (settled(screen_)) {
            // Settled only if the bytes have stopped: the rest of a refresh may still be under way.
            if (!pump(kQuietMs)) return true;
            continue;
        }
        if (Clock::now() >= until) return false;
        // Once the program has gone, only what is still buffered can come.
        if (!pump(20) && exited_) {
            // Takes in the remaining output before the condition is tried for the last time.
            while (pump(0)) {
            }
            return settled(screen_);
        }
    }
}

bool PtySession::wait_for_text(int row, int col, const std::string& text, std::chrono::milliseconds deadline) {
    // The length is counted in glyphs, not bytes: three frame characters are nine bytes of UTF-8
    // but three cells.
    const int len = static_cast<int>(VtermScreen::glyph_count(text));
    return wait_for([&](const VtermScreen& s) { return s.text(row, col, len) == text; }, deadline);
}

// Returns the raw waitpid status, not the exit code: a program that ends with 2 gives 512, to be
// taken apart with WEXITSTATUS. If the deadline passes first, the result is -1.
int PtySession::wait_exit(std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    while (!exited_ && Clock::now() < until) pump(20);
    while (pump(0)) {
    }
    return exited_ ? status_ : -1;
}

bool PtySession::wait_stopped(std::chrono::milliseconds deadline) {
    const auto until = Clock::now() + deadline;
    while (Clock::now() < until && !exited_) {
        const std::string stat = proc_file(program_pid_, "stat");
        // The state letter comes two characters after the name's closing parenthesis. The search
        // runs from the end because the name may itself contain parentheses or spaces.
        const size_t paren = stat.rfind(')');
        if (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'T') return true;
        pump(20);
    }
    return false;
}

// The offset counts the bytes up to and including the one asked about: with reads ending at 100
// and 250, offset 100 gives the first read's time and 101 the second's. An offset beyond the
// output gives -1.
double PtySession::arrival_ms(size_t offset) const {
    for (const Piece& p : pieces_) {
        if (p.end >= offset) return std::chrono::duration<double, std::milli>(p.at - started_).count();
    }
    return -1;
}

// Pumps for the whole span, even when the program ends or falls silent earlier.
void PtySession::drain(std::chrono::milliseconds span) {
    const auto until = Clock::now() + span;
    while (Clock::now() < until) pump(10);
}
