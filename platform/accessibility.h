// What the program draws itself, told to the desktop's assistive tools (screen readers,
// magnifiers). The panes and the drawn parts of dialogs are pictures to the platform: it knows
// no text and no items there. The program publishes them here, and the backend exposes them as
// the desktop's accessible objects.
//
// The role is optional: without it, or while no assistive tool listens (Active() false), the
// program builds nothing to publish, so reading costs nothing extra.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

namespace vaelo::platform {

// The text of a region of a window that the program draws, such as a pane.
struct AccessibleText {
    std::u16string name;          // what the region is ("Page", "Commentary")
    Rect rect;                    // in the window's client pixels
    std::u16string text;          // in reading order, without direction marks or other controls
    std::vector<int> lineStarts;  // the offset of each display line's first character, rising
    int readingPosition = 0;      // the offset where the shown part starts: the reader's caret
    bool active = false;          // the region the keys act on, which has the focus in the window
    // The selected text, [start, end); equal: none.
    int selectionStart = 0;
    int selectionEnd = 0;
    // The box of the character at an offset, in the window's client pixels; an empty Rect for a
    // character that is not shown. Valid until the next publication for the same region.
    std::function<Rect(int offset)> characterBox;
};

// One item of a drawn list, tree or keyboard.
struct AccessibleItem {
    std::u16string name;
    // In the pixels the dialog's handler hears presses in (kPenDown): a drawn client area's
    // own, else the dialog's. Empty for an item that is not shown (scrolled away).
    Rect rect;
    int level = 0;            // in a tree: 1 at the top; 0 outside a tree
    bool expandable = false;  // has items under it
    bool expanded = false;
    bool current = false;  // the item the keyboard acts on
};

struct AccessibleItems {
    enum class Kind { kTree, kButtons };
    Kind kind = Kind::kButtons;
    std::u16string name;                // of the area that holds them
    std::vector<AccessibleItem> items;  // in reading order
};

class Accessibility {
  public:
    virtual ~Accessibility() = default;
    // True while an assistive tool listens.
    virtual bool Active() = 0;
    // How the program publishes everything it shows again. A tool that starts listening after
    // the program has drawn hears nothing until the next change: the role calls this then.
    virtual void SetRepublish(std::function<void()>) {}
    // The text of one region (slot 0, 1, ...) of a top-level window; it replaces what that
    // slot held. The backend tells listeners what changed (the text, the reading position).
    virtual void PublishText(WindowId window, int slot, const AccessibleText& text) = 0;
    // The region is gone (a pane that no longer shows).
    virtual void WithdrawText(WindowId window, int slot) = 0;
    // The items of a dialog's drawn part: its client area (Dialogs::ClientSurface) when it has
    // one, else the pictures of the dialog. Replaces what the dialog published before. An
    // item pressed through the assistive tool is a press (kPenDown) at its rectangle's centre.
    virtual void PublishItems(WindowId dialog, const AccessibleItems& items) = 0;
};

}  // namespace vaelo::platform
