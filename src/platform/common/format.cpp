// The small formatted print of the program's run-time.
#include <cstdint>
#include <cstring>

#include "platform/common/format_sink.h"
#include "platform/dos.h"

namespace {

constexpr int kMaxField = 0x7FFF;  // widths and precisions are 16-bit ints

struct Spec {
    bool left = false;
    bool zero = false;
    bool plus = false;   // a sign before a positive number too
    bool space = false;  // a space there, unless `plus`
    bool alt = false;    // "0x" before a hexadecimal number, a leading 0 in octal
    int width = 0;
    int precision = -1;  // none given
};

// The width of an integer argument: "hh", "h" or none (the program's int is
// 16 bits wide, as short is), or "l".
enum class Size { Char, Int, Long };

int read_number(const char*& p) {
    int n = 0;
    while (*p >= '0' && *p <= '9') {
        if (n < kMaxField) n = n * 10 + (*p - '0');
        ++p;
    }
    return n < kMaxField ? n : kMaxField;
}

// The magnitude of a width or precision given as "*", within a field's
// range.
int field_of(int16_t value) {
    const int32_t magnitude = value < 0 ? -int32_t{value} : int32_t{value};
    return magnitude < kMaxField ? static_cast<int>(magnitude) : kMaxField;
}

void repeat(FormatSink& sink, char c, int count) {
    for (int i = 0; i < count; ++i) sink.put(c);
}

void emit_text(FormatSink& sink, const Spec& spec, const char* text) {
    int len = 0;
    while (text[len] != '\0' && (spec.precision < 0 || len < spec.precision)) ++len;
    int pad = spec.width > len ? spec.width - len : 0;
    if (!spec.left) repeat(sink, ' ', pad);
    for (int i = 0; i < len; ++i) sink.put(text[i]);
    if (spec.left) repeat(sink, ' ', pad);
}

// `prefix` is what stands before the digits and any zeros: a sign, "0x" or
// nothing.
void emit_integer(FormatSink& sink, const Spec& spec, uint32_t magnitude, const char* prefix, unsigned base,
                  bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char text[12];
    int len = 0;
    // Precision 0 prints nothing for the value 0.
    if (magnitude != 0 || spec.precision != 0) {
        do {
            text[len++] = digits[magnitude % base];
            magnitude /= base;
        } while (magnitude != 0);
    }
    int zeros = spec.precision > len ? spec.precision - len : 0;
    // The alternative octal form begins with a 0, written or added.
    if (spec.alt && base == 8 && zeros == 0 && (len == 0 || text[len - 1] != '0')) zeros = 1;
    const int prefix_len = static_cast<int>(strlen(prefix));
    const int body = prefix_len + zeros + len;
    int pad = spec.width > body ? spec.width - body : 0;
    if (spec.zero && !spec.left && spec.precision < 0) {
        zeros += pad;
        pad = 0;
    }
    if (!spec.left) repeat(sink, ' ', pad);
    for (int i = 0; i < prefix_len; ++i) sink.put(prefix[i]);
    repeat(sink, '0', zeros);
    while (len > 0) sink.put(text[--len]);
    if (spec.left) repeat(sink, ' ', pad);
}

const char* sign_of(const Spec& spec, bool negative) {
    if (negative) return "-";
    if (spec.plus) return "+";
    return spec.space ? " " : "";
}

const char* unsigned_prefix(const Spec& spec, char conversion, uint32_t value) {
    if (!spec.alt || value == 0) return "";
    if (conversion == 'x') return "0x";
    return conversion == 'X' ? "0X" : "";
}

unsigned base_of(char conversion) {
    switch (conversion) {
        case 'o':
            return 8;
        case 'u':
            return 10;
        default:
            return 16;
    }
}

class BufferSink final : public FormatSink {
public:
    // The count stored must fit the 16-bit result.
    BufferSink(char* buffer, uint16_t size) : buffer_(buffer), size_(size < 0x8000 ? size : 0x8000) {}
    void put(char c) override {
        if (stored_ + 1 < size_) buffer_[stored_++] = c;
    }
    int16_t finish() {
        if (size_ > 0) buffer_[stored_] = '\0';
        return static_cast<int16_t>(stored_);
    }

private:
    char* buffer_;
    uint16_t size_;
    uint16_t stored_ = 0;
};

}  // namespace

void fmt_emit(FormatSink& sink, const char* format, va_list args) {
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            sink.put(*p);
            continue;
        }
        const char* start = p++;
        Spec spec;
        for (;; ++p) {
            if (*p == '-') {
                spec.left = true;
            } else if (*p == '0') {
                spec.zero = true;
            } else if (*p == '+') {
                spec.plus = true;
            } else if (*p == ' ') {
                spec.space = true;
            } else if (*p == '#') {
                spec.alt = true;
            } else {
                break;
            }
        }
        if (*p == '*') {
            ++p;
            const auto width = static_cast<int16_t>(va_arg(args, int));
            if (width < 0) spec.left = true;
            spec.width = field_of(width);
        } else {
            spec.width = read_number(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                const auto precision = static_cast<int16_t>(va_arg(args, int));
                spec.precision = precision < 0 ? -1 : field_of(precision);
            } else {
                spec.precision = read_number(p);
            }
        }
        Size size = Size::Int;
        if (*p == 'l') {
            size = Size::Long;
            ++p;
        } else if (*p == 'h') {
            ++p;
            if (*p == 'h') {
                size = Size::Char;
                ++p;
            }
        }
        switch (*p) {
            case 'd':
            case 'i': {
                int32_t v = size == Size::Long ? static_cast<int32_t>(va_arg(args, long)) : va_arg(args, int);
                v = size == Size::Long ? v : size == Size::Int ? static_cast<int16_t>(v) : static_cast<int8_t>(v);
                uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
                emit_integer(sink, spec, magnitude, sign_of(spec, v < 0), 10, false);
                break;
            }
            case 'u':
            case 'o':
            case 'x':
            case 'X': {
                uint32_t v = size == Size::Long ? static_cast<uint32_t>(va_arg(args, unsigned long))
                                                : static_cast<uint32_t>(va_arg(args, unsigned));
                v = size == Size::Long ? v : size == Size::Int ? static_cast<uint16_t>(v) : static_cast<uint8_t>(v);
                emit_integer(sink, spec, v, unsigned_prefix(spec, *p, v), base_of(*p), *p == 'X');
                break;
            }
            case 'c': {
                int pad = spec.width > 1 ? spec.width - 1 : 0;
                if (!spec.left) repeat(sink, ' ', pad);
                sink.put(static_cast<char>(va_arg(args, int)));
                if (spec.left) repeat(sink, ' ', pad);
                break;
            }
            case 's': {
                const char* text = va_arg(args, const char*);
                emit_text(sink, spec, text != nullptr ? text : "(null)");
                break;
            }
            case '%':
                sink.put('%');
                break;
            default:
                // Not a conversion (or a lone "%" at the end): it and the
                // rest of the format are shown as they stand, since the
                // arguments can no longer be told apart.
                for (const char* q = start; *q != '\0'; ++q) sink.put(*q);
                return;
        }
    }
}

int16_t fmt_vformat(char* buffer, uint16_t size, const char* format, va_list args) {
    BufferSink sink(buffer, size);
    fmt_emit(sink, format, args);
    return sink.finish();
}

int16_t fmt_format(char* buffer, uint16_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int16_t n = fmt_vformat(buffer, size, format, args);
    va_end(args);
    return n;
}
