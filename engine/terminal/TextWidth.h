#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::terminal {

// Columns a UTF-8 text takes on a terminal: wide (East Asian) characters take two, combining marks
// none, a malformed byte one.
int DisplayWidth(std::string_view text);

// Breaks a UTF-8 line into pieces of at most `columns` columns: at a space when the piece has one,
// else between characters (never inside one). An empty line stays one empty line.
std::vector<std::string> Wrap(std::string_view line, int columns);

}  // namespace engine::terminal
