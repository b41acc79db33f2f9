// Where the pointer is in a text view: the character drawn under or nearest a point of the
// page, as a reading position. The page is read as painting draws it (whole lines, hang words
// in their column, the Reverse option's mirrored strings, the view's own left edge and width),
// so what the user points at is what was drawn there. Painting the selection walks the page
// the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "view/line_walk.h"
#include "view/text_view.h"

namespace vaelo::view {

// A stretch of a line drawn as one string: a hang word, or the line's own text.
struct Segment {
    const std::uint8_t* bytes = nullptr;
    int count = 0;
    int x = 0;
    int width = 0;
};

// The text lines of the page that painting draws, top to bottom, each with the top of its row
// and its segments; the callback runs with the line's font selected on the view's surface.
using PageLineVisitor =
    std::function<void(const ViewLine& line, int y, const Segment* parts, int count)>;
void ForEachPageLine(TextView& view, const PageLineVisitor& visit);

// Whether the strings drawn run backwards against the stored bytes (the Reverse option).
bool DrawnMirrored(const Letters& letters);

// The character shown nearest the point (x, y), as its reading position: in the row under the
// point (the line above for a blank row, the first or last line of the page above or below
// it), and on that line the character under x, the nearest end of the line when x is beyond
// it. nullopt when the page shows no text.
std::optional<std::uint16_t> CharacterAt(TextView& view, int x, int y);

}  // namespace vaelo::view
