// A real terminal emulator (libvterm) for tests: bytes in, a screen of
// cells with glyphs and colours out, to check what a terminal would show.
// Header-only, so that only the test programs that use it link libvterm.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

// The kind of terminal the emulator plays: by default one like xterm, or
// one like GNU screen as it ships (`altscreen off`, `defbce off`), which
// ignores the alternate screen and erases in its own default colours,
// whatever the current background.
struct TerminalModel {
    bool alternate_screen = true;
    bool back_colour_erase = true;
};

class VtermScreen {
public:
    struct Colour {
        bool is_default = false;
        bool indexed = false;
        int index = -1;    // when indexed
        uint32_t rgb = 0;  // always: 0xRRGGBB, the palette's for an index
    };
    struct Cell {
        char32_t glyph = 0;  // 0 for a cell never written or erased
        Colour fg, bg;
        bool bold = false, underline = false, blink = false, reverse = false;
    };

    VtermScreen(int rows, int cols, const TerminalModel& model = {}) : rows_(rows), cols_(cols), model_(model) {
        vt_ = vterm_new(rows, cols);
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_enable_altscreen(screen_, model.alternate_screen ? 1 : 0);
        callbacks_ = VTermScreenCallbacks{};
        callbacks_.settermprop = &VtermScreen::on_prop;
        callbacks_.bell = &VtermScreen::on_bell;
        callbacks_.sb_pushline = &VtermScreen::on_pushline;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_output_set_callback(vt_, &VtermScreen::on_output, this);
        vterm_screen_reset(screen_, 1);
    }
    ~VtermScreen() { vterm_free(vt_); }
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void feed(std::string_view bytes) {
        if (model_.alternate_screen && model_.back_colour_erase) {
            write(bytes);
        } else {
            write_as_modelled(bytes);
        }
        vterm_screen_flush_damage(screen_);
    }
    void resize(int rows, int cols) {
        rows_ = rows;
        cols_ = cols;
        vterm_set_size(vt_, rows, cols);
    }

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // 1-based row and column.
    Cell cell(int row, int col) const {
        // libvterm counts from 0: cell(1, 1) reads its row 0, column 0.
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
        Cell out;
        // Only the base character is taken; combining marks that follow it in chars are dropped.
        out.glyph = c.chars[0];
        out.fg = colour(c.fg, true);
        out.bg = colour(c.bg, false);
        out.bold = c.attrs.bold;
        // libvterm gives a style number here, so single, double and curly underlines all count.
        out.underline = c.attrs.underline != 0;
        out.blink = c.attrs.blink;
        out.reverse = c.attrs.reverse;
        return out;
    }
    char32_t glyph(int row, int col) const { return cell(row, col).glyph; }

    // The text of `len` cells from (row, col), UTF-8; blank and unwritten cells as spaces.
    std::string text(int row, int col, int len) const {
        std::string s;
        for (int c = col; c < col + len; ++c) {
            char32_t g = glyph(row, c);
            if (g == 0) g = ' ';
            append_utf8(s, g);
        }
        return s;
    }
    std::string row_text(int row) const { return text(row, 1, cols_); }
    // The whole screen, one line per row, trailing blanks cut: for failure messages.
    std::string picture() const {
        std::string s;
        for (int r = 1; r <= rows_; ++r) {
            std::string line = row_text(r);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            s += line;
            s += '\n';
        }
        return s;
    }

    int cursor_row() const { return cursor().row + 1; }
    int cursor_col() const { return cursor().col + 1; }
    bool cursor_visible() const { return cursor_visible_; }
    bool altscreen() const { return altscreen_; }
    int mouse_mode() const { return mouse_mode_; }
    int bells() const { return bells_; }
    int lines_scrolled_off() const { return scrolled_; }
    // What the terminal answered to queries, to be sent back to the program.
    std::string take_output() {
        std::string s;
        // The swap empties output_, so each reply is handed out once and cannot be sent to the
        // program twice.
        s.swap(output_);
        return s;
    }

    // The number of characters in UTF-8 text.
    static size_t glyph_count(const std::string& utf8) {
        size_t n = 0;
        // Continuation bytes have the form 10xxxxxx and are skipped: 0xC3 0xA9 counts 1, for its
        // lead byte alone.
        for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
        return n;
    }

    static void append_utf8(std::string& s, char32_t c) {
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+00E9, for example: 0xE9 >> 6 is 3, giving 0xC3, and the low six bits are 0x29,
            // giving 0xA9.
            s += static_cast<char>(0xC0 | (c >> 6));
            s += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            s += static_cast<char>(0xE0 | (c >> 12));
            s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            s += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

private:
    void write(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    // libvterm has what the model leaves out, so the control sequences
    // concerned are changed on the way: they are held back until whole,
    // and everything else, escape sequences too, goes on as it comes.
    void write_as_modelled(std::string_view bytes) {
        size_t plain = 0;  // the first byte neither written nor held
        for (size_t i = 0; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (held_.empty()) {
                if (c != '\x1b') continue;
                write(bytes.substr(plain, i - plain));
                held_ = c;
            } else if (held_.size() == 1 && c != '[') {
                // Not a control sequence: the Esc goes on as it came, and a second one starts anew.
                write(held_);
                held_.clear();
                if (c == '\x1b') {
                    held_ = c;
                } else {
                    write(std::string_view(&c, 1));
                }
            } else {
                held_ += c;
                if (held_.size() > 2 && c >= 0x40 && c <= 0x7E) {
                    write_control_sequence(held_);
                    held_.clear();
                }
            }
            plain = i + 1;
        }
        if (held_.empty()) write(bytes.substr(plain));
    }
    void write_control_sequence(const std::string& seq) {
        // Without an alternate screen its modes do nothing at all: libvterm
        // would still save and restore the cursor with mode 1049.
        const char final = seq.back();
        const std::string_view params = std::string_view(seq).substr(2, seq.size() - 3);
        if (!model_.alternate_screen && (final == 'h' || final == 'l') &&
            (params == "?47" || params == "?1047" || params == "?1049")) {
            return;
        }
        // libvterm erases in the current background, as a terminal with
        // back-colour erase does: without it, each control sequence that
        // erases (or scrolls blank cells in) goes to it with the background
        // reset around it.
        static constexpr std::string_view kErasing = "@JKLMPSTX";
        if (model_.back_colour_erase || kErasing.find(final) == std::string_view::npos) {
            write(seq);
            return;
        }
        VTermValue bg{};
        vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_BACKGROUND, &bg);
        write("\x1b[49m");
        write(seq);
        write(background_sgr(bg.color));
    }
    static std::string background_sgr(const VTermColor& c) {
        if (VTERM_COLOR_IS_DEFAULT_BG(&c)) return "";
        if (VTERM_COLOR_IS_INDEXED(&c)) {
            const int i = c.indexed.idx;
            if (i < 8) return "\x1b[" + std::to_string(40 + i) + "m";
            if (i < 16) return "\x1b[" + std::to_string(100 + i - 8) + "m";
            return "\x1b[48;5;" + std::to_string(i) + "m";
        }
        return "\x1b[48;2;" + std::to_string(c.rgb.red) + ";" + std::to_string(c.rgb.green) + ";" +
               std::to_string(c.rgb.blue) + "m";
    }

    VTermPos cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }
    Colour colour(VTermColor c, bool foreground) const {
        Colour out;
        out.is_default = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c);
        // The kind of colour must be read before the conversion below, which overwrites c with
        // plain RGB; c is passed by value, so the caller's cell keeps its own.
        if (VTERM_COLOR_IS_INDEXED(&c)) {
            out.indexed = true;
            out.index = c.indexed.idx;
        }
        vterm_screen_convert_color_to_rgb(screen_, &c);
        out.rgb = (uint32_t{c.rgb.red} << 16) | (uint32_t{c.rgb.green} << 8) | c.rgb.blue;
        return out;
    }

    // Returning 1 accepts the change; with 0 libvterm would treat the property as refused.
    static int on_prop(VTermProp prop, VTermValue* val, void* user) {
        auto* self = static_cast<VtermScreen*>(user);
        switch (prop) {
            case VTERM_PROP_CURSORVISIBLE:
                self->cursor_visible_ = val->boolean != 0;
                break;
            case VTERM_PROP_ALTSCREEN:
                self->altscreen_ = val->boolean != 0;
                break;
            case VTERM_PROP_MOUSE:
                self->mouse_mode_ = val->number;
                break;
            default:
                break;
        }
        return 1;
    }
    static int on_bell(void* user) {
        ++static_cast<VtermScreen*>(user)->bells_;
        return 1;
    }
    // Counts lines pushed to the scrollback; their cells are not kept.
    static int on_pushline(int, const VTermScreenCell*, void* user) {
        ++static_cast<VtermScreen*>(user)->scrolled_;
        return 1;
    }
    static void on_output(const char* s, size_t len, void* user) {
        static_cast<VtermScreen*>(user)->output_.append(s, len);
    }

    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_;
    int rows_, cols_;
    TerminalModel model_;
    std::string held_;  // a control sequence not yet whole
    bool cursor_visible_ = true;
    bool altscreen_ = false;
    int mouse_mode_ = 0;
    int bells_ = 0;
    int scrolled_ = 0;
    std::string output_;
};
