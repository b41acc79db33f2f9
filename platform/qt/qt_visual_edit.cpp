/*
 * Converts between a visual line edit's display-ordered text and the reading order the clipboard
 * carries. ReadingOrder and PastedCharacters both drop controls and invisible format characters.
 * VisualEditClipboard uses ReadingOrder for Copy and Cut, and PastedCharacters for Paste, feeding
 * each character to the type callback. Adopt repoints the context menu's cut, copy and paste
 * actions at these methods.
 */
#include "platform/qt/qt_visual_edit.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <algorithm>

namespace vaelo::platform::qt {
namespace {

bool Invisible(char32_t c) { return c < 0x20 || c == 0x7F || QChar::category(c) == QChar::Other_Format; }

bool Digit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

QString ReadingOrder(const QString& display) {
    QString shown;
    for (QChar c : display)
        if (!Invisible(c.unicode())) shown += c;
    // Worked example: "ab 12" reverses to "21 ba", and the loop below turns the digit run back,
    // giving "12 ba".
    std::reverse(shown.begin(), shown.end());
    // The reversal turned each number round too: put its digits back.
    for (qsizetype i = 0; i < shown.size();) {
        if (!Digit(shown[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < shown.size() && Digit(shown[end])) ++end;
        std::reverse(shown.begin() + i, shown.begin() + end);
        i = end;
    }
    return shown;
}

QList<char32_t> PastedCharacters(const QString& text) {
    QList<char32_t> typed;
    for (char32_t c : text.toUcs4())
        if (!Invisible(c)) typed.push_back(c);
    return typed;
}

void VisualEditClipboard::Copy(QClipboard::Mode mode) const {
    // Only the Normal echo mode copies, so masked or hidden text never reaches the clipboard.
    if (!edit_.hasSelectedText() || edit_.echoMode() != QLineEdit::Normal) return;
    QGuiApplication::clipboard()->setText(ReadingOrder(edit_.selectedText()), mode);
}

void VisualEditClipboard::Cut() {
    if (edit_.isReadOnly() || !edit_.hasSelectedText()) return;
    // Copy must run before del, which removes the selection it reads.
    Copy();
    edit_.del();
}

void VisualEditClipboard::Paste(QClipboard::Mode mode) {
    if (edit_.isReadOnly()) return;
    for (char32_t c : PastedCharacters(QGuiApplication::clipboard()->text(mode))) type_(c);
}

void VisualEditClipboard::Adopt(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        const QString name = action->objectName();
        std::function<void()> own;
        if (name == QLatin1String("edit-cut")) own = [this] { Cut(); };
        if (name == QLatin1String("edit-copy")) own = [this] { Copy(); };
        if (name == QLatin1String("edit-paste")) own = [this] { Paste(); };
        if (!own) continue;
        // Drops every existing connection, including QLineEdit's own handler, so the built-in
        // action no longer runs alongside.
        action->disconnect();
        // With the menu as context object, the connection ends when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, &menu, own);
    }
}

}  // namespace vaelo::platform::qt
