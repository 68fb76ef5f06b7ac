// The small formatted print of the program's run-time.
#include <cstdint>
#include <cstring>

#include "platform/dos.h"
#include "platform/format_sink.h"

namespace {

constexpr int kMaxField = 0x7FFF;  // widths and precisions are 16-bit ints

struct Spec {
    bool left = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // none given
};

// Leaves `p` on the first character that is no digit; with no digits at all the result is 0.
int read_number(const char*& p) {
    int n = 0;
    while (*p >= '0' && *p <= '9') {
        // Growth stops once the limit is reached, so a long row of digits cannot overflow, yet the
        // rest are still skipped: "40000" gives 32767.
        if (n < kMaxField) n = n * 10 + (*p - '0');
        ++p;
    }
    return n < kMaxField ? n : kMaxField;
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

// The sign comes apart from the magnitude, so that it can stand before the zeros but after the
// blanks. Digits are found lowest first and written from the end of `text` backwards.
void emit_integer(FormatSink& sink, const Spec& spec, uint32_t magnitude, bool negative, unsigned base, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // The longest case is a 32-bit value in octal, 11 digits.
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
    int body = len + zeros + (negative ? 1 : 0);
    int pad = spec.width > body ? spec.width - body : 0;
    // Zero padding gives way to "-" and to a given precision. For -42 with "%05d", len is 2 and
    // body 3, so the pad of 2 turns into zeros: "-0042". With "%5.3d" it stays blank: " -042".
    if (spec.zero && !spec.left && spec.precision < 0) {
        zeros += pad;
        pad = 0;
    }
    if (!spec.left) repeat(sink, ' ', pad);
    if (negative) sink.put('-');
    repeat(sink, '0', zeros);
    while (len > 0) sink.put(text[--len]);
    if (spec.left) repeat(sink, ' ', pad);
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
        // Keeps the last byte for the zero. What does not fit is dropped without a sign to the
        // caller, and the count covers only what was stored: size 4 keeps 3 characters.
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

// Reads each directive in the fixed order flags, width, precision, "l", conversion. Each case
// leaves `p` on the conversion letter, which the loop then steps over.
void fmt_emit(FormatSink& sink, const char* format, va_list args) {
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            sink.put(*p);
            continue;
        }
        // Remembers the "%", so an unknown directive can be written out whole.
        const char* start = p++;
        Spec spec;
        for (;; ++p) {
            if (*p == '-') {
                spec.left = true;
            } else if (*p == '0') {
                // Zeros before the width are taken here as flags, so "%05d" reaches read_number as
                // "5".
                spec.zero = true;
            } else {
                break;
            }
        }
        spec.width = read_number(p);
        if (*p == '.') {
            ++p;
            // A "." without digits means precision 0, not none given.
            spec.precision = read_number(p);
        }
        bool is_long = *p == 'l';
        if (is_long) ++p;
        switch (*p) {
            case 'd':
            case 'i': {
                // Without "l" only the low 16 bits count, as signed: 40000 prints as -25536.
                int32_t v =
                    is_long ? static_cast<int32_t>(va_arg(args, long)) : static_cast<int16_t>(va_arg(args, int));
                // Negating as unsigned also works for the lowest 32-bit value, whose magnitude
                // 2147483648 has no positive int32_t.
                uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
                emit_integer(sink, spec, magnitude, v < 0, 10, false);
                break;
            }
            case 'u':
            case 'o':
            case 'x':
            case 'X': {
                // The cut to 16 bits drops the sign extension of a wider int, so -1 with "%x"
                // prints "ffff".
                uint32_t v = is_long ? static_cast<uint32_t>(va_arg(args, unsigned long))
                                     : static_cast<uint16_t>(va_arg(args, unsigned));
                emit_integer(sink, spec, v, false, base_of(*p), *p == 'X');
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
    // Must come after all output, since only finish writes the closing zero.
    return sink.finish();
}

int16_t fmt_format(char* buffer, uint16_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int16_t n = fmt_vformat(buffer, size, format, args);
    va_end(args);
    return n;
}
