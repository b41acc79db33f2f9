#include "platform/qt/qt_dialogs.h"

#include "platform/qt/qt_accessible.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QMenu>
#include <QCheckBox>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QWheelEvent>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/qt/qt_dialog_desktop.h"
#include "platform/qt/qt_font.h"
#include "platform/qt/qt_surface.h"
#include "platform/qt/qt_visual_edit.h"
#include "platform/qt/qt_windows.h"
#include "platform/utf.h"

namespace vaelo::platform::qt {

struct QtDialogs::Control {
    ControlKind kind = ControlKind::Static;
    int id = -1;
    WindowId window = kNoWindow;
    bool noPrefix = false;
    bool visual = false;  // an edit that shows its characters as they stand, left to right
    std::u16string text;  // as the program set it, '&' marks included
    QPointer<QWidget> widget;
    std::unique_ptr<QtSurface> surface;  // made on first use, kept while the dialog runs
};

struct QtDialogs::Running {
    WindowProc handler = nullptr;
    QPointer<DialogWidget> dialog;
    std::vector<std::unique_ptr<Control>> controls;
    QPointer<QPushButton> okButton;
    QPointer<QPushButton> cancelButton;
    int margin = 0;  // around the OK / Cancel row
    bool sizable = false;
    bool opened = false;  // the handler has had kInitDialog
    bool ended = false;
    int code = 0;
    Size baseUnits;
    int okRow = 0;  // height of the OK button row under the client area
    QWidget* owner = nullptr;
    // A client area the handler draws, with its surface, and the dialog's scroll bar.
    QPointer<ClientArea> area;
    std::unique_ptr<QtSurface> surface;
    QPointer<QScrollBar> bar;
    bool barShown = false;
    std::unique_ptr<FollowOwner> follow;  // keeps the dialog over its owner while it runs
};

namespace {

// Held first in a `visual` edit, and no part of the text the program reads or sets. The
// override makes the letters after it stand left to right in the order of the text, with no
// reordering; the mark before it makes the line itself run left to right, without which the
// caret just after the override is drawn at the right end, away from the letters it stands by.
const QString kLeftToRightOverride = QString(QChar(0x200E)) + QChar(0x202D);
constexpr int kMarks = 2;

QString WithoutMarks(QString text) {
    for (QChar mark : kLeftToRightOverride) text.remove(mark);
    return text;
}

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A static text as the label shows it: "&x" underlines x, "&&" is one '&'.
QString LabelMarkup(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&') {
                out += QStringLiteral("<u>") + QString(text[i]).toHtmlEscaped() +
                       QStringLiteral("</u>");
                continue;
            }
        }
        out += QString(text[i]).toHtmlEscaped();
    }
    return out;
}

// Shown in front of a multi-line edit's text: the left-to-right override, so the text is
// shown in string order like everything the program draws. Never part of the text itself.
constexpr char16_t kInStringOrder = 0x202D;

void ShowText(QtDialogs::Control& c) {
    const QString text = QString::fromStdU16String(c.text);
    if (auto* label = qobject_cast<QLabel*>(c.widget.data())) {
        if (c.kind != ControlKind::Static) return;
        if (c.noPrefix) {
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
        } else {
            label->setTextFormat(Qt::RichText);
            label->setText(LabelMarkup(text));
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(c.widget.data())) {
        edit->setText(c.visual ? kLeftToRightOverride + text : text);
    } else if (auto* multi = qobject_cast<QTextEdit*>(c.widget.data())) {
        multi->setPlainText(QString(QChar(kInStringOrder)) + text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c.widget.data())) {
        button->setText(text);
        button->update();
    }
}

// A list box: like a list of the small screens, it has no current entry until one is selected,
// so Down in a list without a selection selects the first entry. Qt's view makes the first
// entry current whenever it gets the focus, and Down would then select the second.
// Each entry of a list laid out as a paragraph in its own direction: in a right-to-left entry
// the neutral marks at the ends of its parts (a title's apostrophe, a dash, an ellipsis) fall
// where its reading puts them instead of where a left-to-right list would, it starts at the
// right, and a long one is cut short at its end, on the left. The parts between em dashes are
// drawn each as an isolate, so a Latin word in one ("page") cannot pull a number that starts
// the next into its own run; the entry's text itself, which a screen reader reads, keeps no
// such marks.
class EntryDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text.isRightToLeft()) {
            option->direction = Qt::RightToLeft;
            option->displayAlignment = Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter;
            const QString dash = QStringLiteral(" \u2014 ");
            if (option->text.contains(dash)) {
                const QStringList parts = option->text.split(dash);
                QString isolated;
                for (const QString& part : parts) {
                    if (!isolated.isEmpty()) isolated += dash;
                    isolated += QChar(0x2068) + part + QChar(0x2069);  // FSI ... PDI
                }
                option->text = isolated;
            }
        }
    }
};

class ListBox final : public QListWidget {
  public:
    explicit ListBox(QWidget* parent) : QListWidget(parent) { setItemDelegate(new EntryDelegate(this)); }

  protected:
    void focusInEvent(QFocusEvent* event) override {
        const bool hadCurrent = currentIndex().isValid();
        QListWidget::focusInEvent(event);
        if (!hadCurrent && selectedItems().isEmpty()) {
            const QSignalBlocker quiet(this);
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        }
    }
};

}  // namespace

// A push button the handler draws: on every paint it gets kDrawItem with the button's own
// surface, cleared to the dialog's background, and the button shows what was drawn.
class QtDialogs::OwnerDrawnButton final : public QPushButton {
  public:
    OwnerDrawnButton(QtDialogs& owner, Control& control, QWidget* parent)
        : QPushButton(parent), owner_(owner), control_(control) {}

  protected:
    void paintEvent(QPaintEvent*) override { owner_.Paint(control_, *this); }

  private:
    QtDialogs& owner_;
    Control& control_;
};

// An edit that hands each typed character to the dialog's handler first (kChar), and, when
// `visual`, keeps its override mark first, out of the caret's reach, and types what is pasted
// (qt_visual_edit.h).
class QtDialogs::EditWidget final : public QLineEdit {
  public:
    EditWidget(QtDialogs& owner, Control& control, QWidget* parent)
        : QLineEdit(parent), owner_(owner), control_(control), clipboard_(*this, [this](char32_t c) { Type(c); }) {
        connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
            if (control_.visual && now < kMarks && text().startsWith(kLeftToRightOverride)) {
                if (hasSelectedText())
                    setSelection(selectionEnd(), kMarks - selectionEnd());  // keeps the anchor
                else
                    setCursorPosition(kMarks);
            }
        });
        // textEdited comes for the user's changes and for insert(), which the program's own
        // replacements use: those are told apart by the count the owner keeps around them.
        connect(this, &QLineEdit::textEdited, this, [this](const QString&) {
            const WindowId dialog = owner_.DialogOfControl(control_);
            if (dialog == kNoWindow || owner_.programEdits_ > 0) return;
            owner_.Call(dialog, msg::kCommand,
                        (static_cast<std::uintptr_t>(notify::kEditChanged) << 16) |
                            (static_cast<std::uintptr_t>(control_.id) & 0xFFFF),
                        static_cast<std::intptr_t>(control_.window));
        });
        connect(this, &QLineEdit::textChanged, this, [this](const QString& now) {
            if (!control_.visual || now.startsWith(kLeftToRightOverride)) return;
            // The caret keeps its place among the letters.
            const int caret = static_cast<int>(WithoutMarks(now.left(cursorPosition())).size());
            blockSignals(true);
            setText(kLeftToRightOverride + WithoutMarks(now));
            setCursorPosition(caret + kMarks);
            blockSignals(false);
        });
    }

    // Shows the text as it stands, left to right (the marks above).
    void MakeVisual() {
        control_.visual = true;
        QtAccessibility::MarkReadingOrder(this);
        setAcceptDrops(false);  // a drop would put reading order in as it stands
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (control_.visual) {
            if (event->matches(QKeySequence::Paste)) return clipboard_.Paste();
            if (event->matches(QKeySequence::Copy)) return clipboard_.Copy();
            if (event->matches(QKeySequence::Cut)) return clipboard_.Cut();
        }
        const WindowId dialog = owner_.DialogOfControl(control_);
        char32_t code = 0;
        if (event->key() == Qt::Key_Backspace && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            code = 8;
        } else {
            const QList<uint> points = event->text().toUcs4();
            if (points.size() == 1 && points[0] >= 0x20 && points[0] != 0x7F &&
                !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                code = points[0];
        }
        if (code != 0 && dialog != kNoWindow &&
            owner_.Call(dialog, msg::kChar, code, static_cast<std::intptr_t>(control_.window)) != 0) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (!control_.visual) return QLineEdit::contextMenuEvent(event);
        std::unique_ptr<QMenu> menu(createStandardContextMenu());
        clipboard_.Adopt(*menu);
        menu->exec(event->globalPos());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The middle button pastes the selection where the desktop has one.
        if (control_.visual && event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection())
            return clipboard_.Paste(QClipboard::Selection);
        QLineEdit::mouseReleaseEvent(event);
    }

  private:
    // One character as its key types it: the handler first, else the edit itself.
    void Type(char32_t c) {
        const WindowId dialog = owner_.DialogOfControl(control_);
        if (dialog != kNoWindow && owner_.Call(dialog, msg::kChar, c, static_cast<std::intptr_t>(control_.window)) != 0)
            return;
        insert(QString::fromUcs4(&c, 1));
    }

    QtDialogs& owner_;
    Control& control_;
    VisualEditClipboard clipboard_;
};

namespace {

// The keys a client area hears, as the program's key codes; 0 for the others. The keypad's
// arrows and Enter come with the keypad bit, which is no modifier the user pressed.
unsigned ClientKey(const QKeyEvent& event) {
    if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return 0;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return key::kEnter;
        case Qt::Key_PageUp: return key::kPageUp;
        case Qt::Key_PageDown: return key::kPageDown;
        case Qt::Key_End: return key::kEnd;
        case Qt::Key_Home: return key::kHome;
        case Qt::Key_Left: return key::kLeft;
        case Qt::Key_Up: return key::kUp;
        case Qt::Key_Right: return key::kRight;
        case Qt::Key_Down: return key::kDown;
        default: return 0;
    }
}

}  // namespace

// The client area a handler draws: the kept surface, shown as it is on every paint, with the
// handler's kPaint first. Presses and the wheel go to the handler as the device's taps and
// scroll bar lines.
class QtDialogs::ClientArea final : public QWidget {
  public:
    ClientArea(QtDialogs& owner, WindowId dialog, QWidget* parent)
        : QWidget(parent), owner_(owner), dialog_(dialog) {
        // Before anything asks for its accessible object, which is made once.
        QtAccessibility::MarkHost(this, dialog);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // The area takes the keys: the handler's keyboard cursor lives in it.
        setFocusPolicy(Qt::StrongFocus);
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        if (QtSurface* surface = Surface()) surface->Resize(width(), height(), devicePixelRatioF());
        owner_.Call(dialog_, msg::kSize, PackSize(width(), height()), 0);
        QWidget::resizeEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        owner_.Call(dialog_, msg::kPaint, 0, 0);
        QPainter painter(this);
        if (QtSurface* surface = Surface()) painter.drawImage(0, 0, surface->Image());
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const QPoint p = event->position().toPoint();
        owner_.Call(dialog_, msg::kPenDown, 0, PackPoint(p.x(), p.y()));
        owner_.AfterPress(dialog_, event->globalPosition());
    }
    // A double click acts once, by its first press: its second is no second tap.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override {
        const unsigned code = ClientKey(*event);
        if (code == 0) return QWidget::keyPressEvent(event);  // Escape and the rest: the dialog's
        // Enter the handler leaves is OK, as everywhere in a dialog.
        if (owner_.Call(dialog_, msg::kKeyDown, code, 0) != 0 && code == key::kEnter)
            owner_.Call(dialog_, msg::kCommand, 1, 0);
    }
    void wheelEvent(QWheelEvent* event) override {
        // Whole steps of 120; a touchpad's small deltas add up to one.
        wheel_ += event->angleDelta().y();
        const int steps = wheel_ / 120;
        wheel_ -= steps * 120;
        const int lines = std::abs(steps) * std::max(1, QApplication::wheelScrollLines());
        const unsigned code = steps > 0 ? scroll::kLineUp : scroll::kLineDown;
        for (int k = 0; k < lines; ++k) owner_.Call(dialog_, msg::kVScroll, code, 0);
        if (lines > 0) owner_.Call(dialog_, msg::kVScroll, scroll::kEndScroll, 0);
        event->accept();
    }

  private:
    QtSurface* Surface() const {
        auto it = owner_.running_.find(dialog_);
        return it == owner_.running_.end() ? nullptr : it->second->surface.get();
    }
    QtDialogs& owner_;
    WindowId dialog_;
    int wheel_ = 0;
};

// The dialog: Esc and the close box ask the handler (command 2) instead of closing by
// themselves; Enter presses the push button that has the focus, else it is command 1 (a
// button the handler draws is never the default one).
class QtDialogs::DialogWidget final : public QDialog {
  public:
    DialogWidget(QtDialogs& owner, QWidget* parent) : QDialog(parent), owner_(owner) {
        QtAccessibility::MarkHost(this, kNoWindow);  // its id follows once it has one
    }
    WindowId id = kNoWindow;

    void reject() override { owner_.Call(id, msg::kCommand, 2, 0); }

  protected:
    // Buttons and edits take their own presses; the rest (pictures, texts, the dialog itself)
    // arrive here in the dialog's coordinates.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            const QPoint p = event->position().toPoint();
            owner_.Call(id, msg::kPenDown, 0, PackPoint(p.x(), p.y()));
            owner_.AfterPress(id, event->globalPosition());
        }
        QDialog::mousePressEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override {
        QDialog::resizeEvent(event);
        auto it = owner_.running_.find(id);
        if (it != owner_.running_.end()) owner_.Arrange(*it->second);
    }

    void keyPressEvent(QKeyEvent* event) override {
        auto it = owner_.running_.find(id);
        if (it != owner_.running_.end() && it->second->area) {
            if (const unsigned code = ClientKey(*event); code != 0 && code != key::kEnter) {
                owner_.Call(id, msg::kKeyDown, code, 0);
                return;
            }
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto* button = qobject_cast<QPushButton*>(focusWidget());
            if (button && !dynamic_cast<OwnerDrawnButton*>(button)) {
                button->click();
            } else {
                owner_.Call(id, msg::kCommand, 1, 0);
            }
            return;
        }
        QDialog::keyPressEvent(event);
    }

  private:
    QtDialogs& owner_;
};

QtDialogs::QtDialogs(QtWindows& windows) : windows_(windows) {
    windows_.SetModalCloser([this] { return EndAll(2); });
}

QtDialogs::~QtDialogs() { windows_.SetModalCloser(nullptr); }

std::intptr_t QtDialogs::Call(WindowId dialog, unsigned message, std::uintptr_t value,
                              std::intptr_t extra) {
    auto it = running_.find(dialog);
    if (it == running_.end() || !it->second->handler) return 0;
    if (message == msg::kCommand && it->second->ended) return 0;
    const std::intptr_t result = it->second->handler(dialog, message, value, extra);
    windows_.PresentAll();  // the handler may have drawn on a window too
    // ... or on its client area, whatever the message.
    if (auto found = running_.find(dialog); found != running_.end() && found->second->area &&
                                            message != msg::kPaint)
        found->second->area->update();
    return result;
}

void QtDialogs::Build(Running& run, const DialogTemplate& tmpl, QWidget* owner) {
    DialogWidget& dialog = *run.dialog;
    QFont font = QApplication::font();
    // "System" and its kin name the platform's dialog font, which is the application's font.
    if (!tmpl.fontFace.empty() && tmpl.fontFace != "System" && tmpl.fontFace != "MS Shell Dlg")
        font.setFamily(Text(tmpl.fontFace));
    if (tmpl.fontPoints > 0) font.setPointSize(tmpl.fontPoints);
    dialog.setFont(font);

    // Base units: the average width of the 52 Latin letters, and the line height.
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    int baseX = std::max(1, (letters / 26 + 1) / 2);
    const int baseY = std::max(1, metrics.height());
    run.baseUnits = {baseX, baseY};
    auto px = [](int units, int base, int per) { return (units * base + per / 2) / per; };
    // Every text of the template shows whole: when a one-line text or a button's label is
    // wider in this font than its place, the whole dialog grows across by the same factor,
    // so that nothing comes to overlap.
    for (const DialogControl& source : tmpl.controls) {
        const bool button = source.kind == ControlKind::Button;
        if ((source.kind != ControlKind::Static && !button) || source.text.empty()) continue;
        const int w = px(source.units.Width(), baseX, 4);
        if (w <= 0 || px(source.units.Height(), baseY, 8) >= 2 * baseY) continue;  // it may wrap
        QString text = Text(source.text);
        if (!source.Has("noprefix")) text.remove(QRegularExpression(QStringLiteral("&(?!&)")));  // access marks
        const int need = metrics.horizontalAdvance(text) + (button ? 2 * metrics.averageCharWidth() : 2);
        if (need > w) baseX = std::max(baseX, (baseX * need + w - 1) / w);
    }
    auto place = [&](const Rect& u) {
        return QRect(px(u.left, baseX, 4), px(u.top, baseY, 8), px(u.Width(), baseX, 4),
                     px(u.Height(), baseY, 8));
    };

    dialog.setWindowTitle(Text(tmpl.caption));
    int width = px(tmpl.width, baseX, 4);
    int height = px(tmpl.height, baseY, 8);

    for (const DialogControl& source : tmpl.controls) {
        auto control = std::make_unique<Control>();
        Control& c = *control;
        c.kind = source.kind;
        c.id = source.id;
        c.noPrefix = source.Has("noprefix");
        c.text = FromUtf8(source.text).value_or(u"");
        const QRect rect = place(source.units);
        switch (source.kind) {
            case ControlKind::Static: {
                auto* label = new QLabel(&dialog);
                label->setWordWrap(true);
                label->setAlignment((source.Has("center") ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
                c.widget = label;
                break;
            }
            case ControlKind::Picture: {
                auto* label = new QLabel(&dialog);
                c.widget = label;
                c.text.clear();
                const std::optional<Bitmap> bitmap = LoadBitmap(source.imageId);
                const QImage image = bitmap ? ToQImage(*bitmap) : QImage();
                if (!image.isNull()) label->setPixmap(QPixmap::fromImage(image));
                // A picture takes its bitmap's size, whatever the template says, and its corner
                // is cut toward zero, where the program's hit tests put it (BaseUnits).
                label->setGeometry(source.units.left * baseX / 4, source.units.top * baseY / 8,
                                   image.isNull() ? rect.width() : image.width(),
                                   image.isNull() ? rect.height() : image.height());
                break;
            }
            case ControlKind::Button:
            case ControlKind::OwnerDrawnButton: {
                QPushButton* button = source.kind == ControlKind::Button
                                          ? new QPushButton(&dialog)
                                          : new OwnerDrawnButton(*this, c, &dialog);
                button->setAutoDefault(false);
                const int id = c.id;
                const WindowId dialogId = dialog.id;
                QObject::connect(button, &QPushButton::clicked, button, [this, dialogId, id] {
                    Call(dialogId, msg::kCommand, static_cast<std::uintptr_t>(id) & 0xFFFF, 0);
                });
                c.widget = button;
                break;
            }
            case ControlKind::Edit: {
                if (source.Has("multiline")) {
                    auto* edit = new QTextEdit(&dialog);
                    edit->setAcceptRichText(false);
                    edit->setLineWrapMode(QTextEdit::WidgetWidth);
                    QTextOption option(source.Has("right") ? Qt::AlignRight : Qt::AlignLeft);
                    option.setTextDirection(Qt::LeftToRight);
                    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                    edit->document()->setDefaultTextOption(option);
                    // Tab goes on to the next control, as from every other control.
                    edit->setTabChangesFocus(true);
                    // Shown in string order: what a reader hears is reading order.
                    QtAccessibility::MarkReadingOrder(edit);
                    c.widget = edit;
                } else {
                    auto* edit = new EditWidget(*this, c, &dialog);
                    if (source.Has("visual")) edit->MakeVisual();
                    if (source.Has("right")) edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
                    c.widget = edit;
                }
                break;
            }
            case ControlKind::ListBox: {
                auto* list = new ListBox(&dialog);
                list->setSelectionMode(QAbstractItemView::SingleSelection);
                list->setUniformItemSizes(true);  // a few hundred families stay quick to list
                if (source.Has("notify")) {
                    const int id = c.id;
                    const WindowId dialogId = dialog.id;
                    // The program's own changes are made with the signals blocked.
                    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, dialogId, id] {
                        Call(dialogId, msg::kCommand,
                             (static_cast<std::uintptr_t>(notify::kListSelectionChanged) << 16) |
                                 (static_cast<std::uintptr_t>(id) & 0xFFFF),
                             0);
                    });
                }
                if (source.Has("activate")) {
                    const WindowId dialogId = dialog.id;
                    // A double click on an entry is OK, as Enter in the list is.
                    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                                     [this, dialogId] { Call(dialogId, msg::kCommand, 1, 0); });
                }
                c.widget = list;
                break;
            }
            case ControlKind::CheckBox: {
                auto* check = new QCheckBox(&dialog);
                const int id = c.id;
                const WindowId dialogId = dialog.id;
                QObject::connect(check, &QCheckBox::clicked, check, [this, dialogId, id] {
                    Call(dialogId, msg::kCommand, static_cast<std::uintptr_t>(id) & 0xFFFF, 0);
                });
                c.widget = check;
                break;
            }
            case ControlKind::RadioButton: {
                auto* radio = new QRadioButton(&dialog);
                const int id = c.id;
                const WindowId dialogId = dialog.id;
                QObject::connect(radio, &QRadioButton::clicked, radio, [this, dialogId, id] {
                    Call(dialogId, msg::kCommand, static_cast<std::uintptr_t>(id) & 0xFFFF, 0);
                });
                c.widget = radio;
                break;
            }
        }
        if (source.kind != ControlKind::Picture) c.widget->setGeometry(rect);
        // Radio buttons too: a desktop dialog is worked from the keyboard alone.
        const bool tabStop = source.Has("tabstop") || source.kind == ControlKind::Edit ||
                             source.kind == ControlKind::ListBox || source.kind == ControlKind::RadioButton ||
                             source.kind == ControlKind::CheckBox;
        c.widget->setFocusPolicy(
            tabStop ? Qt::StrongFocus
                    : (source.kind == ControlKind::Button ? Qt::ClickFocus : Qt::NoFocus));
        ShowText(c);
        c.window = windows_.Register(c.widget);
        run.controls.push_back(std::move(control));
    }

    if (tmpl.Has("okbutton")) {
        // The caption's OK button of a small screen, as an OK button under the controls, with
        // Cancel beside it when the template asks for one.
        const WindowId dialogId = dialog.id;
        auto button = [&](const QString& text, std::uintptr_t command) {
            auto* b = new QPushButton(text, &dialog);
            QObject::connect(b, &QPushButton::clicked, b,
                             [this, dialogId, command] { Call(dialogId, msg::kCommand, command, 0); });
            return b;
        };
        run.okButton = button(QStringLiteral("OK"), 1);
        run.okButton->setDefault(true);
        if (tmpl.Has("cancelbutton")) {
            run.cancelButton = button(QStringLiteral("Cancel"), 2);
            run.cancelButton->setAutoDefault(false);
        }
        run.margin = px(4, baseY, 8);
        run.okRow = run.okButton->sizeHint().height() + run.margin;
        height += run.okRow;
    }
    run.sizable = tmpl.Has("sizable");
    if (run.sizable) {
        dialog.setSizeGripEnabled(true);
        // The template's size is the least that shows every control whole, and the button
        // row must fit across.
        int buttons = 2 * run.margin;
        for (QPushButton* b : {run.okButton.data(), run.cancelButton.data()})
            if (b) buttons += b->sizeHint().width() + run.margin;
        dialog.setMinimumSize(std::max(width, buttons), height);
        dialog.resize(std::max(width, buttons), height);
    } else {
        dialog.setFixedSize(width, height);
    }
    Arrange(run);

    // Centred on the owner, else on the screen.
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (!area.isEmpty()) dialog.move(area.center() - QPoint(width / 2, height / 2));
}

int QtDialogs::RunModal(std::uint16_t templateId, WindowId owner, WindowProc handler,
                        std::intptr_t parameter) {
    const std::optional<DialogTemplate> tmpl = LoadDialog(templateId);
    if (!tmpl || !handler || !qApp) return -1;
    QWidget* ownerWidget = windows_.Widget(owner);
    if (ownerWidget) ownerWidget = ownerWidget->window();

    auto running = std::make_unique<Running>();
    Running& run = *running;
    run.handler = handler;
    // The owner may go while the dialog runs (its deleteLater); the QPointer notices.
    run.dialog = new DialogWidget(*this, ownerWidget);
    DialogWidget* dialog = run.dialog;
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setModal(true);
    dialog->id = windows_.Register(dialog);
    QtAccessibility::MarkHost(dialog, dialog->id);
    const WindowId id = dialog->id;
    running_[id] = std::move(running);
    Build(run, *tmpl, ownerWidget);

    run.owner = ownerWidget;
    if (ownerWidget) run.follow = std::make_unique<FollowOwner>(*ownerWidget, *run.dialog);
    Call(id, msg::kInitDialog, 0, parameter);
    run.opened = true;
    Arrange(run);
    if (!run.ended && run.dialog) run.dialog->exec();
    // Not ended by the handler: the loop itself ended (a quit request), which counts as Cancel.
    const int code = run.ended ? run.code : 2;
    if (run.handler) run.handler(id, msg::kDestroy, 0, 0);

    // Controls and surfaces go before the widgets they belong to.
    std::unique_ptr<Running> done = std::move(running_[id]);
    running_.erase(id);
    done->follow.reset();
    done->controls.clear();
    delete done->dialog.data();
    done->surface.reset();
    windows_.PresentAll();
    return code;
}

void QtDialogs::AfterPress(WindowId dialog, QPointF global) {
    auto it = running_.find(dialog);
    if (it != running_.end() && it->second->ended) ClickAfterEnd::Instance().Arm(global);
}

void QtDialogs::SetItemTip(WindowId control, const std::u16string& text) {
    if (Control* c = FindControl(control)) c->widget->setToolTip(QString::fromStdU16String(text));
}

void QtDialogs::SetItemName(WindowId control, const std::u16string& name) {
    if (Control* c = FindControl(control)) c->widget->setAccessibleName(QString::fromStdU16String(name));
}

void QtDialogs::End(WindowId dialog, int code) {
    auto it = running_.find(dialog);
    if (it == running_.end() || it->second->ended) return;
    it->second->ended = true;
    it->second->code = code;
    if (it->second->dialog) it->second->dialog->done(code);
}

bool QtDialogs::EndAll(int code) {
    for (auto& [id, run] : running_)
        if (!run->ended) End(id, code);
    return !running_.empty();
}

QDialog* QtDialogs::DialogOf(WindowId dialog) const {
    auto it = running_.find(dialog);
    return it == running_.end() ? nullptr : it->second->dialog.data();
}

QtDialogs::Control* QtDialogs::FindControl(WindowId control) const {
    if (control == kNoWindow) return nullptr;
    for (const auto& [id, run] : running_)
        for (const auto& c : run->controls)
            if (c->window == control && c->widget) return c.get();
    return nullptr;
}

WindowId QtDialogs::Item(WindowId dialog, int controlId) {
    auto it = running_.find(dialog);
    if (it == running_.end()) return kNoWindow;
    for (const auto& c : it->second->controls)
        if (c->id == controlId) return c->window;
    return kNoWindow;
}

std::u16string QtDialogs::ItemText(WindowId control, int maxUnits) {
    Control* c = FindControl(control);
    if (!c || maxUnits <= 0) return {};
    if (auto* edit = qobject_cast<QLineEdit*>(c->widget.data())) {
        QString text = edit->text();
        if (c->visual) text = WithoutMarks(text);
        c->text = text.toStdU16String();
    }
    if (auto* multi = qobject_cast<QTextEdit*>(c->widget.data())) {
        QString text = multi->toPlainText();
        text.remove(QChar(kInStringOrder));
        c->text = text.toStdU16String();
    }
    return c->text.substr(0, static_cast<std::size_t>(maxUnits));
}

void QtDialogs::SetItemText(WindowId control, const std::u16string& text) {
    Control* c = FindControl(control);
    if (!c) return;
    c->text = text;
    ShowText(*c);
}

Rect QtDialogs::ItemRect(WindowId control) {
    Control* c = FindControl(control);
    if (!c) return {};
    const QRect r = c->widget->geometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void QtDialogs::ResizeItem(WindowId control, int width, int height) {
    Control* c = FindControl(control);
    if (!c) return;
    // resize keeps the place and the stacking order among the siblings.
    c->widget->resize(std::max(0, width), std::max(0, height));
    if (c->surface) c->surface->Resize(c->widget->width(), c->widget->height(), c->widget->devicePixelRatioF());
    c->widget->show();
}

Surface* QtDialogs::ItemSurface(WindowId control) {
    Control* c = FindControl(control);
    if (!c) return nullptr;
    if (!c->surface)
        c->surface = std::make_unique<QtSurface>(c->widget->width(), c->widget->height(),
                                                 c->widget->devicePixelRatioF());
    return c->surface.get();
}

std::optional<FontDescription> QtDialogs::ItemFont(WindowId control) {
    Control* c = FindControl(control);
    if (!c) return std::nullopt;
    const QFont font = c->widget->font();
    FontDescription d;
    d.face = font.family().toStdU16String();
    // A character height, negative, as the program's font descriptions hold it.
    const int pixels =
        font.pixelSize() > 0
            ? font.pixelSize()
            : static_cast<int>(font.pointSizeF() * c->widget->logicalDpiY() / 72.0 + 0.5);
    d.height = -pixels;
    d.weight = font.weight();
    d.underline = font.underline();
    return d;
}

void QtDialogs::MoveItem(WindowId control, const Rect& rect) {
    Control* c = FindControl(control);
    if (!c) return;
    c->widget->setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    if (c->surface) c->surface->Resize(c->widget->width(), c->widget->height());
    c->widget->update();
}

void QtDialogs::FocusItem(WindowId control) {
    if (Control* c = FindControl(control)) c->widget->setFocus(Qt::OtherFocusReason);
}

namespace {
QListWidget* ListOf(QtDialogs::Control* c) { return c ? qobject_cast<QListWidget*>(c->widget.data()) : nullptr; }
}  // namespace

void QtDialogs::ListClear(WindowId list) {
    if (QListWidget* w = ListOf(FindControl(list))) {
        const QSignalBlocker quiet(w);
        w->clear();
        w->setCurrentRow(-1);
    }
}

void QtDialogs::ListAdd(WindowId list, const std::u16string& text) {
    if (QListWidget* w = ListOf(FindControl(list))) {
        const QSignalBlocker quiet(w);
        auto* item = new QListWidgetItem(QString::fromStdU16String(text), w);
        // A right-to-left entry starts at the right: a long one loses its end, not its start.
        if (item->text().isRightToLeft()) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

int QtDialogs::ListCount(WindowId list) {
    QListWidget* w = ListOf(FindControl(list));
    return w ? w->count() : 0;
}

int QtDialogs::ListSelection(WindowId list) {
    QListWidget* w = ListOf(FindControl(list));
    if (!w) return -1;
    // The current entry is the selected one only while it is selected: focus alone makes an
    // entry current without selecting it.
    const QListWidgetItem* item = w->currentItem();
    return item && item->isSelected() ? w->currentRow() : -1;
}

void QtDialogs::ListSelect(WindowId list, int index) {
    QListWidget* w = ListOf(FindControl(list));
    if (!w) return;
    const QSignalBlocker quiet(w);
    if (index >= 0 && index < w->count()) {
        w->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        w->scrollToItem(w->item(index));
    } else {
        w->clearSelection();
        w->setCurrentRow(-1);
    }
}

bool QtDialogs::IsChecked(WindowId button) {
    Control* c = FindControl(button);
    auto* radio = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
    return radio && radio->isChecked();
}

void QtDialogs::SetChecked(WindowId button, bool on) {
    Control* c = FindControl(button);
    auto* radio = c ? qobject_cast<QAbstractButton*>(c->widget.data()) : nullptr;
    if (!radio) return;
    // An exclusive radio button cannot be turned off on its own; the program may turn them
    // all off (a letter base with no button of its own).
    const bool exclusive = radio->autoExclusive();
    radio->setAutoExclusive(false);
    radio->setChecked(on);
    radio->setAutoExclusive(exclusive);
    if (on && exclusive)
        for (QAbstractButton* other : radio->parentWidget()->findChildren<QRadioButton*>())
            if (other != radio && other->autoExclusive()) {
                other->setAutoExclusive(false);
                other->setChecked(false);
                other->setAutoExclusive(true);
            }
}

void QtDialogs::SetItemFont(WindowId control, ObjectHandle font) {
    Control* c = FindControl(control);
    if (!c || !c->surface) return;
    if (const QFont* f = c->surface->FontOf(font)) {
        c->widget->setFont(*f);
        c->widget->update();
    }
}

Size QtDialogs::BaseUnits(WindowId dialog) {
    auto it = running_.find(dialog);
    return it == running_.end() ? Size{} : it->second->baseUnits;
}

WindowId QtDialogs::DialogOfControl(const Control& control) const {
    for (const auto& [id, run] : running_)
        for (const auto& c : run->controls)
            if (c.get() == &control) return id;
    return kNoWindow;
}

namespace {

// A `visual` edit's positions count its marks; the program's do not.
int Shift(const QtDialogs::Control& c) { return c.visual ? kMarks : 0; }

}  // namespace

void QtDialogs::LimitItemText(WindowId control, int maxUnits) {
    Control* c = FindControl(control);
    if (auto* edit = c ? qobject_cast<QLineEdit*>(c->widget.data()) : nullptr)
        edit->setMaxLength(std::max(0, maxUnits) + Shift(*c));
}

Selection QtDialogs::ItemSelection(WindowId control) {
    Control* c = FindControl(control);
    auto* edit = c ? qobject_cast<QLineEdit*>(c->widget.data()) : nullptr;
    if (!edit) return {};
    const int shift = Shift(*c);
    if (!edit->hasSelectedText()) {
        const int caret = std::max(0, edit->cursorPosition() - shift);
        return {caret, caret};
    }
    return {std::max(0, edit->selectionStart() - shift), std::max(0, edit->selectionEnd() - shift)};
}

void QtDialogs::SetItemSelection(WindowId control, int start, int end) {
    Control* c = FindControl(control);
    auto* edit = c ? qobject_cast<QLineEdit*>(c->widget.data()) : nullptr;
    if (!edit) return;
    const int shift = Shift(*c);
    const int size = static_cast<int>(edit->text().size()) - shift;
    if (end < 0 || end > size) end = size;
    start = std::clamp(start, 0, end);
    // The caret stands at end: the selection runs from start to it.
    if (start == end)
        edit->setCursorPosition(end + shift);
    else
        edit->setSelection(start + shift, end - start);
}

void QtDialogs::ReplaceItemSelection(WindowId control, const std::u16string& text) {
    Control* c = FindControl(control);
    auto* edit = c ? qobject_cast<QLineEdit*>(c->widget.data()) : nullptr;
    if (!edit) return;
    const QString insert = QString::fromStdU16String(text);
    if (edit->text().size() - edit->selectedText().size() + insert.size() > edit->maxLength()) return;
    // QLineEdit::insert replaces the selection and keeps the undo history.
    ++programEdits_;
    edit->insert(insert);
    --programEdits_;
}

void QtDialogs::Paint(Control& control, QWidget& button) {
    const WindowId dialog = [&] {
        for (const auto& [id, run] : running_)
            for (const auto& c : run->controls)
                if (c.get() == &control) return id;
        return kNoWindow;
    }();
    QPainter painter(&button);
    auto* surface = static_cast<QtSurface*>(ItemSurface(control.window));
    if (dialog == kNoWindow || !surface) return;
    if (surface->Width() != button.width() || surface->Height() != button.height() ||
        surface->Ratio() != button.devicePixelRatioF())
        surface->Resize(button.width(), button.height(), button.devicePixelRatioF());
    // Nothing is drawn for the handler: what shows under its drawing is the dialog's face.
    {
        SurfaceObject face(
            *surface, surface->CreateSolidBrush(ToColor(button.palette().color(QPalette::Window))));
        surface->FillRect({0, 0, surface->Width(), surface->Height()}, face.Get());
    }
    DrawItem item{control.window, control.id, surface, {0, 0, surface->Width(), surface->Height()}};
    Call(dialog, msg::kDrawItem, static_cast<std::uintptr_t>(control.id),
         reinterpret_cast<std::intptr_t>(&item));
    painter.drawImage(0, 0, surface->Image());
}

void QtDialogs::Press(WindowId dialog, int x, int y) {
    if (running_.count(dialog)) Call(dialog, msg::kPenDown, 0, PackPoint(x, y));
}

Surface* QtDialogs::ClientSurface(WindowId dialog) {
    auto it = running_.find(dialog);
    if (it == running_.end() || !it->second->dialog) return nullptr;
    Running& run = *it->second;
    if (run.surface) return run.surface.get();
    DialogWidget& widget = *run.dialog;
    run.area = new ClientArea(*this, dialog, &widget);
    run.bar = new QScrollBar(Qt::Vertical, &widget);
    // The keys belong to the area, where the handler keeps its cursor: the buttons are for the
    // mouse, and a button with the focus would take the arrows. Escape is still Cancel.
    for (QPushButton* b : {run.okButton.data(), run.cancelButton.data()})
        if (b) b->setFocusPolicy(Qt::NoFocus);
    run.area->setFocus(Qt::OtherFocusReason);
    run.bar->setFocusPolicy(Qt::NoFocus);
    run.bar->hide();
    QObject::connect(run.bar, &QAbstractSlider::actionTriggered, run.bar,
                     [this, dialog](int action) { ScrollAction(dialog, action); });
    QObject::connect(run.bar, &QAbstractSlider::sliderReleased, run.bar, [this, dialog] {
        auto found = running_.find(dialog);
        if (found == running_.end() || !found->second->bar) return;
        const int position = found->second->bar->sliderPosition();
        Call(dialog, msg::kVScroll, scroll::kThumbPosition | (static_cast<std::uintptr_t>(position & 0xFFFF) << 16), 0);
        Call(dialog, msg::kVScroll, scroll::kEndScroll, 0);
    });
    // Like the full-screen dialog of a small screen, it covers its owner; and it can be resized.
    QSize size = widget.size();
    if (run.owner && run.owner->isVisible()) size = size.expandedTo(run.owner->size());
    widget.setMinimumSize(std::min(widget.width(), 120), std::min(widget.height(), 120));
    widget.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    widget.resize(size);
    if (run.owner && run.owner->isVisible()) widget.move(run.owner->frameGeometry().topLeft());
    Arrange(run);
    run.surface = std::make_unique<QtSurface>(std::max(1, run.area->width()), std::max(1, run.area->height()),
                                              run.area->devicePixelRatioF());
    return run.surface.get();
}

void QtDialogs::Arrange(Running& run) {
    if (!run.dialog) return;
    const int width = run.dialog->width();
    const int height = run.dialog->height();
    const int areaHeight = std::max(0, height - run.okRow);
    int right = width - run.margin;
    for (QPushButton* b : {run.okButton.data(), run.cancelButton.data()}) {
        if (!b) continue;
        const QSize hint = b->sizeHint();
        b->setGeometry(right - hint.width(), areaHeight, hint.width(), hint.height());
        right -= hint.width() + run.margin;
    }
    // A sizable dialog places its controls itself, for the area above the button row.
    if (run.sizable && run.opened && !run.ended)
        Call(run.dialog->id, msg::kSize, PackSize(width, areaHeight), 0);
    if (!run.area) return;
    // The scroll bar's place is kept whether or not it shows yet, so the area's width does not
    // change when it appears.
    const int barWidth = run.bar ? run.bar->sizeHint().width() : 0;
    run.area->setGeometry(0, 0, std::max(0, width - barWidth), areaHeight);
    if (run.bar) run.bar->setGeometry(width - barWidth, 0, barWidth, areaHeight);
}

Rect QtDialogs::ClientRect(WindowId dialog) {
    auto it = running_.find(dialog);
    if (it == running_.end() || !it->second->dialog) return {};
    if (it->second->area) return {0, 0, it->second->area->width(), it->second->area->height()};
    const QRect r = it->second->dialog->contentsRect();
    return {0, 0, r.width(), std::max(0, r.height() - it->second->okRow)};
}

void QtDialogs::SetScrollBar(WindowId dialog, int maximum, int position) {
    auto it = running_.find(dialog);
    if (it == running_.end() || !it->second->bar) return;
    QScrollBar& bar = *it->second->bar;
    const QSignalBlocker quiet(bar);
    bar.setRange(0, std::max(0, maximum));
    bar.setValue(position);  // the position a pending action ends with, too
    if (!it->second->barShown) {
        it->second->barShown = true;
        bar.show();
    }
    bar.update();
}

void QtDialogs::ScrollAction(WindowId dialog, int action) {
    auto it = running_.find(dialog);
    if (it == running_.end() || !it->second->bar) return;
    QScrollBar& bar = *it->second->bar;
    unsigned code = scroll::kEndScroll;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = scroll::kLineUp; break;
        case QAbstractSlider::SliderSingleStepAdd: code = scroll::kLineDown; break;
        case QAbstractSlider::SliderPageStepSub: code = scroll::kPageUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = scroll::kPageDown; break;
        case QAbstractSlider::SliderToMinimum: code = scroll::kTop; break;
        case QAbstractSlider::SliderToMaximum: code = scroll::kBottom; break;
        case QAbstractSlider::SliderMove: code = scroll::kThumbTrack; break;
        default: return;
    }
    // The handler puts the bar where the view went (SetScrollBar), which is where the action
    // ends.
    // Only the thumb's codes carry a position.
    const int thumb = code == scroll::kThumbTrack ? bar.sliderPosition() : 0;
    Call(dialog, msg::kVScroll, code | (static_cast<std::uintptr_t>(thumb & 0xFFFF) << 16), 0);
    if (code != scroll::kThumbTrack) Call(dialog, msg::kVScroll, scroll::kEndScroll, 0);
}

QWidget* QtDialogs::ClientAreaOf(WindowId dialog) const {
    auto it = running_.find(dialog);
    return it == running_.end() ? nullptr : it->second->area.data();
}

QScrollBar* QtDialogs::ScrollBarOf(WindowId dialog) const {
    auto it = running_.find(dialog);
    return it == running_.end() ? nullptr : it->second->bar.data();
}

}  // namespace vaelo::platform::qt
