// `vaelo-book render-index`: the Choose Section dialog's client area, painted through the real
// Qt surface, off screen, into a PNG: the book's index with the bookmark group in front,
// opened down to article N. The icons come from the container when it holds them (the
// program's resource container does; a book container alone draws the rows without them).
//
//   vaelo-book render-index FILE --width W --height H [--reveal N] [--bookmarks A,B]
//                          [--font FACE] [--size PX] -o out.png
#pragma once

#include <string>
#include <vector>

namespace vaelo::tools {

// 0 when the PNG was written, 2 for bad arguments, 1 for any other failure.
int RunRenderIndexCommand(const std::vector<std::string>& args);

}  // namespace vaelo::tools
