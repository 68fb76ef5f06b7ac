// MS-DOS over the host file system: the INT 21h functions the program uses.
#include "platform/model/dos_kernel.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/model/bus.h"
#include "platform/model/dos_exec.h"
#include "platform/model/dos_files.h"
#include "platform/model/dos_paths.h"
#include "platform/model/dos_search.h"
#include "platform/model/keyboard_bios.h"
#include "platform/model/memory_map.h"

struct DosKernel::State {
    uint16_t dta_seg = memory_map::kPrefixSeg;
    uint16_t dta_off = memory_map::kDefaultDtaOff;
    dos::search::Searches searches;
    dos::files::Handles handles;
    std::vector<uint8_t> drive_selects;
    dos::paths::StartDir start;

    ~State() {
        if (start.handle >= 0) ::close(start.handle);
    }
};

namespace {

void on_file_size_limit(int) {}

}  // namespace

DosKernel::DosKernel(Bus& bus, KeyboardBios& keyboard, uint8_t drive_letters)
    : bus_(bus), keyboard_(keyboard), drive_letters_(drive_letters), s_(std::make_unique<State>()) {
    // Without a start-up directory the view shows every directory by its
    // own path.
    if (dos::paths::find_start(s_->start) == 0) {
        s_->start.handle = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    // A write past the file-size limit must fail with EFBIG and be
    // reported, not end the process.  Caught rather than ignored: a caught
    // signal goes back to its default in the program started in our place,
    // so the CAD program gets the signals as they were.
    struct sigaction action {};
    action.sa_handler = on_file_size_limit;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}

DosKernel::~DosKernel() = default;

const std::vector<uint8_t>& DosKernel::drive_selects() const { return s_->drive_selects; }

bool DosKernel::input_status() {
    bus_.sync(SyncPoint::keyboard_status);
    if (!keyboard_.waiting()) {
        bus_.idle(SyncPoint::keyboard_status);
        bus_.sync(SyncPoint::keyboard_status);
    }
    return keyboard_.waiting();
}

namespace {

void succeed(Regs& r) { r.cflag = 0; }

void fail(Regs& r, int err) {
    r.ax = static_cast<uint16_t>(err);
    r.cflag = 1;
}

void set_al(Regs& r, uint8_t al) { r.ax = reg_make(reg_hi(r.ax), al); }

// A zero-ended text of the program's memory; false when it has no end
// within `limit` bytes.
bool read_text(const Bus& bus, uint16_t seg, uint16_t off, size_t limit, std::string& text) {
    const char* p = reinterpret_cast<const char*>(bus.at(seg, off));
    size_t n = strnlen(p, limit);
    if (n == limit) return false;
    text.assign(p, n);
    return true;
}

}  // namespace

void DosKernel::int21(Regs& r) {
    std::string name;
    uint16_t handle = 0;
    int err = 0;
    switch (reg_hi(r.ax)) {
        case 0x0B:  // input status
            set_al(r, input_status() ? 0xFF : 0x00);
            return;
        case 0x0E:  // select drive: C: is the only drive with a disk and stays current
            s_->drive_selects.push_back(reg_lo(r.dx));
            set_al(r, drive_letters_);
            return;
        case 0x19:  // current drive
            set_al(r, kDriveC);
            return;
        case 0x1A:  // set transfer area
            s_->dta_seg = r.ds;
            s_->dta_off = r.dx;
            return;
        case 0x3B:  // change directory
            if (!read_text(bus_, r.ds, r.dx, DOS_PATH_BYTES, name)) return fail(r, ENAMETOOLONG);
            err = dos::paths::change_dir(s_->start, name.c_str());
            return err != 0 ? fail(r, err) : succeed(r);
        case 0x3C:  // create or cut to length 0
            if (!read_text(bus_, r.ds, r.dx, DOS_PATH_BYTES, name)) return fail(r, ENAMETOOLONG);
            err = s_->handles.create(name.c_str(), handle);
            if (err != 0) return fail(r, err);
            r.ax = handle;
            return succeed(r);
        case 0x3D:  // open
            if (!read_text(bus_, r.ds, r.dx, DOS_PATH_BYTES, name)) return fail(r, ENAMETOOLONG);
            err = s_->handles.open(name.c_str(), reg_lo(r.ax), handle);
            if (err != 0) return fail(r, err);
            r.ax = handle;
            return succeed(r);
        case 0x3E:  // close
            err = s_->handles.close(r.bx);
            return err != 0 ? fail(r, err) : succeed(r);
        case 0x40:  // write to a file or device
            return write(r);
        case 0x41:  // delete
            if (!read_text(bus_, r.ds, r.dx, DOS_PATH_BYTES, name)) return fail(r, ENAMETOOLONG);
            err = dos::files::delete_file(name.c_str());
            return err != 0 ? fail(r, err) : succeed(r);
        case 0x47: {  // current directory of a drive (DL: 0 the current one, 3 C:)
            if (reg_lo(r.dx) != 0 && reg_lo(r.dx) != kDriveC + 1) return fail(r, ENODEV);
            err = dos::paths::current_dir(s_->start, name);
            if (err != 0) return fail(r, err);
            std::memcpy(bus_.at(r.ds, r.si), name.c_str(), name.size() + 1);
            return succeed(r);
        }
        case 0x4B:  // load and run a program
            return exec(r);
        case 0x4C:  // end the program with a return code
            bus_.exit(reg_lo(r.ax));
            return;
        case 0x4E:  // find the first matching entry
            return find(r, true);
        case 0x4F:  // find the next matching entry
            return find(r, false);
        case 0x56: {  // rename: DS:DX the file, ES:DI its new name
            std::string to;
            if (!read_text(bus_, r.ds, r.dx, DOS_PATH_BYTES, name) ||
                !read_text(bus_, r.es, r.di, DOS_PATH_BYTES, to)) {
                return fail(r, ENAMETOOLONG);
            }
            err = dos::files::rename_file(name.c_str(), to.c_str());
            return err != 0 ? fail(r, err) : succeed(r);
        }
        case 0x5A:  // create a new file with a unique name
            return create_new(r);
        default:
            return fail(r, ENOSYS);
    }
}

void DosKernel::find(Regs& r, bool first) {
    uint8_t* dta = bus_.at(s_->dta_seg, s_->dta_off);
    int err = 0;
    if (first) {
        std::string pattern;
        if (!read_text(bus_, r.ds, r.dx, DOS_PATH_BYTES, pattern)) return fail(r, ENAMETOOLONG);
        err = s_->searches.first(pattern.c_str(), reg_lo(r.cx), dta);
    } else {
        err = s_->searches.next(dta);
    }
    if (err != 0) return fail(r, err);
    r.ax = 0;
    succeed(r);
}

// Function 40h: handles 1 and 2 are the host's standard output and error;
// the count written comes back in AX, short when the host took less.
void DosKernel::write(Regs& r) {
    const uint8_t* bytes = bus_.at(r.ds, r.dx);
    size_t written = 0;
    if (r.bx == DOS_STDOUT || r.bx == DOS_STDERR) {
        int err = bus_.host().write_stream(r.bx, bytes, r.cx, written);
        if (err != 0) return fail(r, err);
    } else {
        int err = s_->handles.write(r.bx, bytes, r.cx, written);
        if (err != 0) return fail(r, err);
    }
    r.ax = static_cast<uint16_t>(written);
    succeed(r);
}

// Function 5Ah: DS:DX a directory (empty, or ending in "\") with room for
// 13 bytes more, where the new file's name is added.  The attribute in CX
// makes no difference here: the name itself hides the file from listings.
void DosKernel::create_new(Regs& r) {
    std::string path;
    if (!read_text(bus_, r.ds, r.dx, DOS_PATH_BYTES, path)) return fail(r, ENAMETOOLONG);
    std::string name;
    uint16_t handle = 0;
    int err = s_->handles.create_new(path.c_str(), name, handle);
    if (err != 0) return fail(r, err);
    path += name;
    std::memcpy(bus_.at(r.ds, r.dx), path.c_str(), path.size() + 1);
    r.ax = handle;
    succeed(r);
}

// Function 4Bh, AL = 0: DS:DX the program's name, ES:BX the parameter block
// (environment segment, which must be 0: the program's own environment
// passes on unchanged; then the far address of the command tail).
void DosKernel::exec(Regs& r) {
    if (reg_lo(r.ax) != 0) return fail(r, EINVAL);
    std::string program;
    if (!read_text(bus_, r.ds, r.dx, DOS_PATH_BYTES, program)) return fail(r, ENAMETOOLONG);
    const uint8_t* block = bus_.at(r.es, r.bx);
    uint16_t env = static_cast<uint16_t>(block[0] | block[1] << 8);
    if (env != 0) return fail(r, EINVAL);
    uint16_t tail_off = static_cast<uint16_t>(block[2] | block[3] << 8);
    uint16_t tail_seg = static_cast<uint16_t>(block[4] | block[5] << 8);

    std::string path;
    int err = dos::exec::find_program(program.c_str(), path);
    if (err != 0) return fail(r, err);
    std::vector<std::string> args = dos::exec::arguments(program.c_str(), bus_.at(tail_seg, tail_off));
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    err = bus_.exec(path.c_str(), argv.data());
    fail(r, err != 0 ? err : ENOEXEC);
}
