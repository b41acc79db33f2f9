// `vaelo-book search FILE PATTERN [--from A[:OFFSET]] [--no-commentary] [--code]`: the walk of
// Search Again over a book file, without windows.
#pragma once

#include <string>
#include <vector>

namespace vaelo::booktool {

// args[0] is "search". Prints "article A, bytes S..E" and returns 0 for a match, prints
// "Not Found!" and returns 1 without one, and returns 2 with a message for anything it
// cannot use.
int RunSearchCommand(const std::vector<std::string>& args);

}  // namespace vaelo::booktool
