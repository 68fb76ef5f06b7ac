// What the input fuzz targets share: the check that ends a run when an
// invariant breaks, and events compared as the machine would see them.
#pragma once

#include <cstdlib>

#include "platform/host/input_decoder.h"

inline void check(bool ok) {
    if (!ok) std::abort();
}

inline bool same_event(const InputEvent& a, const InputEvent& b) {
    if (a.kind != b.kind) return false;
    if (a.kind == InputEvent::Kind::key) return a.key == b.key;
    if (a.kind == InputEvent::Kind::reply) return a.reply == b.reply;
    return a.mouse == b.mouse;
}
