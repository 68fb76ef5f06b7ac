// The formatted print's engine, writing to any destination a character at a
// time: a bounded buffer (fmt_vformat) or an MS-DOS handle (dos_printf,
// dos_fprintf).
#pragma once

#include <cstdarg>

class FormatSink {
public:
    virtual void put(char c) = 0;

protected:
    ~FormatSink() = default;
};

// Conversions %d %i %u %o %x %X %c %s %%, the "l" modifier, flags '-' and
// '0', width and precision.  Without "l" the integers are the program's
// 16-bit ints, as its compiler had them.  A directive it does not know is
// written as it stands, and so is the rest of the format after it: no
// argument is taken for a directive it was not meant for.
void fmt_emit(FormatSink& sink, const char* format, va_list args);
