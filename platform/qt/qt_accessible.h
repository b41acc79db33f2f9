// The accessibility role of the Qt backend: what the program publishes of the panes and of the
// drawn parts of dialogs becomes accessible objects under the widgets that show them, for the
// desktop's screen readers and magnifiers (at-spi on Linux).
//
//  [X] Active() while Qt's accessibility is on (QAccessible::isActive): otherwise the program
//      publishes nothing, and nothing here runs.
//  [X] Published text: a document child of the window per slot, with Qt's text interface (the
//      text by offset, character, word and line, the reading position as the caret, the
//      selection when there is one, character boxes in screen pixels); a change of text or of
//      the reading position is told with text and caret events.
//  [X] Published items: tree items (level, expanded or collapsed, the current one focused) or
//      buttons, children of a dialog's drawn client area, else of the dialog; pressing one is a
//      press at its centre.
//  [X] Edits that show right-to-left text in display order (the visual search field, the font
//      sample): their text in reading order without direction marks; text put in is typed.
//  [ ] Item levels reach at-spi only in the description: Qt 6.4 hands at-spi no attributes.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/accessibility.h"

namespace vaelo::platform::qt {

class QtWindows;
class QtDialogs;

class QtAccessibility final : public Accessibility, private QAccessible::ActivationObserver {
  public:
    QtAccessibility(QtWindows& windows, QtDialogs& dialogs);
    ~QtAccessibility() override;
    QtAccessibility(const QtAccessibility&) = delete;
    QtAccessibility& operator=(const QtAccessibility&) = delete;

    bool Active() override;
    void SetRepublish(std::function<void()> republish) override {
        republish_ = std::move(republish);
    }
    // Whether a tool listens, said by a test or a benchmark on a platform without a desktop
    // bridge (offscreen), where Qt's own answer is always no. Unset: Qt's answer.
    std::optional<bool> listening;
    void PublishText(WindowId window, int slot, const AccessibleText& text) override;
    void WithdrawText(WindowId window, int slot) override;
    void PublishItems(WindowId dialog, const AccessibleItems& items) override;

    // Marks a widget whose drawn parts this role exposes: a top-level window (its panes) or a
    // dialog and its drawn client area (their items).
    static void MarkHost(QWidget* widget, WindowId id);
    // Marks an edit that shows its text in display order: assistive tools get reading order.
    static void MarkReadingOrder(QWidget* widget);

    // For the interfaces below.
    struct TextSlot {
        AccessibleText text;
        QPointer<QWidget> host;
        QAccessible::Id id = 0;
    };
    struct ItemSet {
        AccessibleItems items;
        QPointer<QWidget> dialog;
        std::vector<QAccessible::Id> ids;
    };
    const TextSlot* Text(WindowId window, int slot) const;
    const ItemSet* Items(WindowId dialog) const;
    // The extra children of a host widget, in order.
    std::vector<QAccessibleInterface*> ExtraChildren(QWidget* host) const;
    // The widget that holds a dialog's items: its drawn area when it has one, else itself.
    QWidget* ItemHost(WindowId dialog) const;
    void Press(WindowId dialog, int index);

  private:
    void Forget(WindowId id);
    // Qt's accessibility came on (a screen reader started, or the bridge connected late).
    void accessibilityActiveChanged(bool active) override;

    QtWindows& windows_;
    QtDialogs& dialogs_;
    std::unique_ptr<QObject> guard_;
    std::function<void()> republish_;  // ends the connections to hosts when this goes
    std::map<std::pair<WindowId, int>, TextSlot> texts_;
    std::map<WindowId, ItemSet> items_;
};

}  // namespace vaelo::platform::qt
