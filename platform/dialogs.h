// Modal dialogs built from templates in the resources (docs/resource-formats.md), with a
// handler that receives kInitDialog (extra: the parameter), kCommand and kDrawItem, and
// kDestroy once the dialog has ended, before it goes; and, for a dialog that handles input
// itself, kChar (a character typed into an edit: the handler returns non-zero when it took the
// character, which the edit then leaves alone; 0 lets the edit type it) and kPenDown (a press
// on the dialog outside its buttons and edits, at the dialog's client pixels).
// kSize (the client size, as windows get it) comes when the template has the style `sizable`:
// once after kInitDialog and again at every resize.
//
// kCommand carries the control id in the low 16 bits and a notification in the high 16: a
// click on a button or radio button is 0; a list box with the style `notify` sends
// kListSelectionChanged when the user changes its selection (never when the program does); a
// one-line edit sends kEditChanged when the user changes its text in a way its handler did not
// make itself: a key or a paste the handler left to the edit, Delete, Cut, Undo (never when the
// program changes it, nor for a character the handler took).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/surface.h"
#include "platform/window.h"

namespace vaelo::platform {

// What a handler gets with kDrawItem for a button it draws itself.
struct DrawItem {
    WindowId control = kNoWindow;
    int controlId = 0;
    Surface* surface = nullptr;  // the control's, for this drawing only
    Rect rect;                   // the control's own area, from (0, 0)
};

struct FontDescription {
    std::u16string face;
    int height = 0;  // pixels; negative: a character height
    int weight = 0;
    bool underline = false;
};

// An edit's selection in UTF-16 units of its text; start == end is the caret.
struct Selection {
    int start = 0;
    int end = 0;
    friend bool operator==(const Selection&, const Selection&) = default;
};

namespace notify {
constexpr unsigned kListSelectionChanged = 1;
constexpr unsigned kEditChanged = 2;
}  // namespace notify

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Runs the dialog of a template until its handler ends it; returns the end code, or -1
    // when the template is missing or damaged.
    virtual int RunModal(std::uint16_t templateId, WindowId owner, WindowProc handler,
                         std::intptr_t parameter) = 0;
    virtual void End(WindowId dialog, int code) = 0;
    virtual WindowId Item(WindowId dialog, int controlId) = 0;
    virtual std::u16string ItemText(WindowId control, int maxUnits) = 0;
    virtual void SetItemText(WindowId control, const std::u16string& text) = 0;
    virtual Rect ItemRect(WindowId control) = 0;  // in the dialog's client pixels
    // Resizes a control in place, keeping its position and its place among its siblings.
    virtual void ResizeItem(WindowId control, int width, int height) = 0;
    // The surface to measure a control's text on; valid while the dialog runs.
    virtual Surface* ItemSurface(WindowId control) = 0;
    virtual std::optional<FontDescription> ItemFont(WindowId control) = 0;
    // Gives a control a font made on its surface, redrawing it.
    virtual void SetItemFont(WindowId control, ObjectHandle font) = 0;
    // Places a control anew, in the dialog's client pixels, and redraws it.
    virtual void MoveItem(WindowId control, const Rect& rect) = 0;
    virtual void FocusItem(WindowId control) = 0;
    // A tip that says what a control is for, shown when the pointer rests on it.
    virtual void SetItemTip(WindowId control, const std::u16string& text) = 0;
    // What a control is called where its looks do not say it (for a screen reader): a list,
    // an edit or a radio button whose caption is a code. A backend without assistive tools
    // ignores it.
    virtual void SetItemName(WindowId, const std::u16string&) {}

    // List boxes keep their entries in the order they are added; at most one is selected.
    virtual void ListClear(WindowId list) = 0;
    virtual void ListAdd(WindowId list, const std::u16string& text) = 0;
    virtual int ListCount(WindowId list) = 0;
    // The selected entry, -1 for none. Selecting -1 or an index out of range clears it.
    virtual int ListSelection(WindowId list) = 0;
    virtual void ListSelect(WindowId list, int index) = 0;

    // Radio buttons: turning one on, by a click or by the program, turns the dialog's other
    // radio buttons off; the program may also turn them all off.
    virtual bool IsChecked(WindowId button) = 0;
    virtual void SetChecked(WindowId button, bool on) = 0;

    // The dialog's base units in pixels: cx is 4 horizontal dialog units, cy 8 vertical ones.
    // A picture's corner lies at (left × cx / 4, top × cy / 8), each cut toward zero.
    virtual Size BaseUnits(WindowId dialog) = 0;
    // Edits. An edit holds at most `maxUnits` units from now on (typing and ReplaceItemSelection
    // stop there; SetItemText is not cut).
    virtual void LimitItemText(WindowId control, int maxUnits) = 0;
    virtual Selection ItemSelection(WindowId control) = 0;
    // Selects from start to end (clamped to the text; end −1: to its end) and puts the caret
    // at end.
    virtual void SetItemSelection(WindowId control, int start, int end) = 0;
    // Replaces the selection with `text` as typing would, as one change the user can undo;
    // the caret then stands after it. Nothing changes when the limit would be passed.
    virtual void ReplaceItemSelection(WindowId control, const std::u16string& text) = 0;
    // A dialog whose handler draws its client area itself (a template without controls).
    // ClientSurface makes, on its first call, a surface kept for the dialog's life that covers
    // the client area (the part above the OK button row); what the handler draws on it shows.
    // From then on the handler gets kSize with the area's size when the dialog is shown and
    // whenever the area changes size, kPaint when it must be shown again, kPenDown for a press
    // in it (in its pixels), kKeyDown for the arrow, page, Home, End and Enter keys (an Enter
    // the handler leaves, answering non-zero, is OK), and kVScroll from
    // the dialog's scroll bar (on the desktop also from the mouse wheel: one line code per
    // line the desktop scrolls). nullptr when the dialog is not running.
    virtual Surface* ClientSurface(WindowId dialog) = 0;
    // The client area: (0, 0, width, height); empty when the dialog is not running.
    virtual Rect ClientRect(WindowId dialog) = 0;
    // The dialog's own vertical scroll bar, at the right of the client area, shown from the
    // first call: range 0..maximum and the position in one request, then redrawn.
    virtual void SetScrollBar(WindowId dialog, int maximum, int position) = 0;
};

}  // namespace vaelo::platform
