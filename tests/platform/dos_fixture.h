// A machine on the scripted host in a fresh temporary directory, with the
// INT 21h calls the MS-DOS tests make, and a way to run a case as a user
// without privileges.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/model/dos_kernel.h"
#include "platform/model/dos_search.h"
#include "platform/model/machine.h"
#include "platform/pc.h"
#include "platform/scripted/scripted_host.h"
#include "support/temp_dir.h"

// Where the tests put the texts they pass to MS-DOS: below the heap, clear
// of what MS-DOS keeps for itself and the run-time.
constexpr uint16_t kTestSeg = 0x0900;
// The tests' transfer area for the directory search, at 0900:0200.
constexpr uint16_t kDtaOff = 0x200;

// The current directory text of a host directory: "C:" and its path with
// "\" for "/".
inline std::string dos_text_of(const std::filesystem::path& host) {
    std::string text = "C:" + host.string();
    for (char& c : text) {
        if (c == '/') c = '\\';
    }
    return text;
}

// An entry of a search, as the transfer area holds it.
struct Found {
    std::string name;
    uint8_t attr;
    bool operator==(const Found&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << '"' << f.name << "\"/" << std::hex << int{f.attr} << std::dec;
}

class DosTest : public ::testing::Test {
protected:
    TempDir dir;
    ScriptedHost host;
    Machine machine{host, MachineConfig{}};

    // A text at 0900:off for DS:DX.
    static void poke_text(uint16_t off, const std::string& text) {
        std::memcpy(Machine::current().bus().at(kTestSeg, off), text.c_str(), text.size() + 1);
    }

    static Regs int21(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Regs r = regs(ax, bx, cx, dx);
        r.ds = kTestSeg;
        r.es = kTestSeg;
        int86(0x21, r, r);
        return r;
    }

    static Regs int21_text(uint16_t ax, const std::string& text, uint16_t cx = 0) {
        poke_text(0, text);
        return int21(ax, 0, cx, 0);
    }

    static uint8_t* dta(uint16_t off = kDtaOff) { return Machine::current().bus().at(kTestSeg, off); }
    static void set_dta(uint16_t off = kDtaOff) { int21(0x1A00, 0, 0, off); }

    // The entry in the transfer area; its name must end within 13 bytes.
    static Found entry(uint16_t off = kDtaOff) {
        const char* name = reinterpret_cast<const char*>(dta(off) + 0x1E);
        const size_t len = strnlen(name, 13);
        EXPECT_LT(len, 13u) << "the name has its zero within the transfer area";
        return Found{std::string(name, len), dta(off)[0x15]};
    }

    // Every entry a search gives, as the directory scan asks for them; the
    // end must be "no more files".
    static std::vector<Found> search(const std::string& pattern, uint16_t mask = 0x15) {
        set_dta();
        std::vector<Found> found;
        Regs r = int21_text(0x4E00, pattern, mask);
        while (r.cflag == 0) {
            found.push_back(entry());
            r = int21(0x4F00, 0, mask, 0);
        }
        EXPECT_EQ(r.ax, dos::search::kNoMoreFiles) << pattern << ": a search ends with no more files";
        return found;
    }

    static std::vector<std::string> names(const std::vector<Found>& found) {
        std::vector<std::string> out;
        for (const Found& f : found) out.push_back(f.name);
        return out;
    }
};

// The temporary directory, open to every user, for a case run as another.
inline void open_to_all(const std::filesystem::path& p) { ::chmod(p.c_str(), 0777); }

// Runs `body` in a child process as a user without privileges: root turns
// into nobody (65534) there; anyone else is already such a user.  Returns
// the child's exit code (body's result), or nullopt when the child could
// not be made.
inline std::optional<int> run_unprivileged(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(200);
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}
