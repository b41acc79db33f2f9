// vaelo-book-render: the book tool's commands that lay out or measure with the fonts the
// reader draws with, on the Qt surface. vaelo-book hands render, lines, render-index and check
// to this program with its own arguments (tools/book/drawing_tool.h), so that its other
// commands start without Qt; run by hand it answers those four the same way.
#include <iostream>
#include <string>
#include <vector>

#include "tools/book/command_line.h"
#include "tools/render/check_command.h"
#include "tools/render/lines_command.h"
#include "tools/render/render_command.h"
#include "tools/render/render_index_command.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return vaelo::booktool::Usage();
    const std::string& command = args[0];
    if (command == "render") return vaelo::tools::RunRenderCommand(args);
    if (command == "lines") return vaelo::tools::RunLinesCommand(args, std::cout);
    if (command == "render-index") return vaelo::tools::RunRenderIndexCommand(args);
    if (command == "check") return vaelo::tools::RunCheckCommand(args);
    return vaelo::booktool::Usage();
}
