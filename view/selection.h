// A selection in a text view: the characters from the one a press landed on to the one the
// pointer is on, in reading order (view/reading_order.h), widened to whole words after a
// double click and to whole paragraphs after a triple click. It is kept in reading positions,
// which do not depend on the layout, so it stays through a resize or a font change; a new
// document ends it.
#pragma once

#include <cstdint>

#include "content/document.h"
#include "platform/types.h"

namespace vaelo::view {

enum class SelectUnit : std::uint8_t { Character, Word, Paragraph };

struct Selection {
    bool active = false;
    std::uint16_t anchor = 0;  // reading position of the character the selection started on
    std::uint16_t focus = 0;   // and of the one it reaches to
    SelectUnit unit = SelectUnit::Character;
    friend bool operator==(const Selection&, const Selection&) = default;
};

// Drawn behind and in the selected characters; the desktop's highlight colours.
struct SelectionColours {
    Color text = kWhite;
    Color background = 0x00C06030;
};

// Reading positions [begin, end): what a selection covers and a copy writes.
struct ReadingRange {
    std::uint16_t begin = 0;
    std::uint16_t end = 0;
    bool empty() const { return end <= begin; }
    bool Holds(std::uint16_t position) const { return position >= begin && position < end; }
    friend bool operator==(const ReadingRange&, const ReadingRange&) = default;
};

// The range a selection covers in `document`: from the earlier of its two characters to the
// later one, both included, each widened to its word (the characters between spaces in
// reading order) or to its record's whole text. Empty for an inactive selection.
ReadingRange SelectedRange(const content::Document& document, const Selection& selection,
                           bool backwards);

// Everything: every record's text from the document's start to its end.
Selection SelectAll(const content::Document& document);

}  // namespace vaelo::view
