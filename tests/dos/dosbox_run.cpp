/*
 * Turns a case into the files that a batch run inside DOSBox needs, starts DOSBox on them and
 * gathers what the run left on drive C:. The key and mouse scripts become little-endian word
 * files, and the case's options become lines of RUN.BAT and of the configuration. All results come
 * back as files: the batch writes the exit code and the tools write the screen pages. Nothing here
 * deletes older results, so each case needs a drive directory of its own.
 */
#include "dosbox_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr int kTimeoutSeconds = 60;

void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// MOUSE.COM loaded after KEYS.COM, so that it answers INT 33h first.
std::string mouse_command(MouseSetup setup) {
    switch (setup) {
        case MouseSetup::dosbox:
            return "";
        case MouseSetup::scripted:
            return "MOUSE\r\n";
        case MouseSetup::empty_vector:
            return "MOUSE EMPTY\r\n";
        case MouseSetup::iret_vector:
            return "MOUSE IRET\r\n";
    }
    return "";
}

// A report takes three words and a mark only one, so the first word tells them apart. Buttons 3 at
// x 23, y 104 become the bytes 03 00 17 00 68 00, and a dump becomes FF FF.
std::string mouse_words(const std::vector<MouseItem>& script) {
    std::string words;
    auto put = [&words](int word) {
        words += static_cast<char>(word & 0xFF);
        words += static_cast<char>((word >> 8) & 0xFF);
    };
    for (const MouseItem& item : script) {
        switch (item.kind) {
            case MouseItem::Kind::dump:
                put(0xFFFF);
                break;
            case MouseItem::Kind::hold:
                put(0xFFFD);
                break;
            case MouseItem::Kind::report:
                put(item.buttons);
                put(item.x);
                put(item.y);
                break;
        }
    }
    return words;
}

// The files NAME1.BIN, NAME2.BIN, ... that a tool's marks left, in order.
std::vector<std::string> numbered_files(const fs::path& drive, const std::string& letter) {
    std::vector<std::string> files;
    // Counting stops at the first gap: with D1, D2 and D4 present, only two files are returned.
    for (int i = 1; fs::exists(drive / (letter + std::to_string(i) + ".BIN")); ++i) {
        files.push_back(read_bytes(drive / (letter + std::to_string(i) + ".BIN")));
    }
    return files;
}

// The batch file: lines with CR LF, the exit code found by the
// ERRORLEVEL ladder DOS batch files have.
std::string batch(const DosboxCase& c) {
    std::string b = "@echo off\r\nPATH " + c.path + "\r\n";
    // The stand-in ACAD.EXE does not wait for a key that nobody will press.
    b += "SET NOWAIT=1\r\n";
    // These lines must precede the resident KEYS below, while those of before_program act on the
    // last run only.
    for (const std::string& line : c.before_keys) b += line + "\r\n";
    b += "KEYS BEFORE.BIN\r\nKEYS\r\n";
    b += mouse_command(c.mouse);
    // With KEYS.COM resident already, so that only MarlGate's share differs.
    if (c.run_stub_first) {
        // TAIL.TXT is deleted so that one found afterwards can only come from a start through the
        // program.
        b += "ACAD x $$$\r\nREN MEM.TXT DIRECT.TXT\r\nREN VEC.BIN DIRVEC.BIN\r\nDEL TAIL.TXT\r\n";
    }
    // The rename keeps a later run from replacing the result: with runs at 3, MEM1.TXT and
    // MEM2.TXT are set aside and the last run leaves MEM.TXT.
    for (int run = 1; run < c.runs; ++run) {
        b += c.program + "\r\nREN MEM.TXT MEM" + std::to_string(run) + ".TXT\r\n";
    }
    for (const std::string& line : c.before_program) b += line + "\r\n";
    b += c.program + "\r\n";
    // IF ERRORLEVEL n holds for any code of n or more, so the tests must go downwards, with a
    // guard one above each expected code. Code 57 passes 131 and 130 and is caught by 43 as
    // "other"; code 42 falls through to c42.
    b += "IF ERRORLEVEL 131 GOTO other\r\nIF ERRORLEVEL 130 GOTO c130\r\n"
         "IF ERRORLEVEL 43 GOTO other\r\nIF ERRORLEVEL 42 GOTO c42\r\nIF ERRORLEVEL 2 GOTO other\r\n"
         "IF ERRORLEVEL 1 GOTO c1\r\n"
         "ECHO 0>CODE.TXT\r\nGOTO end\r\n"
         ":c42\r\nECHO 42>CODE.TXT\r\nGOTO end\r\n"
         ":c130\r\nECHO 130>CODE.TXT\r\nGOTO end\r\n"
         ":c1\r\nECHO 1>CODE.TXT\r\nGOTO end\r\n"
         ":other\r\nECHO other>CODE.TXT\r\n"
         ":end\r\nKEYS AFTER.BIN\r\n";
    return b;
}

// CALL brings control back to the autoexec section, whose exit then closes DOSBox; without it the
// run would last until the timeout.
std::string config(const DosboxCase& c) {
    return "[sdl]\nfullscreen=false\n"
           "[dosbox]\nmachine=" +
           c.machine +
           "\nmemsize=4\n"
           "[cpu]\ncore=normal\ncycles=max\n"
           "[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n"
           "[dos]\nxms=false\nems=false\numb=false\n"
           "[autoexec]\nmount c \"" +
           c.drive_c.string() + "\"\n" +
           (c.floppy_e.empty() ? "" : "imgmount e \"" + c.floppy_e.string() + "\" -t floppy\n") +
           "c:\nCALL RUN.BAT\nexit\n";
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

// Ctrl-C, character 03h with scan code 2Eh, becomes 2E03h.
ScriptItem key_item(BiosKey k) { return ScriptItem{static_cast<uint16_t>(k.scan << 8 | k.ch)}; }

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file reads the same as an empty one. Cases that end on another drive rely on this,
    // as their CODE.TXT is not on C: and the exit code stays empty.
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

DosboxRun run_dosbox(const DosboxCase& c) {
    const fs::path images = MARLGATE_DOS_IMAGES;
    const fs::path& drive = c.drive_c;
    for (const char* name : {"MARLGATE.COM", "MARLGATE.EXE", "KEYS.COM", "MOUSE.COM", "FAULTS.COM", "HOG.COM"}) {
        fs::copy_file(images / name, drive / name, fs::copy_options::overwrite_existing);
    }
    // Without stub_in_root, an ACAD.EXE that the case itself put in the root is left alone.
    if (c.stub_in_root) fs::copy_file(images / "ACAD.EXE", drive / "ACAD.EXE", fs::copy_options::overwrite_existing);
    std::string keys;
    for (const ScriptItem& item : c.script) {
        keys += static_cast<char>(item.word & 0xFF);
        keys += static_cast<char>(item.word >> 8);
    }
    write_bytes(drive / "KEYS.BIN", keys);
    write_bytes(drive / "RUN.BAT", batch(c));
    if (c.mouse == MouseSetup::scripted) write_bytes(drive / "MOUSE.BIN", mouse_words(c.mouse_script));

    // DOSBox's own files (its configuration, its log) stay outside drive C:.
    const fs::path home = drive.parent_path() / "dosbox-home";
    fs::create_directories(home);
    write_bytes(home / "case.conf", config(c));
    const std::string command = "cd '" + home.string() + "' && HOME='" + home.string() +
                                "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout " +
                                std::to_string(kTimeoutSeconds) + " dosbox -conf case.conf </dev/null >dosbox.log 2>&1";
    const int status = std::system(command.c_str());
    // The timeout command exits with 124 when time runs out, which arrives here as status 31744
    // (124 * 256). WEXITSTATUS has a meaning only after a normal exit, hence the order of the
    // tests.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("DOSBox did not finish (" + std::to_string(status) + "), see " +
                                 (home / "dosbox.log").string());
    }

    DosboxRun run;
    // ECHO ends its line with CR LF, so "42\r\n" must be trimmed to compare equal to "42".
    run.exit_code = trimmed(read_bytes(drive / "CODE.TXT"));
    run.before = read_bytes(drive / "BEFORE.BIN");
    run.after = read_bytes(drive / "AFTER.BIN");
    run.dumps = numbered_files(drive, "D");
    run.mouse_dumps = numbered_files(drive, "M");
    return run;
}
