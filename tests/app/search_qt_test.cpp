// The search on the Qt backend, off screen, over the built-in book, as a user does it: Go →
// Search, a word typed in reading order, OK; the word on the top row of its pane, blue on
// yellow, with the title box; Search Again moves on; a word the book does not hold shows
// "Not Found!" and leaves the dialog open with its text selected. Screenshots go to the test's
// build folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/reader_state.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "resources/builtin_resources.h"
#include "search/search_dialog.h"
#include "tests/platform/qt_test_app.h"
#include "view/text_view.h"

namespace vaelo {
namespace {

using platform::qt::QtDesktop;

std::string Shot(const std::string& name) { return std::string(VAELO_TEST_OUTPUT_DIR) + "/" + name; }

QAction* MenuItem(QWidget* window, const QString& label) {
    for (QAction* a : window->findChildren<QAction*>())
        if (a->text().startsWith(label)) return a;
    return nullptr;
}

// Types text the way a keyboard in a Hebrew layout does: a key press that carries each
// character (QTest's own typing knows Latin keys only).
void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// The open search dialog's field and OK button.
QLineEdit* Field() {
    QWidget* dialog = QApplication::activeModalWidget();
    return dialog ? dialog->findChild<QLineEdit*>() : nullptr;
}
QPushButton* OkButton() {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return nullptr;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == "OK") return b;
    return nullptr;
}

// Pixels of a colour inside a rectangle of an image.
int Count(const QImage& image, const QRect& r, QRgb colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
    return n;
}

struct Seen {
    int articleAfterOk = 0;
    std::uint16_t topRowAfterOk = 0;
    std::uint16_t markStart = 0, markEnd = 0;
    int yellowTopRow = 0;   // yellow pixels in the active pane's first row
    int redTitleBox = 0;    // red frame pixels in the bottom band of the active pane
    std::uint16_t markStartAgain = 0;
    int articleAgain = 0;
    std::string boxText;
    QString selectedAfterNotFound, fieldAfterNotFound;
    bool dialogOpenAfterNotFound = false;
    QString tapped;
};

TEST(SearchOnQt, FindsAWordShowsItOnTopMovesOnAndSaysNotFound) {
    testing::QtTestApp();
    platform::headless::HeadlessPlatform headless;  // heap, settings in memory
    // A face is stored, so the start goes straight to the page instead of asking for a font.
    headless.settings.Write(kProgramKey, "FontName", platform::SettingValue::String(u"DejaVu Sans"));
    platform::ContainerResources resources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
    platform::qt::QtMessageBoxes boxes;
    platform::qt::QtSystem system;
    platform::Current().resources = &resources;
    platform::Current().messageBoxes = &boxes;
    platform::Current().system = &system;
    QtDesktop desktop(&boxes);
    // No single-instance lock: another reader on this machine must not end this one at start.
    platform::Current().instance = nullptr;

    Seen seen;
    // "Not Found!" over the dialog: shown, photographed, answered OK.
    boxes.run = [&](QMessageBox& box) {
        seen.boxText = box.text().toStdString();
        box.show();
        QCoreApplication::processEvents();
        if (QWidget* dialog = box.parentWidget()) dialog->window()->grab().save(QString::fromStdString(Shot("qt_search_not_found_dialog.png")));
        box.grab().save(QString::fromStdString(Shot("qt_search_not_found.png")));
        return static_cast<int>(QMessageBox::Ok);
    };

    // The menu posts its commands, so each step waits for what the one before it started.
    QWidget* window = nullptr;
    std::function<void(std::function<bool()>, std::function<void()>, int)> waitFor =
        [&](std::function<bool()> ready, std::function<void()> then, int tries) {
            if (ready()) return then();
            if (tries == 0) {
                seen.boxText = "(timed out)";
                if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
                if (window) window->close();
                return;
            }
            QTimer::singleShot(20, [=, &waitFor] { waitFor(ready, then, tries - 1); });
        };
    auto noDialog = [] { return QApplication::activeModalWidget() == nullptr; };
    QAction* search = nullptr;
    QAction* again = nullptr;
    auto active = [] { return Reader().activeView ? Reader().activeView : Reader().mainView.get(); };

    std::function<void()> notFound = [&] {
        // A word the book does not hold (mem, gimel, dalet, lamed, vav, resh): "Not Found!",
        // and the dialog stays open with its text selected; Esc then closes it.
        QLineEdit* field = Field();
        field->selectAll();
        TypeText(field, QString::fromUtf8("מגדלור"));
        OkButton()->click();
        seen.dialogOpenAfterNotFound = Field() == field;
        seen.selectedAfterNotFound = field->selectedText().remove(QChar(0x202D)).remove(QChar(0x200E));
        seen.fieldAfterNotFound = field->text().remove(QChar(0x202D)).remove(QChar(0x200E));
        QApplication::activeModalWidget()->grab().save(QString::fromStdString(Shot("qt_search_dialog_after.png")));
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
        waitFor(noDialog, [&] { window->close(); }, 150);
    };
    std::function<void()> movedOn = [&] {
        seen.markStartAgain = active()->markStart;
        seen.articleAgain = Reader().currentArticle;
        window->grab().save(QString::fromStdString(Shot("qt_search_again.png")));
        search->trigger();
        waitFor([] { return Field() != nullptr; }, notFound, 150);
    };
    std::function<void()> shown = [&] {
        view::TextView* v = active();
        seen.articleAfterOk = Reader().currentArticle;
        seen.topRowAfterOk = v->topRow;
        seen.markStart = v->markStart;
        seen.markEnd = v->markEnd;
        const QImage image = window->grab().toImage();
        image.save(QString::fromStdString(Shot("qt_search_match.png")));
        // The panes lie in the window's client area, under the menu bar.
        QWidget* client = desktop.windows.Widget(Reader().mainWindow);
        const QPoint origin = client->mapTo(window, QPoint(0, 0));
        const qreal dpr = image.devicePixelRatio();
        auto scaled = [&](int x, int y, int w, int h) {
            return QRect(static_cast<int>((x + origin.x()) * dpr), static_cast<int>((y + origin.y()) * dpr),
                         static_cast<int>(w * dpr), static_cast<int>(h * dpr));
        };
        seen.yellowTopRow = Count(image, scaled(v->left, v->top, v->width, 18), qRgb(255, 255, 0));
        seen.redTitleBox = Count(image, scaled(v->left, v->top + v->height - 60, v->width, 60), qRgb(255, 0, 0));
        // Search Again from the menu: the next place the word stands.
        again->trigger();
        waitFor([&] { return active()->markStart != seen.markStart || Reader().currentArticle != seen.articleAfterOk; }, movedOn, 150);
    };
    std::function<void()> typeWord = [&] {
        // A tap on the picture's top right key types alef; Backspace rubs it out again.
        QWidget* dialog = QApplication::activeModalWidget();
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->pixmap().isNull()) QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(8 * 17 + 8, 12));
        seen.tapped = Field()->text().remove(QChar(0x202D)).remove(QChar(0x200E));
        QTest::keyClick(Field(), Qt::Key_Backspace);
        // The word typed in reading order: zayin, vav, kaf, resh.
        TypeText(Field(), QString::fromUtf8("זוכר"));
        QApplication::activeModalWidget()->grab().save(QString::fromStdString(Shot("qt_search_dialog.png")));
        OkButton()->click();
        waitFor([&] { return noDialog() && active()->markEnd != 0; }, shown, 150);
    };
    QTimer::singleShot(0, [&] {
        window = desktop.windows.Widget(Reader().mainWindow);
        if (!window || !Reader().mainView) return desktop.windows.PostQuit(3);
        window = window->window();
        search = MenuItem(window, "&Search");
        again = MenuItem(window, "Search A&gain");
        if (!search || !again) return desktop.windows.PostQuit(4);
        search->trigger();  // Go → Search
        waitFor([] { return Field() != nullptr; }, typeWord, 150);
    });
    EXPECT_EQ(RunReader({}), 0);

    EXPECT_EQ(seen.tapped, QString::fromUtf8("א"));
    EXPECT_EQ(seen.articleAfterOk, 1);
    EXPECT_GT(seen.topRowAfterOk, 0);
    EXPECT_EQ(seen.markEnd - seen.markStart, 4);
    EXPECT_GT(seen.yellowTopRow, 20) << "the match, blue on yellow, on the pane's first row";
    EXPECT_GT(seen.redTitleBox, 20) << "the title box's red frame at the pane's foot";
    EXPECT_TRUE(seen.articleAgain != seen.articleAfterOk || seen.markStartAgain != seen.markStart);
    EXPECT_EQ(seen.boxText, "Not Found!");
    EXPECT_TRUE(seen.dialogOpenAfterNotFound);
    EXPECT_EQ(seen.fieldAfterNotFound, QString::fromUtf8("רולדגמ"));  // field order: reading order reversed
    EXPECT_EQ(seen.selectedAfterNotFound, seen.fieldAfterNotFound);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Reader().searchString)), "yfmdco");

    ResetReader();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Digits typed on the computer's keyboard reach the reader's pattern in the order typed.
TEST(SearchOnQt, DigitsTypedAndEnterPutThemInTheSearchStringInThatOrder) {
    testing::QtTestApp();
    platform::headless::HeadlessPlatform headless;
    headless.settings.Write(kProgramKey, "FontName", platform::SettingValue::String(u"DejaVu Sans"));
    platform::ContainerResources resources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
    platform::qt::QtMessageBoxes boxes;
    platform::qt::QtSystem system;
    platform::Current().resources = &resources;
    platform::Current().messageBoxes = &boxes;
    platform::Current().system = &system;
    QtDesktop desktop(&boxes);
    platform::Current().instance = nullptr;
    boxes.run = [](QMessageBox&) { return static_cast<int>(QMessageBox::Ok); };  // "Not Found!"

    // The menu posts its command: the keys wait for the field.
    QWidget* window = nullptr;
    std::function<void(int)> type = [&](int tries) {
        QLineEdit* field = Field();
        if (!field && tries > 0) return QTimer::singleShot(20, [&, tries] { type(tries - 1); });
        if (field) {
            QTest::keyClicks(field, "291");
            QTest::keyClick(field, Qt::Key_Return);
        }
        // Found, the dialog has closed; not found, it is open still.
        if (QWidget* dialog = QApplication::activeModalWidget()) QTest::keyClick(dialog, Qt::Key_Escape);
        QTimer::singleShot(0, window, &QWidget::close);
    };
    QTimer::singleShot(0, [&] {
        window = desktop.windows.Widget(Reader().mainWindow)->window();
        MenuItem(window, "&Search")->trigger();
        type(150);
    });
    EXPECT_EQ(RunReader({}), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Reader().searchString)), "291");

    ResetReader();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace vaelo
