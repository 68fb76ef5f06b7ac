// One way to run a table of cases: each case is checked in turn, and a
// failure names the case by its input, written as C++ would write it, so
// that a control byte or an escape sequence reads plainly.
#pragma once

#include <gtest/gtest.h>

template <typename Cases, typename InputOf, typename Check>
void for_each_case(const Cases& cases, InputOf input_of, Check check) {
    for (const auto& c : cases) {
        SCOPED_TRACE("input " + testing::PrintToString(input_of(c)));
        check(c);
    }
}
