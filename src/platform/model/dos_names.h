// MS-DOS file names: the 8.3 form, the 11-character search template and
// its matching, and the upper-casing DOS applies (ASCII letters only; bytes
// 80h-FFh are kept as they are).
#pragma once

#include <cstddef>

namespace dos::names {

constexpr size_t kMaxName = 12;  // "NNNNNNNN.EEE"

inline char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A character DOS allows in a name: no control characters, no space, none
// of " * + , . / : ; < = > ? [ \ ] | (the dot only as the separator).
bool valid_char(unsigned char c);

// A base of 1 to 8 valid characters, optionally a dot and 1 to 3 more.
bool valid_name(const char* name);

// The search template of a pattern's name part: base and extension padded
// with blanks to 8 and 3, "*" filling the rest of its part with "?".
void make_template(const char* pattern, char tmpl[11]);

// A valid 8.3 name against a template, without regard to case; "?" stands
// for any character, the padding blank included.
bool template_matches(const char tmpl[11], const char* name);

// A name DOS keeps for a device (CON, PRN, AUX, NUL, COM1-COM4, LPT1-LPT3,
// CLOCK$), whatever its case and extension: on DOS it opens the device, so
// it is never the name of a file.
bool device_name(const char* name);

// Names equal without regard to (ASCII) case.
bool same_folded(const char* a, const char* b);

}  // namespace dos::names
