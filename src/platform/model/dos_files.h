// Files over the host's: handles (functions 3Ch, 3Dh, 3Eh, 40h, 5Ah) over
// host descriptors, renames (56h) and deletes (41h).
// Handles 0-4 are the standard devices; the program's files take 5-19, as
// with MS-DOS's default of twenty handles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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
    // Makes a new file with a name of its own in the directory `dos_dir`
    // names (the current one when empty), and gives that name: one that no
    // entry had and no listing shows (it starts with a dot, as names this
    // host hides do).
    int create_new(const char* dos_dir, std::string& name, uint16_t& handle);
    int open(const char* dos_name, uint8_t access, uint16_t& handle);
    // A file written through its handle is committed to the disk first;
    // a failure to commit is the close's error, the handle closed all the
    // same.
    int close(uint16_t handle);
    // Writes to a file handle; `written` is less than `count` when the
    // host took only part of it.
    int write(uint16_t handle, const void* bytes, size_t count, size_t& written);

private:
    bool handle_free() const;
    int take_handle(int fd, uint16_t& handle);
    std::array<int, kHandleCount> fds_;
    std::array<bool, kHandleCount> written_{};
};

// Function 56h: `to` (as it is written) becomes the name of the file `from`
// names.  A file that stands as `to`, whatever it is (a link, a FIFO, a
// file with other names), is replaced in one step, never written through;
// a directory of that name is refused.  Returns 0 or an errno.
int rename_file(const char* dos_from, const char* dos_to);
// Function 41h: removes the file; returns 0 or an errno.
int delete_file(const char* dos_name);

// Removes every file create_new made that has been neither renamed nor
// deleted since: what the program leaves when a signal ends it in the
// middle of making a file.  Async-signal-safe.
void remove_unfinished();

}  // namespace dos::files
