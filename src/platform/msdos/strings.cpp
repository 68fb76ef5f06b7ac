// The C string and memory functions of the DOS build's run-time: plain
// loops, small rather than fast.  The compiler also calls memcpy, memmove
// and memset for copies of its own.
#include <cstring>

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    while (count-- > 0) *d++ = *s++;
    return to;
}

void* memmove(void* to, const void* from, size_t count) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    if (d <= s) return memcpy(to, from, count);
    while (count-- > 0) d[count] = s[count];
    return to;
}

void* memset(void* to, int value, size_t count) {
    auto* d = static_cast<unsigned char*>(to);
    while (count-- > 0) *d++ = static_cast<unsigned char>(value);
    return to;
}

int memcmp(const void* a, const void* b, size_t count) {
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (; count > 0; --count, ++x, ++y) {
        if (*x != *y) return *x - *y;
    }
    return 0;
}

size_t strlen(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

size_t strnlen(const char* text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n] != '\0') ++n;
    return n;
}

int strncmp(const char* a, const char* b, size_t count) {
    for (; count > 0; --count, ++a, ++b) {
        const auto x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x != y) return x - y;
        if (x == 0) break;
    }
    return 0;
}

int strcmp(const char* a, const char* b) { return strncmp(a, b, static_cast<size_t>(-1)); }

// Copies at most `count` characters and pads the rest with zeros; no zero
// is added when the text fills them all.
char* strncpy(char* to, const char* from, size_t count) {
    size_t i = 0;
    for (; i < count && from[i] != '\0'; ++i) to[i] = from[i];
    for (; i < count; ++i) to[i] = '\0';
    return to;
}

char* strchr(const char* text, int c) {
    for (;; ++text) {
        if (*text == static_cast<char>(c)) return const_cast<char*>(text);
        if (*text == '\0') return nullptr;
    }
}

char* strpbrk(const char* text, const char* set) {
    for (; *text != '\0'; ++text) {
        if (strchr(set, *text) != nullptr) return const_cast<char*>(text);
    }
    return nullptr;
}

}  // extern "C"
