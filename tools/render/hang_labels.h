// Hang words that do not fit their column at the default font size. The reader widens the
// column for such a line, so nothing is lost, but the line's text then starts further in than
// its neighbours': a book should choose a hang code whose column holds its labels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/document.h"
#include "platform/surface.h"

class QGuiApplication;

namespace vaelo::tools {

// One line per hanging record of `doc` whose first word in reading order is wider than its hang
// column, measured on `surface` in the reader's default font (size 0, letter base 1488):
// "offset N: the hang word is W px wide, its column (hang=C) C px".
std::vector<std::string> WideHangLabels(const content::Document& doc, platform::Surface& surface);

// Qt needs an application object for fonts; a command-line run has none, and no display.
// Returns the object it made (keep it while measuring), or nothing when one exists.
std::unique_ptr<QGuiApplication> EnsureGuiApplication();

}  // namespace vaelo::tools
