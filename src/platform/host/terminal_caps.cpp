#include "platform/host/terminal_caps.h"

#include <cstring>

namespace {

// COLORTERM is inherited from the terminal a program was first started in,
// so it says what that one takes, not what lies in between.  GNU screen
// ("screen", "screen-256color", "screen.xterm-256color", ...) drops 24-bit
// colours unless its entry says otherwise; tmux turns them into what the
// terminal outside takes, so it carries them as any other terminal does.
bool carries_colorterm(const char* term) {
    if (term == nullptr) return true;
    return !(std::strcmp(term, "screen") == 0 || std::strncmp(term, "screen.", 7) == 0 ||
             std::strncmp(term, "screen-", 7) == 0);
}

}  // namespace

ColourDepth colour_depth_for(int colours, bool rgb_flag, const char* colorterm, const char* term) {
    if (rgb_flag || colours >= (1 << 24)) return ColourDepth::rgb;
    const bool colorterm_rgb =
        colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
    if (colorterm_rgb && carries_colorterm(term)) return ColourDepth::rgb;
    if (colours >= 256) return ColourDepth::palette256;
    if (colours >= 16) return ColourDepth::ansi16;
    return ColourDepth::ansi8;
}

bool colour_adapter_for(int colours) { return colours >= 8; }

bool mouse_for(const char* term, bool has_kmous) {
    if (!has_kmous || term == nullptr) return false;
    if (std::strcmp(term, "dumb") == 0) return false;
    // "linux", and its variants such as "linux-16color".
    if (std::strncmp(term, "linux", 5) == 0 && (term[5] == '\0' || term[5] == '-')) return false;
    return true;
}

bool places_cursor_for(const std::string& cup) { return cup.starts_with("\x1b["); }

CursorLook cursor_look(uint16_t shape, bool mono) {
    if (shape & 0x2000) return CursorLook::hidden;
    const int start = (shape >> 8) & 0x1F;
    const int cell_lines = mono ? 14 : 8;
    return start < cell_lines / 2 ? CursorLook::block : CursorLook::underline;
}

int cursor_style(CursorLook look) { return look == CursorLook::block ? 1 : 3; }

std::string small_terminal_notice(int rows, int cols) {
    // The sizes are kept whole on one line: \x01 is a space that does not break.
    const std::string text = "MarlGate needs a terminal of at least 80\x01x\x01" + std::to_string(kLeastRows) +
                             "; this one is " + std::to_string(cols) + "\x01x\x01" + std::to_string(rows) +
                             ". Please make it larger, or press Esc to leave.";
    std::string out = "\x1b[0m\x1b[H\x1b[2J";
    if (cols < 1 || rows < 1) return out;
    // Word wrap, cutting words longer than a line.
    std::string line;
    int row = 0;
    auto flush = [&]() {
        if (row < rows && !line.empty()) {
            for (char& c : line) {
                if (c == '\x01') c = ' ';
            }
            out += "\x1b[" + std::to_string(row + 1) + "H" + line;
        }
        ++row;
        line.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        i = end + 1;
        while (static_cast<int>(word.size()) > cols) {
            if (!line.empty()) flush();
            line = word.substr(0, static_cast<size_t>(cols));
            word.erase(0, static_cast<size_t>(cols));
            flush();
        }
        if (word.empty()) continue;
        const size_t need = line.empty() ? word.size() : line.size() + 1 + word.size();
        if (static_cast<int>(need) > cols) flush();
        if (!line.empty()) line += ' ';
        line += word;
    }
    flush();
    return out;
}
