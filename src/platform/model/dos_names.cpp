// MS-DOS file names.
#include "platform/model/dos_names.h"

#include <cstring>

namespace dos::names {

bool valid_char(unsigned char c) {
    if (c <= 0x20 || c == 0x7F) return false;
    // strchr also finds the ending zero of its list, but a zero byte has already been refused
    // above. Bytes 80h-FFh pass.
    return std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

bool valid_name(const char* name) {
    size_t base = 0;
    while (name[base] != '\0' && name[base] != '.') {
        if (!valid_char(static_cast<unsigned char>(name[base]))) return false;
        ++base;
    }
    // A leading dot gives a base of 0, so "." and ".." are refused here.
    if (base < 1 || base > 8) return false;
    if (name[base] == '\0') return true;
    const char* ext = name + base + 1;
    size_t len = 0;
    while (ext[len] != '\0') {
        // The dot is not a valid character, so a second one, as in "A.B.C", fails here.
        if (!valid_char(static_cast<unsigned char>(ext[len]))) return false;
        ++len;
    }
    return len >= 1 && len <= 3;
}

// Copies one part of a pattern (up to a dot or the end) into `out` of
// `width` characters; returns where the part ended.
static const char* template_part(const char* p, char* out, size_t width) {
    size_t at = 0;
    for (; *p != '\0' && *p != '.'; ++p) {
        if (*p == '*') {
            while (at < width) out[at++] = '?';
        } else if (at < width) {
            out[at++] = upper(*p);
        }
    }
    return p;
}

void make_template(const char* pattern, char tmpl[11]) {
    std::memset(tmpl, ' ', 11);
    const char* p = template_part(pattern, tmpl, 8);
    // Without a dot the extension stays blank, so "*" matches only names that have none, while
    // "*.*" matches both kinds.
    if (*p == '.') template_part(p + 1, tmpl + 8, 3);
}

bool template_matches(const char tmpl[11], const char* name) {
    char form[11];
    std::memset(form, ' ', sizeof form);
    size_t at = 0;
    const char* p = name;
    // A name longer than 8.3 can never match; it must not run past the form.
    for (; *p != '\0' && *p != '.'; ++p) {
        if (at == 8) return false;
        form[at++] = upper(*p);
    }
    if (*p == '.') {
        // The extension starts at column 8 however short the base is; the columns skipped keep
        // their blanks, as in the template.
        at = 8;
        for (++p; *p != '\0'; ++p) {
            if (at == 11) return false;
            form[at++] = upper(*p);
        }
    }
    for (size_t i = 0; i < 11; ++i) {
        if (tmpl[i] != '?' && tmpl[i] != form[i]) return false;
    }
    return true;
}

bool device_name(const char* name) {
    static constexpr const char* kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                               "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
    const char* dot = std::strchr(name, '.');
    // Only the part before the first dot counts: "con.txt" has a base of 3 and matches CON.
    const size_t base = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
    for (const char* device : kDevices) {
        // Equal lengths keep "CONX" from matching CON and the index below inside both texts.
        if (std::strlen(device) != base) continue;
        size_t i = 0;
        while (i < base && upper(name[i]) == device[i]) ++i;
        if (i == base) return true;
    }
    return false;
}

bool same_folded(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (upper(*a) != upper(*b)) return false;
    }
    // At least one text has ended here, so they are equal only if both have.
    return *a == *b;
}

}  // namespace dos::names
