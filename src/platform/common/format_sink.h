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

// Conversions %d %i %u %o %x %X %c %s %%; the flags '-', '0', '+', ' ' and
// '#'; width and precision, either of them also as "*" (an int argument: a
// negative width is the '-' flag, a negative precision none given); the
// modifiers "hh", "h" and "l".  Without "l" the integers are the program's
// 16-bit ints, as its compiler had them, so "h" changes nothing.  A
// directive it does not know is written as it stands, and so is the rest of
// the format after it: no argument is taken for a directive it was not meant
// for.  Among them are %n, which would write through a pointer, and the
// floating conversions %e %f %g %E %G %a, since the MS-DOS build takes no
// floating point for granted (a 386 may have no coprocessor).
void fmt_emit(FormatSink& sink, const char* format, va_list args);
