// `vaelo-book search FILE PATTERN [--from A[:OFFSET]] [--no-commentary] [--stored | --code]`:
// the walk of Search Again over a book file, without windows. The pattern is taken as a person
// types it into the search field, in reading order; --stored takes it in the field's own order,
// --code as raw bytes.
#pragma once

#include <string>
#include <vector>

namespace vaelo::booktool {

// args[0] is "search". Prints "article A, bytes S..E" and returns 0 for a match, prints
// "Not Found!" and returns 1 without one, and returns 2 with a message for anything it
// cannot use.
int RunSearchCommand(const std::vector<std::string>& args);

}  // namespace vaelo::booktool
