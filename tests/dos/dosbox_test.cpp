// The DOS build under DOSBox, against the PC model: the same keys and mouse
// reports on the same adapter give the same screens, byte for byte, and the
// CAD program is started as on the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dosbox_run.h"
#include "launcher/launcher.h"
#include "platform/model/keyboard_bios.h"
#include "platform/model/mouse_driver.h"
#include "platform/model/video_bios.h"
#include "platform/scripted/scripted_host.h"
#include "support/pc_test.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kPageBytes = 4000;

std::string displayed_page(Machine& m) {
    return std::string(reinterpret_cast<const char*>(m.video().displayed_page()), kPageBytes);
}

// The model's side of KEYS.COM: at each input-status call with the key
// buffer empty, the next key goes in (with the one after it when they are
// marked to go together), and the marks on the way take a copy of the
// displayed page.
class KeysHost : public ScriptedHost {
public:
    explicit KeysHost(std::vector<ScriptItem> script) : script_(std::move(script)) {}
    std::vector<std::string> dumps;

    void sync(Machine& m, SyncPoint why) override {
        if (why == SyncPoint::keyboard_status && !m.keyboard().waiting()) feed(m);
        ScriptedHost::sync(m, why);
    }

private:
    void feed(Machine& m) {
        while (next_ < script_.size()) {
            const uint16_t word = script_[next_++].word;
            if (word == ScriptItem::kDump) {
                dumps.push_back(displayed_page(m));
                continue;
            }
            // The model's input status drops no key: when it goes in makes no difference.
            if (word == ScriptItem::kBetweenLooks) continue;
            m.keyboard().push(BiosKey{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)});
            if (next_ + 1 >= script_.size() || script_[next_].word != ScriptItem::kTogether) return;
            ++next_;
        }
    }

    std::vector<ScriptItem> script_;
    size_t next_ = 0;
};

struct ModelRun {
    Outcome outcome;
    std::vector<std::string> dumps;
    std::string err;  // standard error, for a failure message
};

// The program on the model, in `dir`, on the host given and the adapter.
ModelRun run_model_on(KeysHost& host, const fs::path& dir, const MachineConfig& config) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    ModelRun run;
    {
        Machine machine(host, config);
        run.outcome = run_program(launch_main);
    }
    fs::current_path(previous);
    run.dumps = host.dumps;
    run.err = host.err();
    return run;
}

// The program on the model, in `dir`, with the script and adapter.
ModelRun run_model(const fs::path& dir, const MachineConfig& config, const std::vector<ScriptItem>& script) {
    KeysHost host(script);
    return run_model_on(host, dir, config);
}

// A page as text rows, for a failure message.
std::string picture(const std::string& page) {
    std::string out;
    for (size_t row = 0; row * 160 < page.size(); ++row) {
        for (size_t col = 0; col < 80 && row * 160 + col * 2 < page.size(); ++col) {
            const auto c = static_cast<unsigned char>(page[row * 160 + col * 2]);
            out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
        }
        out += '\n';
    }
    return out;
}

void expect_same_screens(const std::vector<std::string>& dosbox, const std::vector<std::string>& model) {
    EXPECT_EQ(dosbox.size(), model.size()) << "screen dumps";
    for (size_t i = 0; i < std::min(dosbox.size(), model.size()); ++i) {
        EXPECT_TRUE(dosbox[i] == model[i]) << "dump " << i + 1 << " differs; DOSBox:\n"
                                           << picture(dosbox[i]) << "model:\n"
                                           << picture(model[i]);
    }
}

// The page row `row` (0-based) as text.
std::string row_text(const std::string& page, size_t row) {
    std::string out;
    for (size_t col = 0; col < 80; ++col) out += page[row * 160 + col * 2];
    return out;
}

// The rows of `after` that differ from `before`, as text.
std::vector<std::string> changed_rows(const std::string& before, const std::string& after) {
    std::vector<std::string> rows;
    for (size_t row = 0; row < 25; ++row) {
        if (before.compare(row * 160, 160, after, row * 160, 160) != 0) rows.push_back(row_text(after, row));
    }
    return rows;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The user's screen back as it was, with these lines written below.
void expect_screen_back_with(const DosboxRun& run, const std::vector<std::string>& lines) {
    ASSERT_EQ(run.before.size(), kPageBytes);
    ASSERT_EQ(run.after.size(), kPageBytes);
    std::vector<std::string> changed = changed_rows(run.before, run.after);
    for (std::string& row : changed) row = trimmed(row);
    EXPECT_EQ(changed, lines);
}

class Dosbox : public ::testing::Test {
protected:
    Dosbox() {
        fs::create_directories(drive_c());
        fs::create_directories(model_dir());
        fs::copy_file(fs::path(MARLGATE_DOS_IMAGES) / "ACAD.EXE", model_dir() / "ACAD.EXE");
    }
    fs::path drive_c() const { return dir.path() / "C"; }
    fs::path model_dir() const { return dir.path() / "PC"; }
    // The same tree below drive C: and the model's directory.
    void make_both(const std::string& relative, bool directory) const {
        for (const fs::path& root : {drive_c(), model_dir()}) {
            if (directory) {
                fs::create_directories(root / relative);
            } else {
                std::ofstream(root / relative) << "drawing";
            }
        }
    }
    std::string on_c(const std::string& name) const { return read_bytes(drive_c() / name); }

    TempDir dir;
};

const std::vector<ScriptItem> kDownEnter = {kDumpMark, key_item(keys::down), kDumpMark, key_item(keys::enter)};

// The keys of task 1, and of task 2 with the first drawing.
const std::vector<ScriptItem> kTaskOne = {key_item(keys::down), key_item(keys::enter)};
const std::vector<ScriptItem> kTaskTwo = {key_item(keys::down), key_item(keys::down), key_item(keys::enter),
                                          key_item(keys::enter)};

struct AdapterCase {
    const char* name;
    const char* dosbox_machine;
    MachineConfig (*model)();
};

class DosboxAdapter : public Dosbox, public ::testing::WithParamInterface<AdapterCase> {};

TEST_P(DosboxAdapter, MenuDownEnterStartsTheCadProgramWithTaskOne) {
    const AdapterCase& a = GetParam();
    const DosboxRun run = run_dosbox({a.dosbox_machine, drive_c(), "MARLGATE", "C:\\", true, false, kDownEnter});
    EXPECT_EQ(run.exit_code, "42") << "MarlGate ends with the CAD program's exit code";
    EXPECT_EQ(on_c("$$$.SCR"), "1\r\n");
    EXPECT_EQ(on_c("SEEN.SCR"), "1\r\n") << "the script is complete when the CAD program starts";
    EXPECT_EQ(on_c("TAIL.TXT"), " x $$$");

    const ModelRun model = run_model(model_dir(), a.model(), kDownEnter);
    ASSERT_TRUE(model.outcome.launched()) << model.err;
    expect_same_screens(run.dumps, model.dumps);
}

INSTANTIATE_TEST_SUITE_P(Adapters, DosboxAdapter,
                         ::testing::Values(AdapterCase{"Vga", "svga_s3", configs::colour_ega},
                                           AdapterCase{"Cga", "cga", configs::colour},
                                           AdapterCase{"Hercules", "hercules", configs::mono}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Dosbox, ChooserStepsIntoASubdirectoryAndHandsOverTheDrawing) {
    // Names that come in the same order whether directories are listed
    // first (DOSBox) or not (the model, MS-DOS by name).
    make_both("OLD.DWG", true);
    make_both("PLAN.DWG", false);
    make_both("SHED.DWG", false);
    make_both("OLD.DWG/HOUSE.DWG", false);
    // Task 2, then in the chooser: into OLD.DWG (the first name), then the
    // drawing there.
    const std::vector<ScriptItem> script = {key_item(keys::down),  key_item(keys::down),
                                            key_item(keys::enter), kDumpMark,
                                            key_item(keys::enter), kDumpMark,
                                            key_item(keys::down),  kDumpMark,
                                            key_item(keys::enter)};
    const DosboxRun run = run_dosbox({"svga_s3", drive_c(), "MARLGATE", "C:\\", true, false, script});
    EXPECT_EQ(run.exit_code, "42");
    EXPECT_EQ(on_c("SEEN.SCR"), "2\r\nC:\\OLD.DWG\\HOUSE\r\n");

    const ModelRun model = run_model(model_dir(), configs::colour_ega(), script);
    ASSERT_TRUE(model.outcome.launched()) << model.err;
    expect_same_screens(run.dumps, model.dumps);
}

TEST_F(Dosbox, EscAbortsAndGivesTheScreenBack) {
    const std::vector<ScriptItem> script = {kDumpMark, key_item(keys::esc)};
    const DosboxRun run = run_dosbox({"svga_s3", drive_c(), "MARLGATE", "C:\\", true, false, script});
    EXPECT_EQ(run.exit_code, "0");
    EXPECT_FALSE(fs::exists(drive_c() / "$$$.SCR"));
    ASSERT_EQ(run.before.size(), kPageBytes);
    ASSERT_EQ(run.after.size(), kPageBytes);
    // The user's screen is back as it was, with the one line written after.
    const std::vector<std::string> changed = changed_rows(run.before, run.after);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(trimmed(changed[0]), "MarlGate Aborting...");

    const ModelRun model = run_model(model_dir(), configs::colour_ega(), script);
    ASSERT_TRUE(model.outcome.exited()) << model.err;
    EXPECT_EQ(model.outcome.exit_code, 0);
    expect_same_screens(run.dumps, model.dumps);
}

TEST_F(Dosbox, NoCadProgramAnywhereIsACriticalError) {
    const std::vector<ScriptItem> script = {key_item(keys::down), key_item(keys::enter)};
    const DosboxRun run = run_dosbox({"svga_s3", drive_c(), "MARLGATE", "C:\\NOWHERE", false, false, script});
    EXPECT_EQ(run.exit_code, "1");
    const std::vector<std::string> changed = changed_rows(run.before, run.after);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(trimmed(changed[0]), "MarlGate Executing...");
    EXPECT_EQ(trimmed(changed[1]), "Critical Error : No such file or directory");
}

TEST_F(Dosbox, CadProgramFoundAlongPathAfterAMissingDirectory) {
    fs::create_directories(drive_c() / "CAD");
    fs::copy_file(fs::path(MARLGATE_DOS_IMAGES) / "ACAD.EXE", drive_c() / "CAD" / "ACAD.EXE");
    const DosboxRun run =
        run_dosbox({"svga_s3", drive_c(), "MARLGATE.EXE", "C:\\NOWHERE;C:\\CAD", false, false, kDownEnter});
    EXPECT_EQ(run.exit_code, "42");
    EXPECT_EQ(on_c("TAIL.TXT"), " x $$$") << "started in the start-up directory";
    EXPECT_EQ(on_c("SEEN.SCR"), "1\r\n");
}

// A 1.44 MB floppy image (mkfs.fat, mtools) whose root directory is full:
// DRAW and 223 empty files in its 224 entries.
void make_full_root_floppy(const fs::path& image, const fs::path& scratch) {
    fs::create_directories(scratch);
    std::string files;
    for (int i = 1; i <= 223; ++i) {
        const std::string name = "F" + std::to_string(1000 + i).substr(1);
        std::ofstream(scratch / name);
        files += " '" + (scratch / name).string() + "'";
    }
    const std::string img = "'" + image.string() + "'";
    const std::string command = "mkfs.fat -C -r 224 " + img +
                                " 1440 >/dev/null && export MTOOLS_SKIP_CHECK=1 && mmd -i " + img +
                                " ::DRAW && mcopy -i " + img + files + " ::";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A file of the image, read with mtools; empty when there is none.
std::string on_floppy(const fs::path& image, const std::string& name, const fs::path& scratch) {
    const fs::path out = scratch / "copied";
    fs::remove(out);
    const std::string command =
        "MTOOLS_SKIP_CHECK=1 mcopy -n -i '" + image.string() + "' '::" + name + "' '" + out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "";
    return read_bytes(out);
}

// The task script is made in the start-up directory, where the CAD program
// reads it, never in the root first: on this floppy the root has no room.
TEST_F(Dosbox, ScriptMadeInTheStartUpDirectoryOfAFloppyWhoseRootIsFull) {
    const fs::path image = dir.path() / "floppy.img";
    const fs::path scratch = dir.path() / "scratch";
    make_full_root_floppy(image, scratch);
    DosboxCase c{"svga_s3", drive_c(), "MARLGATE", "C:\\", true, false, kTaskOne};
    c.floppy_e = image;
    c.before_program = {"E:", "CD \\DRAW"};
    run_dosbox(c);
    // The exit code, the script and what the CAD program found, all in E:\DRAW.
    EXPECT_EQ(on_floppy(image, "DRAW/CODE.TXT", scratch), "42\r\n");
    EXPECT_EQ(on_floppy(image, "DRAW/$$$.SCR", scratch), "1\r\n");
    EXPECT_EQ(on_floppy(image, "DRAW/SEEN.SCR", scratch), "1\r\n");
}

// Every directory of PATH is looked in, however long its value: here the
// last of 25, past the 300th character.
TEST_F(Dosbox, CadProgramFoundInTheLastDirectoryOfALongPath) {
    fs::create_directories(drive_c() / "CAD");
    fs::copy_file(fs::path(MARLGATE_DOS_IMAGES) / "ACAD.EXE", drive_c() / "CAD" / "ACAD.EXE");
    std::string path;
    for (int i = 1; i <= 24; ++i) path += "C:\\NOWHERE" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ";";
    path += "C:\\CAD";
    ASSERT_GT(path.size(), 300u);
    const DosboxRun run = run_dosbox({"svga_s3", drive_c(), "C:\\MARLGATE", path, false, false, kTaskOne});
    EXPECT_EQ(run.exit_code, "42");
    EXPECT_EQ(on_c("SEEN.SCR"), "1\r\n");
}

class DosboxProgram : public Dosbox, public ::testing::WithParamInterface<const char*> {};

// All of MarlGate but its resident launcher goes back to MS-DOS before the
// CAD program is started: it gets within 1 KiB of what it gets started
// directly, with the .COM and the .EXE, after a task without a drawing
// (run 1) and after one with the chooser's windows (run 2).
TEST_P(DosboxProgram, CadProgramGetsTheMemoryMarlGateHad) {
    make_both("PLAN.DWG", false);
    std::vector<ScriptItem> script = kTaskOne;
    script.insert(script.end(), kTaskTwo.begin(), kTaskTwo.end());
    DosboxCase c{"svga_s3", drive_c(), GetParam(), "C:\\", true, true, script};
    c.runs = 2;
    const DosboxRun run = run_dosbox(c);
    EXPECT_EQ(run.exit_code, "42");
    EXPECT_EQ(on_c("SEEN.SCR"), "2\r\nC:\\PLAN\r\n");
    const long direct = std::stol(on_c("DIRECT.TXT"));
    for (const char* mem : {"MEM1.TXT", "MEM.TXT"}) {
        const long through = std::stol(on_c(mem));
        EXPECT_LE(direct - through, 1024)
            << mem << ": " << direct << " bytes started directly, " << through << " through MarlGate";
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, DosboxProgram, ::testing::Values("MARLGATE", "MARLGATE.EXE"), [](const auto& p) {
    return std::string(p.param).find(".EXE") != std::string::npos ? "Exe" : "Com";
});

// A start that fails once the memory has gone back is reported by the
// resident part, from its own texts: MS-DOS has written over what was
// given back (the environment copy goes there first).
struct FailedStartCase {
    const char* name;
    std::string cad_program;  // the bytes of ACAD.EXE
    const char* text;
};

class DosboxFailedStart : public Dosbox, public ::testing::WithParamInterface<FailedStartCase> {};

TEST_P(DosboxFailedStart, SaysWhyAndEndsWithExitCodeOne) {
    std::ofstream(drive_c() / "ACAD.EXE", std::ios::binary) << GetParam().cad_program;
    const DosboxRun run = run_dosbox({"svga_s3", drive_c(), "MARLGATE", "C:\\", false, false, kTaskOne});
    EXPECT_EQ(run.exit_code, "1");
    EXPECT_EQ(on_c("$$$.SCR"), "1\r\n");
    expect_screen_back_with(run, {"MarlGate Executing...", std::string("Critical Error : ") + GetParam().text});
}

// An MZ header of one page that asks for FFFFh paragraphs beside it, at the least.
std::string exe_asking_for_everything() {
    std::string exe(512, '\0');
    const uint16_t words[] = {0x5A4D, 0, 1, 0, 2, 0xFFFF, 0xFFFF, 0, 0x100, 0, 0, 0, 0x1C, 0};
    for (size_t i = 0; i < std::size(words); ++i) {
        exe[2 * i] = static_cast<char>(words[i] & 0xFF);
        exe[2 * i + 1] = static_cast<char>(words[i] >> 8);
    }
    return exe;
}

INSTANTIATE_TEST_SUITE_P(CadPrograms, DosboxFailedStart,
                         ::testing::Values(
                             // DOSBox refuses to start an empty file as "access denied".
                             FailedStartCase{"Empty", "", "Permission denied"},
                             FailedStartCase{"AskingForMoreMemoryThanThereIs", exe_asking_for_everything(),
                                             "Cannot allocate memory"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The mouse: MOUSE.COM in DOSBox, and on the model a host that does what it
// does.  Each of the program's calls of function 03h first takes the dump
// marks that stand next, then one report or hold; the second look at the
// mouse that the model makes within one call when nothing has changed (after
// letting the host idle) takes nothing.
class MouseHost : public KeysHost {
public:
    MouseHost(std::vector<ScriptItem> keys, std::vector<MouseItem> mouse)
        : KeysHost(std::move(keys)), script_(std::move(mouse)) {}
    std::vector<std::string> mouse_dumps;

    void sync(Machine& m, SyncPoint why) override {
        if (why == SyncPoint::mouse_state && !same_call_) step(m);
        same_call_ = false;
        KeysHost::sync(m, why);
    }
    void idle(Machine& m, SyncPoint why) override {
        same_call_ = why == SyncPoint::mouse_state;
        KeysHost::idle(m, why);
    }

private:
    void step(Machine& m) {
        while (next_ < script_.size()) {
            const MouseItem& item = script_[next_++];
            if (item.kind == MouseItem::Kind::dump) {
                mouse_dumps.push_back(displayed_page(m));
                continue;
            }
            if (item.kind == MouseItem::Kind::report) m.mouse().report(item.buttons, item.x, item.y);
            return;
        }
    }

    std::vector<MouseItem> script_;
    size_t next_ = 0;
    bool same_call_ = false;
};

// The task script the model left in `dir`, whatever the case of its name.
std::string model_script(const fs::path& dir) {
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        if (name == "$$$.SCR") return read_bytes(e.path());
    }
    return "";
}

// The pointer on the menu's task n (grid column 0, pixel row 8 a text row).
constexpr int kMenuX = 23;
constexpr int menu_y(int task) { return 8 * (10 + task); }

struct MouseCase {
    const char* name;
    std::vector<MouseItem> script;
    const char* exit_code;
    const char* task_script;  // "" for none
};

class DosboxMouse : public Dosbox, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(DosboxMouse, GivesTheModelsScreensAndScript) {
    const MouseCase& c = GetParam();
    // Thirty drawings: the chooser's second column starts with D24.DWG.
    for (int i = 1; i <= 30; ++i) make_both((i < 10 ? "D0" : "D") + std::to_string(i) + ".DWG", false);
    DosboxCase dosbox{"svga_s3", drive_c(), "MARLGATE", "C:\\", true, false, {}};
    dosbox.mouse = MouseSetup::scripted;
    dosbox.mouse_script = c.script;
    const DosboxRun run = run_dosbox(dosbox);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(on_c("SEEN.SCR"), c.task_script) << "the script the CAD program found";

    MouseHost host({}, c.script);
    const ModelRun model = run_model_on(host, model_dir(), configs::colour_ega());
    EXPECT_EQ(model.outcome.launched(), std::string(c.exit_code) == "42") << model.err;
    // The model's C:\ is the host's root: the drawing's path there names
    // the directory the model ran in.
    std::string model_path = "C:" + model_dir().string() + "\\";
    std::replace(model_path.begin(), model_path.end(), '/', '\\');
    std::string expected = c.task_script;
    if (const size_t at = expected.find("C:\\"); at != std::string::npos) expected.replace(at, 3, model_path);
    EXPECT_EQ(model_script(model_dir()), expected);
    ASSERT_FALSE(host.mouse_dumps.empty());
    expect_same_screens(run.mouse_dumps, host.mouse_dumps);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosboxMouse,
                         ::testing::Values(
                             // Onto task 5, then a left click there.
                             MouseCase{"ClickOnATask",
                                       {kMouseDump, mouse_report(0, kMenuX, menu_y(5)), kMouseDump,
                                        mouse_report(1, kMenuX, menu_y(5)), mouse_report(0, kMenuX, menu_y(5))},
                                       "42",
                                       "5\r\n"},
                             // The right button shows the menu anew, then task 1 is clicked.
                             MouseCase{
                                 "RightButtonThenATask",
                                 {kMouseDump, mouse_report(2, kMenuX, menu_y(0)), mouse_report(0, kMenuX, menu_y(0)),
                                  kMouseDump, mouse_report(0, kMenuX, menu_y(1)), kMouseDump,
                                  mouse_report(1, kMenuX, menu_y(1)), mouse_report(0, kMenuX, menu_y(1))},
                                 "42",
                                 "1\r\n"},
                             // Both buttons at once cancel as Esc does.
                             MouseCase{"BothButtonsCancel",
                                       {kMouseDump, mouse_report(0, kMenuX, menu_y(3)), kMouseDump,
                                        mouse_report(3, kMenuX, menu_y(3)), mouse_report(0, kMenuX, menu_y(3))},
                                       "0",
                                       ""},
                             // Task 2 by the mouse, then in the chooser the second column's
                             // second row (x 110 is within six pixels of its letters at 104).
                             MouseCase{"ClickInTheChoosersSecondColumn",
                                       {mouse_report(0, kMenuX, menu_y(2)), mouse_report(1, kMenuX, menu_y(2)),
                                        mouse_report(0, kMenuX, menu_y(2)), kMouseDump, mouse_report(0, 110, 16),
                                        kMouseDump, mouse_report(1, 110, 16), mouse_report(0, 110, 16)},
                                       "42",
                                       "2\r\nC:\\D25\r\n"}),
                         [](const auto& p) { return std::string(p.param.name); });

// With no driver the program goes by the keys alone, as the model without
// one does; an empty vector must never be raised.
struct NoDriverCase {
    const char* name;
    MouseSetup setup;
};

class DosboxNoMouse : public Dosbox, public ::testing::WithParamInterface<NoDriverCase> {};

TEST_P(DosboxNoMouse, KeysAloneStartTheTask) {
    DosboxCase dosbox{"svga_s3", drive_c(), "MARLGATE", "C:\\", true, false, kDownEnter};
    dosbox.mouse = GetParam().setup;
    const DosboxRun run = run_dosbox(dosbox);
    EXPECT_EQ(run.exit_code, "42");
    EXPECT_EQ(on_c("SEEN.SCR"), "1\r\n");

    MachineConfig config = configs::colour_ega();
    config.mouse_driver = false;
    const ModelRun model = run_model(model_dir(), config, kDownEnter);
    ASSERT_TRUE(model.outcome.launched()) << model.err;
    expect_same_screens(run.dumps, model.dumps);
}

INSTANTIATE_TEST_SUITE_P(Vectors, DosboxNoMouse,
                         ::testing::Values(NoDriverCase{"Empty", MouseSetup::empty_vector},
                                           NoDriverCase{"AtAnIret", MouseSetup::iret_vector}),
                         [](const auto& p) { return std::string(p.param.name); });

// Ctrl-C and Ctrl-Break, critical errors, the DOS version and memory: what
// MS-DOS does and DOSBox does not is done by FAULTS.COM, the memory left
// for the program set by HOG.COM.

const BiosKey kCtrlC{0x03, 0x2E};
const BiosKey kCtrlBreak{0x00, 0x00};

struct BreakCase {
    const char* name;
    std::vector<ScriptItem> script;  // one dump mark, before the break
    const char* seen;                // a text of the screen the break came in
    bool dos_raises;                 // FAULTS.COM raises INT 23h for it, as MS-DOS does
};

class DosboxBreak : public Dosbox, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(DosboxBreak, EndsTheRunAsEscDoesWithItsOwnExitCode) {
    const BreakCase& b = GetParam();
    make_both("OLD.DWG", true);
    make_both("OLD.DWG/HOUSE.DWG", false);
    DosboxCase c{"svga_s3", drive_c(), "MARLGATE", "C:\\", true, false, b.script};
    if (b.dos_raises) c.before_keys = {"FAULTS"};
    const DosboxRun run = run_dosbox(c);
    // CODE.TXT is written in the directory current after the program, so
    // it is found in the root only when the start-up directory came back.
    EXPECT_EQ(run.exit_code, "130");
    ASSERT_EQ(run.dumps.size(), 1u);
    EXPECT_NE(picture(run.dumps[0]).find(b.seen), std::string::npos) << picture(run.dumps[0]);
    expect_screen_back_with(run, {"MarlGate Aborting..."});
    EXPECT_FALSE(fs::exists(drive_c() / "TAIL.TXT")) << "nothing launched";
    for (const fs::path& where : {drive_c(), drive_c() / "OLD.DWG"}) {
        for (const auto& entry : fs::directory_iterator(where)) {
            EXPECT_NE(entry.path().extension(), ".SCR") << entry.path();
        }
    }
}

// In the menu, and in the chooser (task 2, into OLD.DWG): the break, typed
// between two looks at the input status (DOSBox) or as MS-DOS is asked
// (FAULTS.COM then raises INT 23h for it).  The Enter after it must never
// be read: taken, it would start a task.
std::vector<ScriptItem> break_after(std::vector<ScriptItem> s, BiosKey key, bool dos_raises) {
    s.push_back(kDumpMark);
    if (!dos_raises) s.push_back(kBetweenLooksMark);
    s.push_back(key_item(key));
    s.push_back(key_item(keys::enter));
    return s;
}

std::vector<ScriptItem> in_the_menu(BiosKey key, bool dos_raises) {
    return break_after({key_item(keys::down)}, key, dos_raises);
}

std::vector<ScriptItem> in_the_chooser(BiosKey key, bool dos_raises) {
    return break_after({key_item(keys::down), key_item(keys::down), key_item(keys::enter), key_item(keys::enter)}, key,
                       dos_raises);
}

// DOSBox raises no INT 23h: there the key itself, read from the BIOS, is
// the break; under MS-DOS (FAULTS.COM) the handler's mark is.
INSTANTIATE_TEST_SUITE_P(
    Breaks, DosboxBreak,
    ::testing::Values(BreakCase{"CtrlCInTheMenu", in_the_menu(kCtrlC, false), "Exit MarlGATE", false},
                      BreakCase{"CtrlBreakInTheMenu", in_the_menu(kCtrlBreak, false), "Exit MarlGATE", false},
                      BreakCase{"CtrlCInTheChooser", in_the_chooser(kCtrlC, false), "HOUSE", false},
                      BreakCase{"CtrlBreakInTheChooser", in_the_chooser(kCtrlBreak, false), "HOUSE", false},
                      // Typed while the chooser's window explodes open: it
                      // waits in the buffer behind the Enter that opened it.
                      BreakCase{"CtrlCTypedWhileTheChooserOpens",
                                {key_item(keys::down), key_item(keys::down), kDumpMark, key_item(keys::enter),
                                 kTogetherMark, key_item(kCtrlC), key_item(keys::enter), key_item(keys::enter)},
                                "Edit an EXISTING",
                                false},
                      BreakCase{"CtrlBreakInTheMenuRaisedByDos", in_the_menu(kCtrlBreak, true), "Exit MarlGATE", true},
                      BreakCase{"CtrlCInTheChooserRaisedByDos", in_the_chooser(kCtrlC, true), "HOUSE", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Dosbox, CriticalErrorWritingTheScriptFailsTheCallWithoutAPrompt) {
    DosboxCase c{"svga_s3", drive_c(), "MARLGATE", "C:\\", true, false, kDownEnter};
    c.before_keys = {"FAULTS W"};
    const DosboxRun run = run_dosbox(c);
    EXPECT_EQ(run.exit_code, "1");
    expect_screen_back_with(run, {"Critical Error : Read-only file system"});
    EXPECT_FALSE(fs::exists(drive_c() / "TAIL.TXT")) << "nothing launched";
    // The new file the script was being written into is gone too.
    const std::vector<std::string> known = {"MARLGATE.COM", "MARLGATE.EXE", "KEYS.COM", "MOUSE.COM", "FAULTS.COM",
                                            "HOG.COM",      "ACAD.EXE",     "KEYS.BIN", "RUN.BAT",   "BEFORE.BIN",
                                            "AFTER.BIN",    "CODE.TXT",     "D1.BIN",   "D2.BIN"};
    for (const auto& entry : fs::directory_iterator(drive_c())) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(std::find(known.begin(), known.end(), name), known.end()) << name << " left behind";
    }
}

TEST_F(Dosbox, DosTwoIsRefusedBeforeTheScreenIsTouched) {
    DosboxCase c{"svga_s3", drive_c(), "MARLGATE", "C:\\", true, false, kDownEnter};
    c.before_program = {"VER SET 2 11"};
    const DosboxRun run = run_dosbox(c);
    EXPECT_EQ(run.exit_code, "1");
    expect_screen_back_with(run, {"MarlGate needs MS-DOS 3.0 or later"});
    EXPECT_TRUE(run.dumps.empty()) << "no menu";
}

TEST_F(Dosbox, EveryTaskHandsTheCadProgramTheSameMemoryAndMsDosHandlers) {
    make_both("PLAN.DWG", false);
    // Tasks 1 to 8 in turn, each drawing task taking PLAN.DWG.
    std::vector<ScriptItem> script;
    for (int task = 1; task <= 8; ++task) {
        for (int i = 0; i < task; ++i) script.push_back(key_item(keys::down));
        script.push_back(key_item(keys::enter));
        if (task_table[task].needs_drawing != 0) script.push_back(key_item(keys::enter));
    }
    DosboxCase c{"svga_s3", drive_c(), "MARLGATE", "C:\\", true, true, script};
    c.runs = 8;
    const DosboxRun run = run_dosbox(c);
    EXPECT_EQ(run.exit_code, "42");
    EXPECT_EQ(on_c("SEEN.SCR"), "8\r\nC:\\PLAN\r\n");
    const std::string last = on_c("MEM.TXT");
    for (int task = 1; task < 8; ++task) {
        EXPECT_EQ(on_c("MEM" + std::to_string(task) + ".TXT"), last) << "task " << task << " against task 8";
    }
    EXPECT_EQ(on_c("VEC.BIN"), on_c("DIRVEC.BIN")) << "INT 23h and 24h as MS-DOS had them";
    EXPECT_EQ(on_c("VEC.BIN").size(), 8u);
}

// The paragraphs the program needs from the start of its block: image,
// stack and the least heap, as the link of MARLGATE.COM placed them.
long least_paragraphs() {
    const std::string map = read_bytes(fs::path(MARLGATE_DOS_IMAGES) / "MARLGATE.map");
    // A line "                0x00000b00   __least_paragraphs = ...".
    const size_t name = map.find("__least_paragraphs =");
    const size_t value = map.rfind("0x", name);
    if (name == std::string::npos || value == std::string::npos) return 0;
    return std::stol(map.substr(value + 2, name - value - 2), nullptr, 16);
}

struct LeastCase {
    const char* name;
    const char* program;
    long below;  // paragraphs below the least
};

class DosboxLeastMemory : public Dosbox, public ::testing::WithParamInterface<LeastCase> {};

TEST_P(DosboxLeastMemory, RunsInTheLeastAndRefusesLessVisibly) {
    const LeastCase& l = GetParam();
    const long least = least_paragraphs();
    ASSERT_GT(least, 0);
    make_both("PLAN.DWG", false);
    // Standard output goes to a file: the refusal still shows.
    DosboxCase c{"svga_s3", drive_c(), std::string(l.program) + " >OUT.TXT", "C:\\", true, false, kTaskTwo};
    c.before_program = {"HOG " + std::to_string(least - l.below)};
    const DosboxRun run = run_dosbox(c);
    if (l.below > 0) {
        EXPECT_EQ(run.exit_code, "1");
        expect_screen_back_with(run, {"Not enough memory"});
        EXPECT_EQ(on_c("OUT.TXT"), "");
        EXPECT_FALSE(fs::exists(drive_c() / "$$$.SCR"));
        return;
    }
    // The chooser's window opened in the least heap, and the CAD program
    // gets what MarlGate had, but for its resident part (within 1 KiB).
    EXPECT_EQ(run.exit_code, "42");
    EXPECT_EQ(on_c("SEEN.SCR"), "2\r\nC:\\PLAN\r\n");
    EXPECT_GE(std::stol(on_c("MEM.TXT")), least * 16 - 1024);
}

INSTANTIATE_TEST_SUITE_P(Programs, DosboxLeastMemory,
                         ::testing::Values(LeastCase{"ComInTheLeast", "MARLGATE", 0},
                                           LeastCase{"ComBelowIt", "MARLGATE", 1},
                                           LeastCase{"ExeInTheLeast", "MARLGATE.EXE", 0},
                                           LeastCase{"ExeBelowIt", "MARLGATE.EXE", 1}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
