// File handles over host descriptors.
#include "platform/model/dos_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "platform/model/dos_paths.h"

namespace dos::files {

namespace {

// The files create_new made and nothing has renamed or deleted yet, for
// a signal handler to remove: by name when the working directory is still
// theirs (its path may lead through a directory the user cannot pass),
// else by the full path.  A slot is filled before it is marked live and
// marked dead before it is given up: a handler may run at any moment.
struct Unfinished {
    const Handles* maker = nullptr;
    char name[16] = {};
    char path[PATH_MAX] = {};  // empty when it had none that fits
    dev_t dir_dev = 0, dev = 0;
    ino_t dir_ino = 0, ino = 0;
    volatile sig_atomic_t live = 0;
};

Unfinished g_unfinished[kHandleCount];

// A free slot, else the notes give way in turn: a program that leaves more
// files unfinished than there are slots has forgotten them itself.
Unfinished& free_unfinished() {
    static size_t next = 0;
    for (Unfinished& u : g_unfinished) {
        if (u.maker == nullptr) return u;
    }
    Unfinished& u = g_unfinished[next];
    next = (next + 1) % kHandleCount;
    u.live = 0;
    return u;
}

void forget(Unfinished& u) {
    u.live = 0;
    u.maker = nullptr;
}

// A file renamed or deleted is no longer one to remove.
void forget_unfinished(const struct stat& gone) {
    for (Unfinished& u : g_unfinished) {
        if (u.maker != nullptr && u.dev == gone.st_dev && u.ino == gone.st_ino) forget(u);
    }
}

// Notes the file `name` just made in the host directory `dir` ("." or a
// path) as open `fd`.
void note_unfinished(Unfinished& u, const Handles* maker, const std::string& dir, const std::string& name, int fd) {
    struct stat file, in;
    if (fstat(fd, &file) != 0 || stat(dir.c_str(), &in) != 0) return;
    std::string full;
    char cwd[PATH_MAX];
    if (dir[0] == '/') {
        full = dir + "/" + name;
    } else if (getcwd(cwd, sizeof cwd) != nullptr) {
        full = std::string(cwd) + "/" + dir + "/" + name;
    }
    if (full.size() >= sizeof u.path) full.clear();
    u.maker = maker;
    std::memcpy(u.name, name.c_str(), name.size() + 1);
    std::memcpy(u.path, full.c_str(), full.size() + 1);
    u.dir_dev = in.st_dev;
    u.dir_ino = in.st_ino;
    u.dev = file.st_dev;
    u.ino = file.st_ino;
    u.live = 1;
}

// Holds back, for its lifetime, every signal that can come from outside;
// those the program's own faults raise stay free, since a fault with its
// signal held ends the program at once, without its handler.
class SignalsHeldBack {
public:
    SignalsHeldBack() {
        sigset_t outside;
        sigfillset(&outside);
        for (int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS}) sigdelset(&outside, fault);
        sigprocmask(SIG_BLOCK, &outside, &old_);
    }
    ~SignalsHeldBack() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeldBack(const SignalsHeldBack&) = delete;
    SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

private:
    sigset_t old_;
};

}  // namespace

Handles::Handles() { fds_.fill(-1); }

Handles::~Handles() {
    for (int fd : fds_) {
        if (fd >= 0) ::close(fd);
    }
    for (Unfinished& u : g_unfinished) {
        if (u.maker == this) forget(u);
    }
}

bool Handles::handle_free() const {
    for (uint16_t h = kFirstFileHandle; h < kHandleCount; ++h) {
        if (fds_[h] < 0) return true;
    }
    return false;
}

int Handles::take_handle(int fd, uint16_t& handle) {
    for (uint16_t h = kFirstFileHandle; h < kHandleCount; ++h) {
        if (fds_[h] < 0) {
            fds_[h] = fd;
            handle = h;
            return 0;
        }
    }
    ::close(fd);
    return EMFILE;
}

int Handles::create(const char* dos_name, uint16_t& handle) {
    std::string path;
    int err = dos::paths::to_host(dos_name, dos::paths::Last::exact, path);
    if (err != 0) return err;
    constexpr int kFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags | O_TRUNC, 0666);
    if (fd < 0 && errno == ELOOP) {
        // A symbolic link stands in the file's place: make a file of our
        // own there.  O_EXCL fails if another link appears in between.
        if (unlink(path.c_str()) != 0) return errno;
        fd = ::open(path.c_str(), kFlags | O_EXCL, 0666);
    }
    if (fd < 0) return errno;
    return take_handle(fd, handle);
}

int Handles::create_new(const char* dos_dir, std::string& name, uint16_t& handle) {
    std::string dir = ".";
    if (*dos_dir != '\0') {
        int err = dos::paths::to_host(dos_dir, dos::paths::Last::folded, dir);
        if (err != 0) return err;
    }
    // Checked first: a file made without a handle to give would be left behind.
    if (!handle_free()) return EMFILE;
    static constexpr char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static std::mt19937 pick{std::random_device{}()};
    std::uniform_int_distribution<size_t> any(0, sizeof kChars - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ".$$$";
        while (name.size() < 10) name += kChars[any(pick)];
        const std::string path = dir + "/" + name;
        // A signal that ended the program between the file's making and its
        // note would leave it behind: it waits until the file is noted.
        const SignalsHeldBack held;
        // O_EXCL: never a file that stood there before, nor a link's target.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            note_unfinished(free_unfinished(), this, dir, name, fd);
            return take_handle(fd, handle);
        }
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int Handles::open(const char* dos_name, uint8_t access, uint16_t& handle) {
    static constexpr int kModes[] = {O_RDONLY, O_WRONLY, O_RDWR};
    if ((access & 7) > 2) return EINVAL;
    std::string path;
    int err = dos::paths::to_host(dos_name, dos::paths::Last::folded, path);
    if (err != 0) return err;
    int fd = ::open(path.c_str(), kModes[access & 7] | O_CLOEXEC);
    if (fd < 0) return errno;
    return take_handle(fd, handle);
}

// MS-DOS writes a file's buffers out when it is closed, so a file closed
// without an error is on the disk: a rename that follows never puts a file
// in place that a crash could leave empty.  EINVAL says the file has
// nothing to commit (a device, a FIFO, a file system that does not sync):
// no failure of the close.
int Handles::close(uint16_t handle) {
    if (handle >= kHandleCount || fds_[handle] < 0) return EBADF;
    int fd = fds_[handle];
    fds_[handle] = -1;
    int err = 0;
    if (written_[handle] && fsync(fd) != 0 && errno != EINVAL) err = errno;
    written_[handle] = false;
    if (::close(fd) != 0 && err == 0) err = errno;
    return err;
}

int Handles::write(uint16_t handle, const void* bytes, size_t count, size_t& written) {
    written = 0;
    if (handle >= kHandleCount || fds_[handle] < 0) return EBADF;
    const char* p = static_cast<const char*>(bytes);
    while (written < count) {
        ssize_t n = ::write(fds_[handle], p + written, count - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Part written then a failure: MS-DOS reports the short count.
            if (written > 0) return 0;
            return n < 0 ? errno : ENOSPC;
        }
        written += static_cast<size_t>(n);
        written_[handle] = true;
    }
    return 0;
}

int rename_file(const char* dos_from, const char* dos_to) {
    std::string from, to;
    int err = dos::paths::to_host(dos_from, dos::paths::Last::folded, from);
    if (err == 0) err = dos::paths::to_host(dos_to, dos::paths::Last::exact, to);
    if (err != 0) return err;
    struct stat st;
    const bool known = lstat(from.c_str(), &st) == 0;
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    if (known) forget_unfinished(st);
    return 0;
}

int delete_file(const char* dos_name) {
    std::string path;
    int err = dos::paths::to_host(dos_name, dos::paths::Last::folded, path);
    if (err != 0) return err;
    struct stat st;
    const bool known = lstat(path.c_str(), &st) == 0;
    if (::unlink(path.c_str()) != 0) return errno;
    if (known) forget_unfinished(st);
    return 0;
}

void remove_unfinished() {
    struct stat here;
    const bool known = stat(".", &here) == 0;
    for (const Unfinished& u : g_unfinished) {
        if (!u.live) continue;
        if (known && here.st_dev == u.dir_dev && here.st_ino == u.dir_ino) {
            unlink(u.name);
        } else if (u.path[0] != '\0') {
            unlink(u.path);
        }
    }
}

}  // namespace dos::files
