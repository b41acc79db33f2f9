// The options the program reads before anything else: --help answers and ends, an option
// nobody knows is an error; --version is the entry's to answer. --book FILE and /today are the entry's and the reader's;
// Qt's own options (-platform, -style, ...) go on to Qt.
#pragma once

#include <optional>
#include <ostream>

namespace vaelo {

// nullopt: go on (the entry reads --book, --version and the rest). Otherwise the exit code: 0
// after --help (written to out), 2 for an option that is not known or --book without its file
// (the error and the usage written to err).
std::optional<int> CheckCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace vaelo
