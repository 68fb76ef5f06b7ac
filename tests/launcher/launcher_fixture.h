// A machine on the scripted host with the launcher's module state fresh,
// the CAD program placed where a test wants it, and a run of the whole
// program as the terminal host would run it.
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "input/mouse.h"
#include "launcher/launcher.h"
#include "launcher/script.h"
#include "launcher/user_state.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "support/pc_test.h"

class LauncherTest : public PcTest {
protected:
    void SetUp() override {
        PcTest::SetUp();
        flow_start_afresh();
        script_start_afresh();
        state_start_afresh();
        regs_start_afresh();
        // PATH names only an empty directory of the test's, so that no CAD
        // program of the machine running the tests is ever found.
        if (const char* path = std::getenv("PATH")) saved_path_ = path;
        dir.make_dir("path-bin");
        ::setenv("PATH", (dir.path() / "path-bin").c_str(), 1);
    }

    void TearDown() override {
        if (saved_path_) ::setenv("PATH", saved_path_->c_str(), 1);
        PcTest::TearDown();
    }

    // The whole program.
    static Outcome run_launcher() { return run_program(program_main); }

    // An executable "acad.exe" in `relative` (the start-up directory when
    // empty).
    void make_cad_program(const std::string& relative = "") {
        const std::string name = relative.empty() ? "acad.exe" : relative + "/acad.exe";
        dir.write_file(name, "#!/bin/sh\n");
        ::chmod((dir.path() / name).c_str(), 0755);
    }

    // A host directory as MS-DOS names it: "C:" and the path with "\".
    static std::string dos_path(const std::filesystem::path& p) {
        std::string text = "C:" + p.string();
        for (char& c : text) {
            if (c == '/') c = '\\';
        }
        return text;
    }

    bool exists(const std::string& relative) const { return std::filesystem::exists(dir.path() / relative); }

    // Keys that pick task `n` from a freshly opened menu.
    void pick_task(int n) {
        for (int i = 0; i < n; ++i) host.key(keys::down);
        host.key(keys::enter);
    }

    // A user's screen: every cell distinct from the launcher's blanks.
    void fill_user_screen() {
        for (int row = 1; row <= 25; ++row) {
            std::string text(80, ' ');
            for (int col = 0; col < 80; ++col) text[col] = static_cast<char>('!' + (row * 7 + col) % 90);
            put_text(row, 1, text, static_cast<uint8_t>(0x01 + row % 0x70));
        }
    }
    std::string whole_screen() { return region_text(1, 1, 25, 80) + "\n" + region_attrs(1, 1, 25, 80); }

private:
    std::optional<std::string> saved_path_;
};

// Runs `body` in a child process as a user without privileges (root turns
// into nobody there); the child's exit code is body's result, nullopt when
// the child could not be made or died.
inline std::optional<int> run_unprivileged(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(200);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}
