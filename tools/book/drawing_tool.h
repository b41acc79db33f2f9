// The hand-over of the commands that need Qt's fonts to a second program.
//
// render, lines and render-index lay out and paint on the Qt surface, and check measures hang
// words in the reader's fonts; linking them into vaelo-book made every command, even `list`
// or `search`, load Qt Gui, ICU and HarfBuzz (some fifty libraries) before doing anything. So
// they live in vaelo-book-render, and vaelo-book replaces itself with that program for them.
// A separate executable rather than a module opened with dlopen: nothing is shared between the
// two at run time, the dynamic linker and dpkg-shlibdeps see the drawing program's Qt
// dependencies as usual, and exec keeps stdout, stderr and the exit status exactly as the
// command leaves them, with no second copy of the tool's state in one process.
#pragma once

#include <string>

namespace vaelo::booktool {

// Whether vaelo-book hands `command` to the drawing program.
bool IsDrawingCommand(const std::string& command);

// Replaces the process with the drawing program, given argv as vaelo-book got it. It is looked
// for beside vaelo-book's own executable (the build tree), then where the install puts it
// relative to that, then at its installed path. Returns only when none can be run, after saying
// so on stderr: the status to end with, 2.
int RunDrawingTool(char** argv);

}  // namespace vaelo::booktool
