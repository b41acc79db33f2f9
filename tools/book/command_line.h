// What both book-tool programs say and read alike: the usage text, the plain arguments of the
// commands without options of their own, and the opening of a book file. vaelo-book and the
// drawing program it hands render, lines, render-index and check to must answer a command in
// the same words, so these live once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vaelo::booktool {

// vaelo-book speaks through stdio and includes <iostream> nowhere: a file that includes it has
// the eight standard streams and their locale set up at every start of the program, whatever the
// command, which costs a search of the whole book a tenth of a millisecond (bench/book_tool.sh).
// Writes text to stderr as it stands.
void WriteStderr(std::string_view text);
// Writes text to stdout and flushes it; false when any of it could not be written.
bool WriteStdout(std::string_view text);

// Prints the usage of every command to stderr; returns 2, the status of a bad command line.
int Usage();

// The arguments after the command of build, unbuild, check, list and dump: `-o FILE` and
// `--raw` taken out wherever they stand, the rest in order.
struct PlainArguments {
    std::vector<std::string> positional;
    std::string out;
    bool raw = false;
};
PlainArguments SplitPlainArguments(const std::vector<std::string>& args);

// The container in `path`, or nothing with the reason on stderr.
std::optional<platform::ResourceContainer> OpenBook(const std::string& path);

}  // namespace vaelo::booktool
