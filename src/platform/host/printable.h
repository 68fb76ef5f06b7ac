// Outside text (an argument, TERM, a directory's name) as it can be shown
// in a message on the user's terminal.
#pragma once

#include <string>
#include <string_view>

// `text` with every control character as \xHH, so that what it holds never
// acts on the terminal it is written to.
std::string printable(std::string_view text);
