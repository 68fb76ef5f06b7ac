// MarlGate's DOS build run in a headless DOSBox: a drive C: made for the
// case, KEYS.COM feeding the program keys and dumping the screen at the
// marks, the stand-in ACAD.EXE recording how it was started.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/model/keyboard_bios.h"

// One item of a key script: a BIOS key, a mark where the screen is dumped
// (once the program has taken every key before it and asks for input again),
// a mark between two keys that go into the buffer at once (the second typed
// ahead, while the program is busy with the first), or a mark before a key
// that goes in once MS-DOS has answered the program's look at the input
// status, as a key typed between two looks (each key goes in as MS-DOS is
// asked, otherwise).
struct ScriptItem {
    static constexpr uint16_t kDump = 0xFFFF;
    static constexpr uint16_t kTogether = 0xFFFE;
    static constexpr uint16_t kBetweenLooks = 0xFFFD;
    uint16_t word;  // scan code << 8 | character, or one of the marks
};
ScriptItem key_item(BiosKey k);
inline constexpr ScriptItem kDumpMark{ScriptItem::kDump};
inline constexpr ScriptItem kTogetherMark{ScriptItem::kTogether};
inline constexpr ScriptItem kBetweenLooksMark{ScriptItem::kBetweenLooks};

// The mouse of a case: DOSBox's own driver; MOUSE.COM in its place, moved
// by the case's script; or no driver, the INT 33h vector empty or at a bare
// IRET.
enum class MouseSetup { dosbox, scripted, empty_vector, iret_vector };

// One item of MOUSE.COM's script, taken at the program's calls of INT 33h
// function 03h: each call takes the dump marks that stand next, then one
// report (the buttons and the position in pixels) or a hold (the hand left
// as it is), and answers with the state after it.
struct MouseItem {
    enum class Kind : uint8_t { report, hold, dump } kind;
    uint16_t buttons = 0;
    int x = 0, y = 0;
};
inline MouseItem mouse_report(uint16_t buttons, int x, int y) { return {MouseItem::Kind::report, buttons, x, y}; }
inline constexpr MouseItem kMouseHold{MouseItem::Kind::hold};
inline constexpr MouseItem kMouseDump{MouseItem::Kind::dump};

struct DosboxCase {
    std::string machine;               // DOSBox's machine= (svga_s3, cga, hercules)
    std::filesystem::path drive_c;     // the host directory mounted as C:
    std::string program = "MARLGATE";  // the command the batch runs from C:\ (MARLGATE.EXE too)
    std::string path = "C:\\";         // PATH while it runs
    bool stub_in_root = true;          // ACAD.EXE in C:\ (else only where the case put it)
    bool run_stub_first = false;       // ACAD.EXE run directly before: its MEM.TXT becomes DIRECT.TXT
    std::vector<ScriptItem> script;
    // Batch lines (CR LF each) run before KEYS.COM is made resident, so that
    // it sees the calls first (FAULTS), and right before the program (HOG,
    // VER SET).
    std::vector<std::string> before_keys{}, before_program{};
    // The program run this many times in a row; the stand-in's MEM.TXT of
    // run i becomes MEMi.TXT, but the last run's stays MEM.TXT.
    int runs = 1;

    MouseSetup mouse = MouseSetup::dosbox;
    std::vector<MouseItem> mouse_script{};  // with MouseSetup::scripted

    // A floppy image mounted as E: (imgmount), when given.
    std::filesystem::path floppy_e{};
};

struct DosboxRun {
    std::string exit_code;           // "0", "1", "42", "130" or "other"
    std::string before, after;       // the displayed page before and after the program (4000 bytes)
    std::vector<std::string> dumps;  // at the marks, in order

    std::vector<std::string> mouse_dumps;  // at MOUSE.COM's marks, in order
};

// Copies the DOS build's programs into drive_c, runs the case and reads back
// what it left.  Throws std::runtime_error when DOSBox does not finish.
DosboxRun run_dosbox(const DosboxCase& c);

std::string read_bytes(const std::filesystem::path& file);
