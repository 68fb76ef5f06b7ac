// File handles (functions 3Ch, 3Dh, 3Eh, 40h) over host descriptors.
// Handles 0-4 are the standard devices; the program's files take 5-19, as
// with MS-DOS's default of twenty handles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace dos::files {

constexpr uint16_t kFirstFileHandle = 5;
constexpr uint16_t kHandleCount = 20;

class Handles {
public:
    Handles();
    ~Handles();
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;

    // Each returns 0 or an errno.  `create` makes the file or cuts it to
    // length 0; a link in its place is replaced, never followed.
    int create(const char* dos_name, uint16_t& handle);
    int open(const char* dos_name, uint8_t access, uint16_t& handle);
    int close(uint16_t handle);
    // Writes to a file handle; `written` is less than `count` when the
    // host took only part of it.
    int write(uint16_t handle, const void* bytes, size_t count, size_t& written);

private:
    int take_handle(int fd, uint16_t& handle);
    std::array<int, kHandleCount> fds_;
};

}  // namespace dos::files
