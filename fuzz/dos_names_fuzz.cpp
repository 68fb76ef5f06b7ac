// MS-DOS names, templates and case folding on arbitrary bytes.  The input
// is split at its first NUL into a name and a pattern (the pattern is the
// whole input when there is none).
//
// What must hold:
// - a valid name is 1-8 allowed characters, optionally a dot and 1-3 more;
// - a template is 11 characters with no lower-case ASCII letter;
// - a valid name matches the template made from itself, from its
//   upper- and lower-cased forms, from "*.*", and from itself with any of
//   its characters turned into "?";
// - for two valid names, the one's template matches the other exactly when
//   they are the same without regard to case;
// - same_folded is reflexive, symmetric and agrees with upper-casing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/model/dos_names.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::string upper_of(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = dos::names::upper(c);
    return out;
}

std::string lower_of(const std::string& s) {
    std::string out = s;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool matches(const std::string& pattern, const std::string& name) {
    char tmpl[11];
    dos::names::make_template(pattern.c_str(), tmpl);
    return dos::names::template_matches(tmpl, name.c_str());
}

// The shape rule, told independently of valid_name's own loop.
bool shaped_like_8_3(const std::string& n) {
    const size_t dot = n.find('.');
    const std::string base = n.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : n.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string::npos && (ext.empty() || ext.size() > 3)) return false;
    for (char c : base + ext) {
        if (!dos::names::valid_char(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

void check_template(const std::string& pattern) {
    char tmpl[12];
    tmpl[11] = '\x5A';
    dos::names::make_template(pattern.c_str(), tmpl);
    check(tmpl[11] == '\x5A');  // exactly 11 written
    for (int i = 0; i < 11; ++i) check(!(tmpl[i] >= 'a' && tmpl[i] <= 'z'));
}

void check_folding(const std::string& a, const std::string& b) {
    check(dos::names::same_folded(a.c_str(), a.c_str()));
    check(dos::names::same_folded(a.c_str(), b.c_str()) == dos::names::same_folded(b.c_str(), a.c_str()));
    check(dos::names::same_folded(a.c_str(), b.c_str()) == (upper_of(a) == upper_of(b)));
    check(dos::names::same_folded(a.c_str(), upper_of(a).c_str()));
    check(dos::names::same_folded(a.c_str(), lower_of(a).c_str()));
}

void check_valid_name(const std::string& n) {
    check(n.size() <= dos::names::kMaxName);
    check(matches(n, n));
    check(matches(upper_of(n), n));
    check(matches(lower_of(n), n));
    check(matches("*.*", n));
    check(matches("????????.???", n));
    const size_t dot = n.find('.');
    const std::string ext = dot == std::string::npos ? std::string() : n.substr(dot + 1);
    const std::string tail = dot == std::string::npos ? std::string() : n.substr(dot);
    for (size_t i = 0; i < n.size(); ++i) {
        if (i == dot) continue;
        std::string wild = n;
        wild[i] = '?';
        check(matches(wild, n));
        // A star fills the rest of its part: the base up to the dot, or the extension.
        check(matches(n.substr(0, i) + "*" + (i < dot ? tail : std::string()), n));
    }
    check(matches("*." + ext, n));
    check(matches("*", n) == ext.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const size_t cut = strnlen(text, size);
    const std::string name(text, cut);
    const std::string pattern =
        cut < size ? std::string(text + cut + 1, strnlen(text + cut + 1, size - cut - 1)) : name;

    const bool valid = dos::names::valid_name(name.c_str());
    check(valid == shaped_like_8_3(name));
    check_template(pattern);
    check_template(name);
    check_folding(name, pattern);
    if (valid) check_valid_name(name);
    if (valid && dos::names::valid_name(pattern.c_str())) {
        // No wildcard is a valid character: the template is the name itself.
        check(matches(pattern, name) == dos::names::same_folded(pattern.c_str(), name.c_str()));
    }
    if (valid) {
        // Any pattern's template may be tried on a valid name.
        char tmpl[11];
        dos::names::make_template(pattern.c_str(), tmpl);
        (void)dos::names::template_matches(tmpl, name.c_str());
    }
    return 0;
}
