// vaelo-book check FILE: every problem of a container, then its warnings, among them the hang
// words wider than their column. Those are measured in the fonts the reader draws with, so the
// command runs where Qt's fonts are: in the drawing program, not in vaelo-book itself.
#pragma once

#include <string>
#include <vector>

namespace vaelo::tools {

// `args` as vaelo-book got them, the command first. Prints to stdout; 0 when the book is sound,
// 1 when it has a problem or cannot be read, 2 (with the usage) for a bad command line.
int RunCheckCommand(const std::vector<std::string>& args);

}  // namespace vaelo::tools
