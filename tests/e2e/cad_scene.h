// The scene of a launch: a temporary directory with bin/, where a stand-in
// for the CAD program lies as acad.exe, and work/, where MarlGate starts
// with bin/ first on PATH.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "support/pty_session.h"
#include "support/temp_dir.h"

namespace e2e {

struct CadScene {
    TempDir dir;
    std::filesystem::path bin, work;

    // `cad_program` is the stand-in's shell script, or null for none; a
    // stand-in that is not `executable` can be read but not run.
    explicit CadScene(const char* cad_program, bool executable = true) {
        namespace fs = std::filesystem;
        bin = dir.make_dir("bin");
        work = dir.make_dir("work");
        if (cad_program == nullptr) return;
        const fs::path cad = bin / "acad.exe";
        std::ofstream(cad) << cad_program;
        fs::permissions(cad, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    }

    SessionOptions options() const {
        SessionOptions o;
        o.cwd = work;
        o.env["PATH"] = bin.string() + ":/usr/bin:/bin";
        return o;
    }

    // A host directory as the program names it: drive C:, "\" for "/".
    static std::string dos_path(const std::filesystem::path& host) {
        std::string s = "C:" + std::filesystem::canonical(host).string();
        for (char& c : s) {
            if (c == '/') c = '\\';
        }
        return s;
    }
};

}  // namespace e2e
