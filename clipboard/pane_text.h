// A pane's text as a screen reader reads it: the view's display lines from the top of the
// article, each in reading order, the lines of one record joined by a space and each record
// ended by a line break; where the pane's top row starts; and the box on the surface of any
// character of it, for magnifiers and for a tool that shows what it reads.
//
// The letters go out as the clipboard's plain text has them (right-to-left records turned to
// reading order, their numbers and Latin runs kept as they read), line by line, so that a
// reader can follow the lines it sees. Nothing in it is a direction mark or another control.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/letter_code.h"
#include "platform/types.h"
#include "view/text_view.h"

namespace vaelo::clipboard {

// Where one display line stands in the pane text, and what its characters are drawn from.
struct PaneLine {
    int start = 0;        // offset of its first character in the text
    int hangCount = 0;    // characters of a hang word read before the line's own text
    int count = 0;        // characters of the line's own text, after the hang word and a space
    int hangStored = 0;   // document offset of the hang word's stored bytes
    int drawnStored = 0;  // document offset of the first byte drawn at the line's x
    std::uint16_t tableOffset = 0;  // the entry's textOffset, to tell a later layout apart
    bool reversed = false;
};

struct PaneText {
    std::u16string text;
    std::vector<PaneLine> lines;  // one per entry of the view's line table
    int readingPosition = 0;      // offset of the first character of the top row's line
};

// The pane text of a view's document and layout; empty without a document or a line table.
// `settings` are the letter settings in force (only the letter base counts: the Reverse option
// changes how letters are drawn, never the order a reader reads them in).
PaneText ReadPaneText(const view::TextView& view, const content::LetterOptions& settings);

// The offset in the pane text where the top row starts; the text's length past its last line.
int ReadingPosition(const view::TextView& view, const PaneText& pane);

// The box of the character at `offset` of the pane text on the view's surface (window pixels),
// measured in its line's font; an empty Rect when the character is not on the page shown, or
// when the view has been laid out anew since `pane` was read.
Rect PaneCharacterBox(view::TextView& view, const PaneText& pane, int offset);

}  // namespace vaelo::clipboard
