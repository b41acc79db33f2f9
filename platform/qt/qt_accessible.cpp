/*
 * Publishes what the program draws itself to Qt accessibility: pane text as read-only documents,
 * drawn tree or keyboard items as tree items or buttons, and right-to-left edits in reading order.
 * QtAccessibility keeps the published data keyed by window id, and the interfaces it registers
 * look that data up through gRole on every call, so one whose data is forgotten simply turns
 * invalid. A factory installed once gives marked widgets a HostInterface listing those interfaces
 * as extra children, and an update handler rewrites the events of reading-order edits. MarkHost
 * ties a widget to its id through a dynamic property.
 */
#include "platform/qt/qt_accessible.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>

#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_visual_edit.h"
#include "platform/qt/qt_windows.h"

namespace vaelo::platform::qt {
namespace {

// The single live role; every interface below reaches its data only through it, and the destructor
// clears it so they report themselves invalid.
QtAccessibility* gRole = nullptr;
// Dynamic property holding the WindowId a widget hosts, read back by HostId; a widget without it
// gets no HostInterface from the factory.
constexpr char kHostProperty[] = "vaeloAccessibleHost";
constexpr char kReadingOrderProperty[] = "vaeloReadingOrder";
// The reading-order text a reading-order edit last told listeners of.
constexpr char kToldTextProperty[] = "vaeloToldText";

QString Q(const std::u16string& s) { return QString::fromStdU16String(s); }

WindowId HostId(const QWidget* widget) {
    return widget ? static_cast<WindowId>(widget->property(kHostProperty).toULongLong())
                  : kNoWindow;
}

// A rectangle of a widget's pixels on the screen, as accessibility wants it.
QRect OnScreen(const QWidget* widget, const Rect& r) {
    // A missing widget or an empty rectangle gives a null QRect, which offsetAtPoint takes as a
    // line with no box.
    if (!widget || r.Empty()) return {};
    // Only the corner is mapped and the size is kept: a box at (10, 20) sized 30 × 12 in a widget
    // whose origin is at screen (100, 200) becomes (110, 220) sized 30 × 12.
    return {widget->mapToGlobal(QPoint(r.left, r.top)), QSize(r.Width(), r.Height())};
}

// Skips a null interface, which accessibleInterface gives for an id that is no longer registered.
void Tell(QAccessibleInterface* iface, QAccessible::Event type) {
    if (!iface) return;
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

// One pane's text: a read-only document whose caret is the top of the page.
class PaneInterface final : public QAccessibleInterface, public QAccessibleTextInterface {
  public:
    // Keeps only the window and slot, never the text: every query goes through Slot(), so
    // withdrawing the slot makes the interface invalid at once.
    PaneInterface(WindowId window, int slot) : window_(window), slot_(slot) {}

    const QtAccessibility::TextSlot* Slot() const {
        return gRole ? gRole->Text(window_, slot_) : nullptr;
    }
    QWidget* Host() const {
        const auto* slot = Slot();
        return slot ? slot->host.data() : nullptr;
    }

    bool isValid() const override { return Host() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Host() ? Host()->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The host widget's own interface, which in turn lists this one among its extra children.
    QAccessibleInterface* parent() const override {
        return Host() ? QAccessible::queryAccessibleInterface(Host()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Only the name is answered here; the document's content comes through the text interface.
    QString text(QAccessible::Text t) const override {
        const auto* slot = Slot();
        return slot && t == QAccessible::Name ? Q(slot->text.name) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const auto* slot = Slot();
        return slot ? OnScreen(slot->host, slot->text.rect) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Document; }
    // Focused only while the program marks this slot active and the host widget has keyboard
    // focus; a window may hold several slots, and this flag picks the one the keys act on.
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.focusable = true;
        state.multiLine = true;
        state.selectableText = true;
        const auto* slot = Slot();
        if (!slot || !slot->host) {
            state.invalid = true;
            return state;
        }
        state.focused = slot->text.active && slot->host->hasFocus();
        return state;
    }
    // Only the text interface is offered, with no editable or action interface, since the document
    // is read-only.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : nullptr;
    }

    // The selection when there is one; the caret is the reading position.
    void selection(int index, int* start, int* end) const override {
        // The ends are ordered, so a selection stored as 12..5 is reported as 5..12; with no
        // selection both stay 0.
        const auto* slot = Slot();
        *start = *end = 0;
        if (slot && index == 0 && selectionCount() == 1) {
            *start = std::min(slot->text.selectionStart, slot->text.selectionEnd);
            *end = std::max(slot->text.selectionStart, slot->text.selectionEnd);
        }
    }
    int selectionCount() const override {
        const auto* slot = Slot();
        return slot && slot->text.selectionStart != slot->text.selectionEnd ? 1 : 0;
    }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The caret readers are given is the reading position, the top of the page, not a typing
    // caret.
    int cursorPosition() const override {
        const auto* slot = Slot();
        return slot ? slot->text.readingPosition : 0;
    }
    void setCursorPosition(int) override {}
    // Offsets are clamped and a negative end means the end of the text: with 10 characters, (4,
    // -1) gives characters 4..10 and (12, 3) gives an empty string.
    QString text(int start, int end) const override {
        const auto* slot = Slot();
        if (!slot) return {};
        const int n = static_cast<int>(slot->text.text.size());
        start = std::clamp(start, 0, n);
        end = end < 0 ? n : std::clamp(end, start, n);
        return QString::fromUtf16(slot->text.text.data() + start, end - start);
    }
    // Only line boundaries are answered from the program's own line starts; any other boundary
    // falls back to Qt's default, which works over text() and characterCount().
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
        return Line(LineOf(offset), start, end);
    }
    // The line before the one holding the offset; asked on the first line, this is line -1, which
    // Line answers with an empty string and -1 for both ends.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
        return Line(LineOf(offset) - 1, start, end);
    }
    // The line after the one holding the offset; past the last line Line answers empty with -1 for
    // both ends.
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
        return Line(LineOf(offset) + 1, start, end);
    }
    int characterCount() const override {
        const auto* slot = Slot();
        return slot ? static_cast<int>(slot->text.text.size()) : 0;
    }
    QRect characterRect(int offset) const override {
        const auto* slot = Slot();
        if (!slot || !slot->text.characterBox) return {};
        return OnScreen(slot->host, slot->text.characterBox(offset));
    }
    // Each line is first tested by the box of its first character, so only a line whose height
    // band holds the point is scanned character by character.
    int offsetAtPoint(const QPoint& point) const override {
        // Only the lines of the page have boxes; a magnifier asks rarely.
        const auto* slot = Slot();
        if (!slot || !slot->text.characterBox) return -1;
        const auto& starts = slot->text.lineStarts;
        for (std::size_t i = 0; i < starts.size(); ++i) {
            // The last line runs to the end of the text.
            const int end = i + 1 < starts.size() ? starts[i + 1] : characterCount();
            const QRect first = characterRect(starts[i]);
            if (first.isEmpty() || point.y() < first.top() || point.y() > first.bottom()) continue;
            for (int k = starts[i]; k < end; ++k)
                if (characterRect(k).contains(point)) return k;
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

  private:
    int LineOf(int offset) const {
        const auto* slot = Slot();
        if (!slot) return -1;
        const auto& starts = slot->text.lineStarts;
        return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                starts.begin()) -
               1;
    }
    // A display line with what ends it (the space or line break after it).
    QString Line(int line, int* start, int* end) const {
        const auto* slot = Slot();
        *start = *end = -1;
        // An index out of range, including -1 and one past the last line, leaves both ends at -1
        // and returns an empty string.
        if (!slot || line < 0 || line >= static_cast<int>(slot->text.lineStarts.size())) return {};
        *start = slot->text.lineStarts[line];
        *end = line + 1 < static_cast<int>(slot->text.lineStarts.size())
                   ? slot->text.lineStarts[line + 1]
                   : characterCount();
        return text(*start, *end);
    }

    WindowId window_;
    int slot_;
};

// One item of a drawn tree or keyboard.
class ItemInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    // Identified by dialog and position only: a later PublishItems that keeps the count reuses the
    // same interfaces for whatever items now stand at those positions.
    ItemInterface(WindowId dialog, int index) : dialog_(dialog), index_(index) {}

    const AccessibleItem* Item() const {
        const auto* set = gRole ? gRole->Items(dialog_) : nullptr;
        // An index past the current list makes the item null, so the interface stays invalid until
        // the list grows again or the interface is deleted.
        if (!set || index_ >= static_cast<int>(set->items.items.size())) return nullptr;
        return &set->items.items[static_cast<std::size_t>(index_)];
    }
    bool Tree() const {
        const auto* set = gRole ? gRole->Items(dialog_) : nullptr;
        return set && set->items.kind == AccessibleItems::Kind::kTree;
    }
    // The dialog's client area when it has one, otherwise the dialog itself (see ItemHost).
    QWidget* Host() const { return gRole ? gRole->ItemHost(dialog_) : nullptr; }

    bool isValid() const override { return Item() && Host(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Host() ? Host()->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return Host() ? QAccessible::queryAccessibleInterface(Host()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const AccessibleItem* item = Item();
        if (!item) return {};
        if (t == QAccessible::Name) return Q(item->name);
        // The level is given as the description only when above 0, e.g. "level 2".
        if (t == QAccessible::Description && item->level > 0)
            return QStringLiteral("level %1").arg(item->level);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const AccessibleItem* item = Item();
        return item ? OnScreen(Host(), item->rect) : QRect();
    }
    // Items of a tree set are tree items; the items of any other set are reported as buttons.
    QAccessible::Role role() const override {
        return Tree() ? QAccessible::TreeItem : QAccessible::Button;
    }
    // Focus follows the program's current item, but only while the host has keyboard focus; the
    // selection and expansion flags are set only in a tree.
    QAccessible::State state() const override {
        QAccessible::State state;
        const AccessibleItem* item = Item();
        if (!item) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.focused = item->current && Host() && Host()->hasFocus();
        if (Tree()) {
            state.selectable = true;
            state.selected = item->current;
            state.expandable = item->expandable;
            state.expanded = item->expandable && item->expanded;
            state.collapsed = item->expandable && !item->expanded;
        }
        // An item with an empty rectangle is marked offscreen, and Press ignores it.
        if (item->rect.Empty()) state.offscreen = true;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    // One press action, which clicks the item's centre through the dialog (see
    // QtAccessibility::Press).
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && gRole) gRole->Press(dialog_, index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    WindowId dialog_;
    int index_;
};

// A widget the program draws on, with the published parts as children after its widgets.
class HostInterface final : public QAccessibleWidget {
  public:
    HostInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // The widget's own children come first and the published extras after them, so indexes below
    // QAccessibleWidget::childCount() are Qt's and the rest index into ExtraChildren.
    int childCount() const override {
        return QAccessibleWidget::childCount() + static_cast<int>(Extras().size());
    }
    // With 3 own children and 2 extras, index 4 is the second extra and index 5 gives null.
    QAccessibleInterface* child(int index) const override {
        const int own = QAccessibleWidget::childCount();
        if (index < own) return QAccessibleWidget::child(index);
        const auto extras = Extras();
        return index - own < static_cast<int>(extras.size())
                   ? extras[static_cast<std::size_t>(index - own)]
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int own = QAccessibleWidget::indexOfChild(child);
        if (own >= 0) return own;
        const auto extras = Extras();
        const auto it = std::find(extras.begin(), extras.end(), child);
        return it == extras.end()
                   ? -1
                   : QAccessibleWidget::childCount() + static_cast<int>(it - extras.begin());
    }
    // Extras are tested before Qt's own children, so a published region drawn over a child widget
    // wins the hit test.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QAccessibleInterface* extra : Extras())
            if (extra->rect().contains(x, y)) return extra;
        return QAccessibleWidget::childAt(x, y);
    }
    // A focused extra is reported only while the widget itself has focus; otherwise Qt decides.
    QAccessibleInterface* focusChild() const override {
        if (widget()->hasFocus())
            for (QAccessibleInterface* extra : Extras())
                if (extra->state().focused) return extra;
        return QAccessibleWidget::focusChild();
    }
    // A tree is reported only by the widget that ItemHost names for its dialog; other marked
    // widgets keep Qt's role.
    QAccessible::Role role() const override {
        const auto* set = ItemsHere();
        if (set && set->items.kind == AccessibleItems::Kind::kTree) return QAccessible::Tree;
        return QAccessibleWidget::role();
    }
    QString text(QAccessible::Text t) const override {
        const auto* set = ItemsHere();
        // A drawn area is called what it holds; a dialog keeps its caption.
        if (t == QAccessible::Name && set && !set->items.name.empty() && !widget()->isWindow() &&
            widget()->accessibleName().isEmpty())
            return Q(set->items.name);
        return QAccessibleWidget::text(t);
    }

  private:
    // Built anew on each call from the role's maps, so children appear and vanish with each
    // publish and withdraw, with no cache to keep in step.
    std::vector<QAccessibleInterface*> Extras() const {
        return gRole ? gRole->ExtraChildren(widget()) : std::vector<QAccessibleInterface*>{};
    }
    // The dialog and its client area carry the same id, so comparing with ItemHost gives the item
    // set to only one of them.
    const QtAccessibility::ItemSet* ItemsHere() const {
        if (!gRole) return nullptr;
        const WindowId id = HostId(widget());
        return gRole->ItemHost(id) == widget() ? gRole->Items(id) : nullptr;
    }
};

// An edit that shows right-to-left text in display order (the letters as drawn, left to right,
// behind marks that stop the desktop's reordering): a reader gets the text in reading order,
// without the marks, and text it puts in is typed in reading order, as the keys would type it.
class ReadingOrderEdit final : public QAccessibleWidget,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
  public:
    explicit ReadingOrderEdit(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::EditableText) {}

    // The value is the reading-order text, so neither the marks nor the display order reach a
    // reader.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Reading();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Anything but a QLineEdit counts as read-only, since ReadOnly() is true whenever Line()
        // is null.
        state.editable = !ReadOnly();
        state.readOnly = ReadOnly();
        state.multiLine = Multi() != nullptr;
        state.selectableText = true;
        return state;
    }
    // Read-only edits get no editable interface, so a screen reader offers no editing there.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !ReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Display offsets become reading offsets by mirroring: with 3 lead marks and n = 10, a display
    // selection of 2 characters from offset 5 gives first = 2 and reading 6..8.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !Line() || !Line()->hasSelectedText()) return;
        const int first = Line()->selectionStart() - Lead();
        const int n = characterCount();
        *start = std::clamp(n - (first + static_cast<int>(Line()->selectedText().size())), 0, n);
        *end = std::clamp(n - first, 0, n);
    }
    int selectionCount() const override { return Line() && Line()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        if (Line()) Line()->deselect();
    }
    // The inverse of selection(): reading 6..8 with n = 10 and 3 lead marks selects 2 characters
    // from display offset 3 + 10 - 8 = 5. Only a line edit can be selected.
    void setSelection(int, int start, int end) override {
        if (!Line()) return;
        const int n = characterCount();
        start = std::clamp(start, 0, n);
        end = std::clamp(end, start, n);
        Line()->setSelection(Lead() + n - end, end - start);
    }
    // A QTextEdit's caret is mirrored the same way: display position 5 with 3 lead marks and n =
    // 10 is reading offset 8.
    int cursorPosition() const override {
        const int n = characterCount();
        const int shown = Line() ? Line()->cursorPosition() : Multi()->textCursor().position();
        return std::clamp(n - (shown - Lead()), 0, n);
    }
    // Reading offset p lands at display offset Lead + n - p, so reading offset 0 is the display
    // end; only a line edit's caret can be set.
    void setCursorPosition(int position) override {
        if (Line())
            Line()->setCursorPosition(Lead() + characterCount() -
                                      std::clamp(position, 0, characterCount()));
    }
    // Clamped as in the pane: a negative end means the end of the reading-order text.
    QString text(int start, int end) const override {
        const QString reading = Reading();
        start = std::clamp(start, 0, static_cast<int>(reading.size()));
        end = end < 0 ? static_cast<int>(reading.size())
                      : std::clamp(end, start, static_cast<int>(reading.size()));
        return reading.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Reading().size()); }
    // No character boxes are given, so point queries always miss.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

    // Typed where the offset stands, one character at a time, through the dialog's keys.
    void insertText(int offset, const QString& text) override {
        if (!Line()) return;
        // The caret is placed first, so each key typed goes in at that reading offset; each code
        // point from PastedCharacters becomes one key event carrying text and no key code.
        setCursorPosition(offset);
        for (char32_t c : PastedCharacters(text)) Key(0, QString::fromUcs4(&c, 1));
    }
    // Selects the range and sends one Backspace, so the deletion passes through the same key
    // handling as a user's; an empty or reversed range does nothing.
    void deleteText(int start, int end) override {
        if (!Line() || end <= start) return;
        setSelection(0, start, end);
        Key(Qt::Key_Backspace, {});
    }
    // After the deletion the caret mapping is worked out again from the shorter text, so the
    // insert lands at start.
    void replaceText(int start, int end, const QString& text) override {
        deleteText(start, end);
        insertText(start, text);
    }

  private:
    QLineEdit* Line() const { return qobject_cast<QLineEdit*>(widget()); }
    QTextEdit* Multi() const { return qobject_cast<QTextEdit*>(widget()); }
    bool ReadOnly() const { return Line() ? Line()->isReadOnly() : true; }
    QString Shown() const {
        return Line() ? Line()->text() : Multi() ? Multi()->toPlainText() : QString();
    }
    QString Reading() const { return ReadingOrder(Shown()); }
    // The marks in front of the text.
    int Lead() const { return static_cast<int>(Shown().size()) - characterCount(); }
    // Both events go straight to the widget through sendEvent, outside the event queue, so each
    // character is in the text before the next one is sent.
    void Key(int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget(), &release);
    }
};

// When a window with published text gets the focus, the region the keys act on has it: a
// screen reader is told so and reads it, not the bare window.
class FocusWatcher final : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Runs before the widget sees the FocusIn and never stops it; it only tells listeners which
    // published document is focused, and only while an assistive tool is active.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && gRole && QAccessible::isActive())
            for (QAccessibleInterface* extra :
                 gRole->ExtraChildren(qobject_cast<QWidget*>(watched)))
                if (extra->role() == QAccessible::Document && extra->state().focused)
                    Tell(extra, QAccessible::Focus);
        return false;
    }
};

// What an edit that shows display order tells listeners, told in reading order instead. Qt's
// own line edit announces its changes as it holds them: in display order, behind the marks, at
// display offsets, and not for every change (a program's insert() can pass untold); a screen
// reader would speak the marks and put each typed letter at the wrong end. So its own text
// events are dropped, and each change of its text is told from the reading-order text before
// and after it; caret and selection events are told at their reading-order offsets.
QAccessible::UpdateHandler gQtUpdate = nullptr;

// Events go to the handler Qt had before ours was installed, when there was one.
void Forward(QAccessibleEvent* event) {
    if (gQtUpdate) return gQtUpdate(event);
    // No handler of Qt's own: with ours out of the way, the event goes the platform's way.
    QAccessible::UpdateHandler ours = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    // Ours is put back straight away, so later events are rewritten again.
    QAccessible::installUpdateHandler(ours);
}

QString ShownText(QWidget* widget) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text();
    if (auto* multi = qobject_cast<QTextEdit*>(widget)) return multi->toPlainText();
    return {};
}

// The edit's text changed: the change is told as the part between what the reading-order text
// before and after have in common at the start and at the end.
void TellTextChange(QWidget* widget) {
    // The property holds the last reading-order text told, so a textChanged that leaves the
    // reading-order text as it was tells nothing.
    const QString now = ReadingOrder(ShownText(widget));
    const QString before = widget->property(kToldTextProperty).toString();
    if (now == before) return;
    // Stored before the activity check, so the baseline stays current while no tool listens and a
    // change heard later is measured from the right text.
    widget->setProperty(kToldTextProperty, now);
    if (!QAccessible::isActive()) return;
    // Before "abcd" and now "abXd": head stops at 2 and tail at 1, so "c" is removed and "X"
    // inserted at 2, told as one update.
    qsizetype head = 0;
    while (head < now.size() && head < before.size() && now[head] == before[head]) ++head;
    qsizetype tail = 0;
    // The tail is bounded by what follows the head in both strings, so no letter is counted twice:
    // "aa" to "aaa" gives head 2, tail 0 and one "a" inserted at 2.
    while (tail < now.size() - head && tail < before.size() - head &&
           now[now.size() - 1 - tail] == before[before.size() - 1 - tail])
        ++tail;
    const QString removed = before.mid(head, before.size() - head - tail);
    const QString inserted = now.mid(head, now.size() - head - tail);
    const int at = static_cast<int>(head);
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent insert(widget, at, inserted);
        return Forward(&insert);
    }
    if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent remove(widget, at, removed);
        return Forward(&remove);
    }
    QAccessibleTextUpdateEvent update(widget, at, removed, inserted);
    Forward(&update);
}

// The update handler for every accessibility event of the program; only events of widgets marked
// for reading order are changed.
void TellInReadingOrder(QAccessibleEvent* event) {
    QObject* object = event->object();
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->property(kReadingOrderProperty).toBool()) return Forward(event);
    const QAccessible::Event type = event->type();
    if (type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
        type == QAccessible::TextUpdated)
        return;  // told by TellTextChange
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    // Caret and selection events are rebuilt from the reading-order interface the factory gives
    // marked edits, replacing Qt's display offsets.
    if (text && type == QAccessible::TextCaretMoved) {
        QAccessibleTextCursorEvent moved(object, text->cursorPosition());
        return Forward(&moved);
    }
    if (text && type == QAccessible::TextSelectionChanged) {
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        QAccessibleTextSelectionEvent selected(object, start, end);
        return Forward(&selected);
    }
    // Other events of a marked edit pass on unchanged.
    Forward(event);
}

// Returning null lets Qt use its own interface for the widget; the class name argument is not
// looked at.
QAccessibleInterface* HostFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!gRole || !widget) return nullptr;
    // The reading-order check comes first, so a marked edit becomes a ReadingOrderEdit even when
    // it also carries a host id.
    if (widget->property(kReadingOrderProperty).toBool() &&
        (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget)))
        return new ReadingOrderEdit(widget);
    if (!widget->property(kHostProperty).isValid()) return nullptr;
    // A child widget is a client area; a top-level widget is a dialog or a plain window by its
    // class.
    const QAccessible::Role role = !widget->isWindow()              ? QAccessible::Client
                                   : qobject_cast<QDialog*>(widget) ? QAccessible::Dialog
                                                                    : QAccessible::Window;
    return new HostInterface(widget, role);
}

}  // namespace

// guard_ is a bare QObject used as the context of queued calls and destroyed-signal connections,
// so deleting it cuts them all off.
QtAccessibility::QtAccessibility(QtWindows& windows, QtDialogs& dialogs)
    : windows_(windows), dialogs_(dialogs), guard_(std::make_unique<QObject>()) {
    // The factory and update handler are installed once per process even when a role is made
    // again, so gQtUpdate keeps the handler found before the first role.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(HostFactory);
        gQtUpdate = QAccessible::installUpdateHandler(TellInReadingOrder);
    }
    installed = true;
    // A newer role replaces an older one as gRole; the destructor clears gRole only while it still
    // points to this role.
    gRole = this;
    QAccessible::installActivationObserver(this);
}

QtAccessibility::~QtAccessibility() {
    QAccessible::removeActivationObserver(this);
    // The guard goes first, so no destroyed-signal lambda or queued call can reach the role while
    // it is torn down.
    guard_.reset();
    // Ids are collected before Forget runs because Forget erases from the maps being walked; an id
    // with several slots appears more than once, and the later calls find nothing.
    std::vector<WindowId> ids;
    for (const auto& [key, slot] : texts_) ids.push_back(key.first);
    for (const auto& [id, set] : items_) ids.push_back(id);
    for (WindowId id : ids) Forget(id);
    if (gRole == this) gRole = nullptr;
}

void QtAccessibility::MarkHost(QWidget* widget, WindowId id) {
    if (widget) widget->setProperty(kHostProperty, QVariant::fromValue<qulonglong>(id));
}

void QtAccessibility::MarkReadingOrder(QWidget* widget) {
    if (!widget) return;
    widget->setProperty(kReadingOrderProperty, true);
    // The starting text becomes the told baseline, so the first textChanged is measured against
    // what the edit held when marked, not against an empty string.
    widget->setProperty(kToldTextProperty, ReadingOrder(ShownText(widget)));
    // The edit itself is the connection's context, so the lambda goes with the edit.
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        QObject::connect(line, &QLineEdit::textChanged, line, [line] { TellTextChange(line); });
    else if (auto* multi = qobject_cast<QTextEdit*>(widget))
        QObject::connect(multi, &QTextEdit::textChanged, multi, [multi] { TellTextChange(multi); });
}

void QtAccessibility::accessibilityActiveChanged(bool active) {
    // From the loop: the change may come while the program is in the middle of a paint.
    if (active && republish_)
        QMetaObject::invokeMethod(
            guard_.get(),
            [this] {
                // Checked again when the queued call runs, since the callback may be gone or the
                // tool may have stopped listening in between.
                if (republish_ && Active()) republish_();
            },
            Qt::QueuedConnection);
}

// A value set in listening overrides Qt's own activity; with none set, Qt's answer is used.
bool QtAccessibility::Active() { return listening.value_or(QAccessible::isActive()); }

const QtAccessibility::TextSlot* QtAccessibility::Text(WindowId window, int slot) const {
    auto it = texts_.find({window, slot});
    return it == texts_.end() ? nullptr : &it->second;
}

const QtAccessibility::ItemSet* QtAccessibility::Items(WindowId dialog) const {
    auto it = items_.find(dialog);
    return it == items_.end() ? nullptr : &it->second;
}

QWidget* QtAccessibility::ItemHost(WindowId dialog) const {
    if (QWidget* area = dialogs_.ClientAreaOf(dialog)) return area;
    return dialogs_.DialogOf(dialog);
}

// Text slots come first in slot order, from the map's (window, slot) order and the lower_bound at
// slot 0, then the items in index order, the items only on the widget ItemHost names.
std::vector<QAccessibleInterface*> QtAccessibility::ExtraChildren(QWidget* host) const {
    std::vector<QAccessibleInterface*> out;
    const WindowId id = HostId(host);
    if (id == kNoWindow) return out;
    for (auto it = texts_.lower_bound({id, 0}); it != texts_.end() && it->first.first == id; ++it)
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second.id))
            out.push_back(iface);
    if (ItemHost(id) == host)
        if (const ItemSet* set = Items(id))
            for (QAccessible::Id item : set->ids)
                if (QAccessibleInterface* iface = QAccessible::accessibleInterface(item))
                    out.push_back(iface);
    return out;
}

void QtAccessibility::PublishText(WindowId window, int slot, const AccessibleText& text) {
    // Only a window with a widget can publish; a call for an unknown window changes nothing.
    QWidget* host = windows_.Widget(window);
    if (!host) return;
    MarkHost(host, window);
    TextSlot& s = texts_[{window, slot}];
    // A slot just made by operator[] has id 0, which is read as not yet registered.
    const bool created = s.id == 0;
    const bool changed = !created && s.text.text != text.text;
    // The caret is told on creation, on any change of text, or when only the reading position
    // moved.
    const bool moved = created || changed || s.text.readingPosition != text.readingPosition;
    // Focus is told when the slot turns active while its host already has keyboard focus.
    const bool focusCame = text.active && !s.text.active && host->hasFocus();
    // The old text is copied before s.text is overwritten, since the update event needs both.
    const QString oldText = changed ? Q(s.text.text) : QString();
    s.text = text;
    if (created) {
        s.host = host;
        s.id = QAccessible::registerAccessibleInterface(new PaneInterface(window, slot));
        // Forget runs when the host widget is destroyed; with guard_ as context the connection
        // ends with the role.
        QObject::connect(host, &QObject::destroyed, guard_.get(),
                         [this, window] { Forget(window); });
        // One watcher a window, marked on the window: FocusWatcher has no meta-object of its
        // own, so findChild<FocusWatcher*> would take any child for one.
        if (!host->property("vaeloFocusWatched").toBool()) {
            host->setProperty("vaeloFocusWatched", true);
            // The watcher is parented to the host and goes with it.
            host->installEventFilter(new FocusWatcher(host));
        }
        Tell(QAccessible::accessibleInterface(s.id), QAccessible::ObjectCreated);
    }
    // A new page in the region that has the focus is a new document, as a browser's next page
    // is: a screen reader hears of a caret at the same offset as on the page before as
    // nothing new, and of a focus it already had as nothing at all, so the page turn would
    // pass in silence. The new document gets the focus and is read from its caret.
    const bool newDocument = changed && text.active && host->hasFocus();
    // Registering again gives the region a new id, so listeners see a different object rather than
    // the same one with new text.
    if (newDocument) {
        Tell(QAccessible::accessibleInterface(s.id), QAccessible::ObjectDestroyed);
        QAccessible::deleteAccessibleInterface(s.id);
        s.id = QAccessible::registerAccessibleInterface(new PaneInterface(window, slot));
        Tell(QAccessible::accessibleInterface(s.id), QAccessible::ObjectCreated);
    }
    // Looked up after a possible new registration, so the events below reach the current
    // interface.
    QAccessibleInterface* iface = QAccessible::accessibleInterface(s.id);
    // The focus first: a screen reader that hears of a caret before the focus takes the region
    // for its place silently, and then reads nothing of it.
    if (focusCame || newDocument) Tell(iface, QAccessible::Focus);
    // An ordinary change is told as one update replacing the whole old text from offset 0.
    if (changed && !newDocument) {
        QAccessibleTextUpdateEvent update(iface, 0, oldText, Q(text.text));
        QAccessible::updateAccessibility(&update);
    }
    if (moved) {
        QAccessibleTextCursorEvent caret(iface, text.readingPosition);
        QAccessible::updateAccessibility(&caret);
    }
}

void QtAccessibility::WithdrawText(WindowId window, int slot) {
    auto it = texts_.find({window, slot});
    if (it == texts_.end()) return;
    // The destroyed event is told while the interface still exists; the slot is erased before the
    // deletion, so from then on queries find no data.
    const QAccessible::Id id = it->second.id;
    Tell(QAccessible::accessibleInterface(id), QAccessible::ObjectDestroyed);
    texts_.erase(it);
    QAccessible::deleteAccessibleInterface(id);
}

void QtAccessibility::PublishItems(WindowId dialog, const AccessibleItems& items) {
    // Needs the dialog's widget; items for an unknown dialog are dropped.
    QWidget* dialogWidget = dialogs_.DialogOf(dialog);
    if (!dialogWidget) return;
    ItemSet& set = items_[dialog];
    // A set just made by operator[] has no dialog yet; that marks the first publish, the only one
    // that connects the destroyed signal.
    const bool first = !set.dialog;
    // The old current index is read before the items are replaced, so focus is told only when the
    // cursor moved.
    int oldCurrent = -1;
    for (std::size_t i = 0; i < set.items.items.size(); ++i)
        if (set.items.items[i].current) oldCurrent = static_cast<int>(i);
    const std::size_t oldCount = set.ids.size();
    set.items = items;
    set.dialog = dialogWidget;
    QWidget* host = ItemHost(dialog);
    MarkHost(dialogWidget, dialog);
    MarkHost(host, dialog);
    if (first)
        QObject::connect(dialogWidget, &QObject::destroyed, guard_.get(),
                         [this, dialog] { Forget(dialog); });
    const std::size_t n = items.items.size();
    // Interfaces are removed or added only at the end, so those kept keep their positions and ids:
    // going from 5 items to 3 deletes the ids at indexes 4 and 3.
    while (set.ids.size() > n) {
        Tell(QAccessible::accessibleInterface(set.ids.back()), QAccessible::ObjectDestroyed);
        QAccessible::deleteAccessibleInterface(set.ids.back());
        set.ids.pop_back();
    }
    while (set.ids.size() < n) {
        const int index = static_cast<int>(set.ids.size());
        set.ids.push_back(
            QAccessible::registerAccessibleInterface(new ItemInterface(dialog, index)));
        Tell(QAccessible::accessibleInterface(set.ids.back()), QAccessible::ObjectCreated);
    }
    // A change of count tells the host to read its children again; an equal count with new
    // contents sends no reorder.
    if (oldCount != n && host) {
        QAccessibleEvent reorder(host, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    // The keyboard's cursor moved: a screen reader says the item it stands on now.
    for (std::size_t i = 0; i < n; ++i)
        if (items.items[i].current && (static_cast<int>(i) != oldCurrent || first) && host &&
            host->hasFocus())
            Tell(QAccessible::accessibleInterface(set.ids[i]), QAccessible::Focus);
}

// Clicks the centre of the item in the dialog's coordinates: left 10, right 30, top 4, bottom 20
// presses (20, 12). An index out of range or an empty rectangle does nothing.
void QtAccessibility::Press(WindowId dialog, int index) {
    const ItemSet* set = Items(dialog);
    if (!set || index < 0 || index >= static_cast<int>(set->items.items.size())) return;
    const Rect& r = set->items.items[static_cast<std::size_t>(index)].rect;
    if (r.Empty()) return;
    dialogs_.Press(dialog, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Deletes the interfaces without telling listeners and drops every text slot and the item set of
// the id; a second call finds nothing.
void QtAccessibility::Forget(WindowId id) {
    for (auto it = texts_.lower_bound({id, 0}); it != texts_.end() && it->first.first == id;) {
        QAccessible::deleteAccessibleInterface(it->second.id);
        it = texts_.erase(it);
    }
    if (auto it = items_.find(id); it != items_.end()) {
        for (QAccessible::Id item : it->second.ids) QAccessible::deleteAccessibleInterface(item);
        items_.erase(it);
    }
}

}  // namespace vaelo::platform::qt
