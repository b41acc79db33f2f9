#include "platform/qt/qt_platform.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPalette>
#include <QStyle>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vaelo::platform::qt {
namespace {

QApplication* WidgetApplication() {
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

QMessageBox::Icon IconFor(unsigned style) {
    switch (style & mb::kIconMask) {
        case mb::kIconError:
            return QMessageBox::Critical;
        case mb::kIconQuestion:
            return QMessageBox::Question;
        case mb::kIconWarning:
            return QMessageBox::Warning;
        default:
            return QMessageBox::NoIcon;
    }
}

// A message box that tells Escape and its frame's close button apart from its Cancel button.
// QMessageBox treats both as a click on Cancel, the button it finds for Escape, and a caller
// could not know that no button was pressed.
class MessageBox final : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;
    bool closedWithoutButton = false;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Cancel)) {
            closedWithoutButton = true;
            QDialog::done(0);
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!clickedButton()) closedWithoutButton = true;
        QMessageBox::closeEvent(event);
    }
};

// A short message ("Not Found!") makes a box narrower than its caption, and the frame's title
// bar, with its icon and buttons beside the caption, cuts the caption short. QMessageBox sizes
// itself anew when shown and ignores a minimum width set on it, so the room goes into its grid
// as a spacer across every column.
void KeepCaptionWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int titleBarButton = std::max(box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box),
                                        metrics.height());
    const int room = metrics.horizontalAdvance(box.windowTitle()) + kTitleBarButtons * titleBarButton;
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

int QtMessageBoxes::Show(WindowId owner, const std::string& text,
                         const std::optional<std::string>& caption, unsigned style) {
    const bool yesNoCancel = (style & mb::kButtonsMask) == mb::kYesNoCancel;
    // What closing the box without a button means: its only answer, OK, when it has no other.
    const int closed = yesNoCancel ? mbr::kClosed : mbr::kOk;
    const std::string& title = caption ? *caption : std::string(kDefaultCaption);
    if (!WidgetApplication()) {
        // No widgets to show a box with: the message must still reach someone.
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return closed;
    }
    QWidget* parent = findOwner && owner != kNoWindow ? findOwner(owner) : nullptr;
    const QMessageBox::StandardButtons buttons =
        yesNoCancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel : QMessageBox::Ok;
    MessageBox box(IconFor(style), QString::fromStdString(title), QString::fromStdString(text),
                    buttons, parent);
    box.setTextFormat(Qt::PlainText);  // a message is never markup, whatever it contains
    KeepCaptionWhole(box);
    // An address or a file name in a message can be selected and copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (yesNoCancel) {
        box.setDefaultButton(QMessageBox::Yes);
        // Escape still closes the box (MessageBox above), but it presses no button.
        box.setEscapeButton(QMessageBox::Cancel);
    }
    const int pressed = run ? run(box) : box.exec();
    if (box.closedWithoutButton) return closed;
    switch (pressed) {
        case QMessageBox::Ok:
            return mbr::kOk;
        case QMessageBox::Yes:
            return mbr::kYes;
        case QMessageBox::No:
            return mbr::kNo;
        case QMessageBox::Cancel:
            return mbr::kCancel;
        default:
            return closed;
    }
}

std::u16string QtSystem::ProgramPath() const {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath().toStdU16String();
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return QFile::decodeName(QByteArray::fromStdString(path.string())).toStdU16String();
}

int QtSystem::ScrollBarWidth() const {
    if (QApplication* app = WidgetApplication())
        return app->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return 16;
}

int QtSystem::WheelScrollLines() const {
    if (QApplication* app = WidgetApplication()) return std::max(1, app->wheelScrollLines());
    return 3;
}

namespace {

// The desktop's palette while the program's own dark one is in force.
std::optional<QPalette>& DesktopPalette() {
    static std::optional<QPalette> palette;
    return palette;
}

QPalette DarkPalette() {
    QPalette p;
    const QColor window(0x2A, 0x2B, 0x30), base(0x1C, 0x1D, 0x21), text(0xDC, 0xDC, 0xDC);
    const QColor disabled(0x80, 0x80, 0x80), highlight(0x2F, 0x5F, 0x93);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xFF, 0x80, 0x80));
    p.setColor(QPalette::Light, QColor(0x44, 0x45, 0x4B));
    p.setColor(QPalette::Midlight, QColor(0x38, 0x39, 0x3E));
    p.setColor(QPalette::Mid, QColor(0x24, 0x25, 0x29));
    p.setColor(QPalette::Dark, QColor(0x15, 0x16, 0x19));
    p.setColor(QPalette::Shadow, QColor(0x0A, 0x0A, 0x0C));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x8A, 0xB4, 0xF8));
    p.setColor(QPalette::LinkVisited, QColor(0xB8, 0x9A, 0xF0));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

}  // namespace

std::optional<bool> QtSystem::DesktopIsDark() const {
    if (!QGuiApplication::instance()) return std::nullopt;
    const QPalette palette = DesktopPalette() ? *DesktopPalette() : QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < 128;
}

void QtSystem::UseDarkControls(bool dark) {
    if (!WidgetApplication()) return;
    if (dark) {
        if (!DesktopPalette()) DesktopPalette() = QApplication::palette();
        QApplication::setPalette(DarkPalette());
    } else if (DesktopPalette()) {
        QApplication::setPalette(*DesktopPalette());
        DesktopPalette().reset();
    }
}

QtPlatform::QtPlatform(ResourceContainer container) : resources(std::move(container)) {
    previous_ = Install({.heap = &heap,
                         .messageBoxes = &messageBoxes,
                         .resources = &resources,
                         .settings = &settings,
                         .system = &system});
}

QtPlatform::~QtPlatform() { Install(previous_); }

}  // namespace vaelo::platform::qt
