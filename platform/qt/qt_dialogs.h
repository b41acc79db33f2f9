// Modal dialogs built from the templates of the resources, on Qt Widgets. Sizes and places in
// dialog units become pixels through the base units of the template's font (horizontal: the
// average letter width over four, vertical: the line height over eight), so a template keeps
// its proportions at any font size.
//
//  [X] Caption, position centred on the owner (or the screen), template size.
//  [X] Static text ('&' marks an access letter unless `noprefix`), pictures from bitmaps at
//      their own size, push buttons, buttons the handler draws (kDrawItem on a QtSurface of the
//      button's size), single-line edits.
//  [X] kInitDialog (extra: the parameter) before the dialog shows; kCommand with the control
//      id on a click; Enter is command 1 (or the focused button), Esc and the close box are
//      command 2; End ends the loop and RunModal returns the code; -1 without a template.
//  [X] An OK button in the caption (style `okbutton`) is an OK button under the controls.
//  [X] Item, ItemText, SetItemText, ItemRect, ResizeItem (in place), ItemSurface (kept for the
//      dialog's life), ItemFont, SetItemFont (a font made on the ItemSurface).
//  [X] A quit request (SIGTERM) ends running dialogs with 2 (EndAll).
//  [X] BaseUnits; edits with a limit, a selection to read and set, ReplaceItemSelection (an
//      undoable change); a typed character goes to the handler as kChar before the edit
//      types it; a change the user makes that the handler did not (Delete, Cut, Undo, a key
//      the handler left to the edit) is kCommand with kEditChanged; a press outside buttons
//      and edits is kPenDown. An edit with the style
//      `visual` shows its characters in the order they stand, left to right, with no
//      reordering of right-to-left letters, and the caret by the letter it stands at; text
//      pasted into it is typed, character by character, through the handler, and a copy gives
//      reading order (qt_visual_edit.h). `right` aligns an edit's text right, `center` a
//      static text's.
//  [X] List boxes (QListWidget) in the program's order; a change of selection by the user is
//      kCommand with kListSelectionChanged when the list has `notify`. Down in a list with no
//      selection selects its first entry; Enter in a list is command 1.
//  [X] A list entry in right-to-left text stands at the list's right edge. A list with
//      `activate` takes a double click on an entry as OK.
//  [X] Check boxes (`checkbox`, QCheckBox): a click turns one over and is its command.
//  [X] Automatic radio buttons (QRadioButton, exclusive among the dialog's radio buttons); the
//      program can turn every one of them off.
//  [X] Multi-line edits (`multiline`, `right`): text shown in string order, left to right with
//      no bidirectional reordering, like everything the program draws.
//  [X] `sizable` dialogs: the user may resize them; kSize after kInitDialog and at every
//      resize, with the client size above the OK / Cancel row. `cancelbutton`: a Cancel button
//      beside OK. MoveItem, FocusItem.
//  [X] kDestroy to the handler once the dialog has ended, before its widgets go.
//  [X] A client area the handler draws (ClientSurface): a kept QtSurface shown in a widget above
//      the OK button row; kSize, kPaint, kPenDown (left button; a double click is one press),
//      kKeyDown for the arrow, page, Home, End and Enter keys, the keypad's included, the mouse
//      wheel as kVScroll line codes (the desktop's lines per step). The area has the keys; the
//      OK and Cancel buttons never take the focus. Such a dialog opens at least as large as its
//      owner and can be resized.
//  [X] A dialog moves with its owner, and a press that ends it takes the rest of its double
//      click along (qt_dialog_desktop.h). A sizable dialog shrinks no smaller than its template.
//  [ ] A frame without minimise and maximise boxes on every window manager: the dialog asks
//      for caption and close box only (Motif hints), which a manager may overrule (openbox
//      offers minimise on every dialog and maximise on every resizable window).
//  [X] Accessible names of controls (SetItemName); a visual edit and a multi-line edit show
//      assistive tools their text in reading order, without the marks that order the display
//      (qt_accessible.h).
//  [X] Tool tips on controls (SetItemTip). Multi-line edits and radio buttons are tab stops;
//      Tab leaves a multi-line edit.
//  [X] The dialog's own vertical scroll bar (SetScrollBar): every action as its kVScroll code;
//      a drag sends the thumb's position (code 5), its release code 4, then code 8.
//  [ ] Underlined fonts: Surface::CreateFont has no underline, so SetItemFont cannot give one.
//  [ ] Edit change notifications, check boxes: no template uses them yet.
#pragma once

#include <QDialog>
#include <QPointF>
#include <QPointer>
#include <QScrollBar>
#include <map>
#include <memory>
#include <vector>

#include "platform/dialogs.h"
#include "platform/ui_resources.h"

namespace vaelo::platform::qt {

class QtWindows;
class QtSurface;

class QtDialogs final : public Dialogs {
  public:
    explicit QtDialogs(QtWindows& windows);
    ~QtDialogs() override;
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

    int RunModal(std::uint16_t templateId, WindowId owner, WindowProc handler,
                 std::intptr_t parameter) override;
    void End(WindowId dialog, int code) override;
    WindowId Item(WindowId dialog, int controlId) override;
    std::u16string ItemText(WindowId control, int maxUnits) override;
    void SetItemText(WindowId control, const std::u16string& text) override;
    Rect ItemRect(WindowId control) override;
    void ResizeItem(WindowId control, int width, int height) override;
    Surface* ItemSurface(WindowId control) override;
    std::optional<FontDescription> ItemFont(WindowId control) override;
    void SetItemFont(WindowId control, ObjectHandle font) override;
    Size BaseUnits(WindowId dialog) override;
    void LimitItemText(WindowId control, int maxUnits) override;
    Selection ItemSelection(WindowId control) override;
    void SetItemSelection(WindowId control, int start, int end) override;
    void ReplaceItemSelection(WindowId control, const std::u16string& text) override;
    void MoveItem(WindowId control, const Rect& rect) override;
    void FocusItem(WindowId control) override;
    void SetItemTip(WindowId control, const std::u16string& text) override;
    void SetItemName(WindowId control, const std::u16string& name) override;
    void ListClear(WindowId list) override;
    void ListAdd(WindowId list, const std::u16string& text) override;
    int ListCount(WindowId list) override;
    int ListSelection(WindowId list) override;
    void ListSelect(WindowId list, int index) override;
    bool IsChecked(WindowId button) override;
    void SetChecked(WindowId button, bool on) override;
    Surface* ClientSurface(WindowId dialog) override;
    Rect ClientRect(WindowId dialog) override;
    void SetScrollBar(WindowId dialog, int maximum, int position) override;

    // Ends every running dialog with `code`; true while any of them has yet to return.
    bool EndAll(int code);
    // The widget of a running dialog (for tests and screenshots).
    QDialog* DialogOf(WindowId dialog) const;
    // The client area a handler draws and the dialog's scroll bar (for tests and screenshots).
    QWidget* ClientAreaOf(WindowId dialog) const;
    QScrollBar* ScrollBarOf(WindowId dialog) const;
    // A press at (x, y) of the dialog's client area when it has one drawn, else of the dialog,
    // as a click there would make it (an item pressed through an assistive tool).
    void Press(WindowId dialog, int x, int y);

    class DialogWidget;
    class OwnerDrawnButton;
    class EditWidget;
    class ClientArea;
    struct Control;
    struct Running;

  private:
    friend class DialogWidget;
    friend class OwnerDrawnButton;
    friend class EditWidget;
    friend class ClientArea;

    Control* FindControl(WindowId control) const;
    WindowId DialogOfControl(const Control& control) const;
    // Above 0 while the program itself changes an edit's text: no kEditChanged for that.
    int programEdits_ = 0;
    std::intptr_t Call(WindowId dialog, unsigned message, std::uintptr_t value,
                       std::intptr_t extra);
    void Build(Running& run, const DialogTemplate& tmpl, QWidget* owner);
    void Paint(Control& control, QWidget& button);
    // Lays the OK / Cancel row out along the bottom, tells a sizable dialog its new size and
    // places a client area the handler draws.
    void Arrange(Running& run);
    void ScrollAction(WindowId dialog, int action);
    // After the handler had a press: a press that ended the dialog keeps the rest of its
    // double click from the window under it.
    void AfterPress(WindowId dialog, QPointF global);

    QtWindows& windows_;
    std::map<WindowId, std::unique_ptr<Running>> running_;
};

}  // namespace vaelo::platform::qt
