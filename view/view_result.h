// What the operations of both views (the text view and the index view) report. One name means
// one thing in every operation that returns it; each operation says which of these it returns.
#pragma once

namespace vaelo::view {

enum class ViewResult {
    Ok = 0,
    Missing = -1,        // no view; for painting also no document or no line table
    OutOfMemory = -2,    // the line table or a working copy could not be had
    EmptyDocument = -4,  // the document's first record has nothing to show
    BadSize = -5,        // a width or height of 0 or less
    NothingToDo = 2,     // no document to lay out
    Unchanged = 1,       // a scroll that left the top row where it was
    Moved = 3,           // a scroll without repaint that moved the top row
    LayoutFailed = 4,    // a font change taken whose layout did not succeed; nothing painted
};

}  // namespace vaelo::view
