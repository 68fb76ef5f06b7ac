// File handles over host descriptors.
#include "platform/model/dos_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/model/dos_paths.h"

namespace dos::files {

Handles::Handles() { fds_.fill(-1); }

Handles::~Handles() {
    for (int fd : fds_) {
        if (fd >= 0) ::close(fd);
    }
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

int Handles::close(uint16_t handle) {
    if (handle >= kHandleCount || fds_[handle] < 0) return EBADF;
    int fd = fds_[handle];
    fds_[handle] = -1;
    return ::close(fd) == 0 ? 0 : errno;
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
    }
    return 0;
}

}  // namespace dos::files
