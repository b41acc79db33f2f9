// The reader's colours by role, in one place: the page, its text styles, rules, the match
// highlight, the title box, the commentary pane under its red line, the active pane's mark, the
// table of contents' cursor and current entry, and the selection. Two sets: light (the
// reader's own, black on white) and dark, whose roles keep their look (titles blue, the match
// blue on yellow, the red line, the commentary tinted) at a contrast of at least 4.5:1 for
// every text colour on the background it is drawn on.
//
// A view is handed its set as a parameter; nothing below the shell decides which one is in
// force, and nothing here reads the desktop.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace vaelo::view {

struct ColourSet {
    Color paper;      // the page's background, and the table of contents'
    Color text;       // body text
    Color title;      // larger bold text: titles
    Color smallText;  // small text
    Color rule;       // a paragraph rule
    Color matchText;  // the search match
    Color matchPaper;
    Color commentaryPaper;  // the bottom pane's background
    Color separator;        // the line above the bottom pane
    Color titleBoxText;     // the title box after a search: text on its paper, in three frames
    Color titleBoxPaper;
    Color titleBoxOuter;
    Color titleBoxMiddle;
    Color titleBoxInner;
    Color activeMark;   // the bar beside the pane the keys scroll
    Color cursorFrame;  // the table of contents' keyboard cursor
    Color currentText;  // the current page's entry in the table of contents
    Color currentPaper;
    Color selectionText;  // selected text, where the desktop gives no colours of its own
    Color selectionPaper;
    bool dark;
};

const ColourSet& LightColours();
const ColourSet& DarkColours();
inline const ColourSet& Colours(bool dark) { return dark ? DarkColours() : LightColours(); }

// The text colour of a style key: small text, larger bold titles, or body text.
Color StyleTextColour(const ColourSet& colours, std::uint8_t styleKey);

// Relative luminance and contrast ratio of two colours, as accessibility checks count them:
// from 1 (the same) to 21 (black on white).
double RelativeLuminance(Color colour);
double ContrastRatio(Color a, Color b);

}  // namespace vaelo::view
