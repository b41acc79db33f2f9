// What a `visual` edit of the dialogs needs on top of QLineEdit. Such an edit holds
// right-to-left text in display order, left to right as drawn, the reverse of reading order
// except for numbers, whose digits stand as they read. So the clipboard cannot take or give its
// text as it stands: text pasted, dropped or pasted with the middle button arrives in reading
// order and goes in as if typed, one character at a time, and a copy gives reading order back,
// with no direction marks.
#pragma once

#include <QClipboard>
#include <QList>
#include <QString>
#include <functional>

class QLineEdit;
class QMenu;

namespace vaelo::platform::qt {

// Display order to reading order: reversed, each run of digits kept as it stands. Direction
// marks and other invisible format characters are left out.
QString ReadingOrder(const QString& display);

// The characters of pasted text that may be typed, in reading order: line breaks, controls and
// invisible format characters (direction marks among them) are left out.
QList<char32_t> PastedCharacters(const QString& text);

// The clipboard side of a visual edit: `type` types one character as a key would.
class VisualEditClipboard {
  public:
    VisualEditClipboard(QLineEdit& edit, std::function<void(char32_t)> type)
        : edit_(edit), type_(std::move(type)) {}

    // The selection, in reading order, to the clipboard; Cut rubs it out afterwards.
    void Copy(QClipboard::Mode mode = QClipboard::Clipboard) const;
    void Cut();
    // The clipboard's text typed at the caret (over the selection).
    void Paste(QClipboard::Mode mode = QClipboard::Clipboard);
    // Points the standard context menu's Cut, Copy and Paste at the ones above.
    void Adopt(QMenu& menu);

  private:
    QLineEdit& edit_;
    std::function<void(char32_t)> type_;
};

}  // namespace vaelo::platform::qt
