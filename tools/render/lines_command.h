// `vaelo-book lines FILE N --width W [--font FACE] [--size PX]`: article N laid out as the
// reader lays it out in its pane, on the real Qt surface, printed one display line per output
// line as "RECORD<TAB>TEXT". RECORD numbers the article's records from 0 as the paragraph
// iterator yields them (rules included); TEXT is what the line shows, in reading order, as
// UTF-8: a hanging first line starts with its hang word, and a rule's line has no text. Joining
// one record's lines with a space gives the record's text in reading order, white space aside.
//
// The two panes lay out alike (the same font settings, the same width), so a page (odd N) and
// a commentary (even N) are laid out by the same steps; W is the pane's width in pixels.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "content/document.h"
#include "platform/surface.h"
#include "view/font_spec.h"

namespace vaelo::tools {

struct LinesOptions {
    std::string container;
    int article = 0;
    int width = 0;
    std::u16string face;
    int fontSize = 0;
};

// Reads the arguments that follow "lines" (a leading "lines" is skipped). nullopt with the
// reason in *error when they do not make a run of the command.
std::optional<LinesOptions> ParseLinesArgs(const std::vector<std::string>& args,
                                           std::string* error);

// One display line: the record it belongs to and its text in reading order, as UTF-8.
struct ShownLine {
    int record = 0;
    std::string text;
};

// Lays `doc` out in a view `width` pixels wide on `surface` with the font of `spec` and returns
// its lines; nullopt when the layout refuses the document (*code says why).
std::optional<std::vector<ShownLine>> ShownLines(content::Document doc, platform::Surface& surface,
                                                 const FontSpec& spec, int width, int* code);

// Runs the command, printing to `out`: 0 when the lines were printed, 2 for bad arguments, 1
// for a book or article that cannot be read or laid out, each failure explained on stderr.
int RunLinesCommand(const std::vector<std::string>& args, std::ostream& out);

}  // namespace vaelo::tools
