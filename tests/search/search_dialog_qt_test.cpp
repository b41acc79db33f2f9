// The search dialog on the Qt backend, off screen, driven through Qt's own events: keys
// typed on the computer's keyboard, clicks on the letter picture and the OK button, the
// clipboard. Each case opens the dialog, acts, and says which patterns its OKs handed to the
// search (which finds nothing and shows "Not Found!" over the dialog, as the reader's does).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/modal.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "resources/builtin_resources.h"
#include "search/search_dialog.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo::search {
namespace {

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

// The field's text as the program reads it: without the marks that keep it left to right.
QString WithoutMarks(QString text) { return text.remove(QChar(0x200E)).remove(QChar(0x202D)); }

// The open dialog, as a user reaches it.
struct Ui {
    QWidget* dialog = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* ok = nullptr;
    QLabel* picture = nullptr;

    // Keys go where Qt's focus is, as a keyboard's do.
    QWidget* Focus() const { return dialog->focusWidget() ? dialog->focusWidget() : dialog; }
    void Keys(const QString& latin) const { QTest::keyClicks(Focus(), latin); }
    void Hebrew(const QString& text) const { TypeText(Focus(), text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(Focus(), key, modifiers);
    }
    // A click on the picture's letter key at a position (1: the top row's rightmost key).
    void LetterKey(int position) const {
        const int row = (position - 1) / 9, column = 8 - (position - 1) % 9;
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(column * 17 + 8, row * 25 + 12));
    }
    QString Text() const { return WithoutMarks(field->text()); }
};

struct Case {
    const char* name;
    std::function<void(const Ui&)> act;
    std::vector<std::string> searched;  // the pattern bytes each OK handed to the search
    QString clipboard = {};             // when not empty: what the clipboard holds afterwards
};

class SearchDialogOnQt : public ::testing::Test {
protected:
    void SetUp() override {
        testing::QtTestApp();
        headless_.SetResources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
        platform::Current().messageBoxes = &boxes_;
        desktop_ = std::make_unique<platform::qt::QtDesktop>(&boxes_);
        // "Not Found!" shows over the dialog and is dismissed with its OK button.
        boxes_.run = [this](QMessageBox& box) {
            QTimer::singleShot(0, &box, [&box] { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); });
            ++boxesShown_;
            return box.exec();
        };
        setup_.letters.fontAsciiBase = 1488;
        const std::u16string face = u"DejaVu Sans";
        std::copy(face.begin(), face.end(), setup_.fieldFont.faceName);
        setup_.fieldFont.fontSize = 20;
        setup_.search = [this](platform::WindowId owner, const Pattern& p) {
            searched_.emplace_back(p.bytes().begin(), p.bytes().end());
            platform::ShowMessage(owner, "Not Found!", std::string("Vaelo"), platform::mb::kOk);
            return false;
        };
    }
    void TearDown() override {
        desktop_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the dialog, acts on it once it shows, then closes it with Escape.
    void Run(const Case& k) {
        searched_.clear();
        QTimer::singleShot(0, [&] {
            Ui ui;
            ui.dialog = QApplication::activeModalWidget();
            ASSERT_NE(ui.dialog, nullptr);
            ui.field = ui.dialog->findChild<QLineEdit*>();
            for (QPushButton* b : ui.dialog->findChildren<QPushButton*>())
                if (b->text() == "OK") ui.ok = b;
            for (QLabel* l : ui.dialog->findChildren<QLabel*>())
                if (!l->pixmap().isNull()) ui.picture = l;
            ASSERT_TRUE(ui.field && ui.ok && ui.picture);
            ui.dialog->activateWindow();
            ui.field->setFocus();
            k.act(ui);
            QTest::keyClick(ui.Focus(), Qt::Key_Escape);
        });
        EXPECT_EQ(SearchDialog(platform::kNoWindow, setup_).code, 2);
    }

    platform::headless::HeadlessPlatform headless_;  // settings and resources
    platform::qt::QtMessageBoxes boxes_;
    std::unique_ptr<platform::qt::QtDesktop> desktop_;
    SearchDialogSetup setup_;
    std::vector<std::string> searched_;
    int boxesShown_ = 0;
};

TEST_F(SearchDialogOnQt, WhatIsTypedOrPastedInReadingOrderIsSearchedInReadingOrder) {
    const Case cases[] = {
        {"digits", [](const Ui& ui) { ui.Keys("291"); ui.Key(Qt::Key_Return); }, {"291"}},
        {"letters then a number",
         [](const Ui& ui) {
             ui.Hebrew(QString::fromUtf8("אב "));
             ui.Keys("12");
             ui.Key(Qt::Key_Return);
         },
         {"12 ba"}},
        {"a number then a letter",
         [](const Ui& ui) {
             ui.Keys("12");
             ui.Hebrew(QString::fromUtf8("א"));
             ui.Key(Qt::Key_Enter, Qt::KeypadModifier);
         },
         {"a12"}},
        {"pasted with Ctrl+V",
         [](const Ui& ui) {
             QGuiApplication::clipboard()->setText(QString::fromUtf8("\u200Fהדבר הרחוק\n"));
             ui.Key(Qt::Key_V, Qt::ControlModifier);
             ui.Key(Qt::Key_Return);
         },
         {"xfhye ybde"}},
        {"pasted with Shift+Insert over a selection, then a digit typed",
         [](const Ui& ui) {
             QGuiApplication::clipboard()->setText(QString::fromUtf8("אב 3"));
             ui.Keys("12");
             ui.Key(Qt::Key_A, Qt::ControlModifier);
             ui.Key(Qt::Key_Insert, Qt::ShiftModifier);
             ui.Keys("4");
             ui.Key(Qt::Key_Return);
         },
         {"34 ba"}},
        {"copied with Ctrl+C in reading order, without direction marks",
         [](const Ui& ui) {
             ui.Hebrew(QString::fromUtf8("אב "));
             ui.Keys("12");
             ui.Key(Qt::Key_A, Qt::ControlModifier);
             ui.Key(Qt::Key_C, Qt::ControlModifier);
         },
         {},
         QString::fromUtf8("אב 12")},
        {"after Not Found! the keys replace the selected text",
         [](const Ui& ui) {
             ui.Keys("291");
             QTest::mouseClick(ui.ok, Qt::LeftButton);
             EXPECT_EQ(ui.dialog->focusWidget(), ui.field);
             EXPECT_EQ(WithoutMarks(ui.field->selectedText()), "291");
             ui.Keys("5");
             ui.Key(Qt::Key_Return);
         },
         {"291", "5"}},
        {"after Not Found! a letter key replaces the selected text",
         [](const Ui& ui) {
             ui.Hebrew(QString::fromUtf8("בג"));
             QTest::mouseClick(ui.ok, Qt::LeftButton);
             ui.LetterKey(1);
             EXPECT_EQ(ui.Text(), QString::fromUtf8("א"));
             ui.Key(Qt::Key_Return);
         },
         {"cb", "a"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QGuiApplication::clipboard()->clear();
        Run(k);
        EXPECT_EQ(searched_, k.searched);
        if (!k.clipboard.isEmpty()) {
            EXPECT_EQ(QGuiApplication::clipboard()->text(), k.clipboard);
        }
    }
}

// The caption line warns while the field holds a pattern with `?` or `*` at either end, and
// says "Search" again once it does not: after keys, Backspace, Delete and a paste alike.
TEST_F(SearchDialogOnQt, TheCaptionLineWarnsOfAWildcardAtEitherEndWhileTheFieldHoldsOne) {
    struct CaptionCase {
        const char* name;
        std::function<void(const Ui&)> act;
        const char16_t* caption;
    };
    const CaptionCase cases[] = {
        {"a word", [](const Ui& ui) { ui.Hebrew(QString::fromUtf8("המי")); }, kSearchCaption},
        {"* last in reading order", [](const Ui& ui) { ui.Hebrew(QString::fromUtf8("המי*")); }, kEdgeWildcardNote},
        {"* first in reading order", [](const Ui& ui) { ui.Hebrew(QString::fromUtf8("*ילה")); }, kEdgeWildcardNote},
        {"? first in reading order", [](const Ui& ui) { ui.Hebrew(QString::fromUtf8("?ילה")); }, kEdgeWildcardNote},
        {"? last, typed on the Latin keys", [](const Ui& ui) { ui.Keys("12?"); }, kEdgeWildcardNote},
        {"between letters", [](const Ui& ui) { ui.Hebrew(QString::fromUtf8("ה*ה?ה")); }, kSearchCaption},
        {"rubbed out with Backspace",
         [](const Ui& ui) {
             ui.Hebrew(QString::fromUtf8("המי*"));
             ui.Key(Qt::Key_Backspace);
         },
         kSearchCaption},
        {"taken away with Delete",
         [](const Ui& ui) {
             ui.Hebrew(QString::fromUtf8("המי*"));  // the caret stands before the '*'
             ui.Key(Qt::Key_Delete);
         },
         kSearchCaption},
        {"pasted",
         [](const Ui& ui) {
             QGuiApplication::clipboard()->setText(QString::fromUtf8("המי*"));
             ui.Key(Qt::Key_V, Qt::ControlModifier);
         },
         kEdgeWildcardNote},
        {"a key that types nothing keeps its own note",
         [](const Ui& ui) {
             ui.Hebrew(QString::fromUtf8("*ה"));
             ui.Hebrew(QString::fromUtf8("Ā"));
         },
         kRefusedNote},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString caption, field;
        Run({c.name, [&](const Ui& ui) {
                 c.act(ui);
                 field = ui.Text();
                 for (QLabel* l : ui.dialog->findChildren<QLabel*>())
                     if (l->pixmap().isNull()) caption = l->text();
             }, {}});
        EXPECT_EQ(caption, QString::fromStdU16String(c.caption)) << field.toStdString();
    }
}

// QLineEdit keeps where it draws the caret to itself; the derived type adds nothing.
struct CaretOf : QLineEdit {
    static int X(QLineEdit* edit) { return (edit->*(&CaretOf::cursorRect))().center().x(); }
};

// The caret stands where the next letter goes: at the left edge of right-to-left letters,
// which are added on the left, not at the right edge where the reading starts.
TEST_F(SearchDialogOnQt, TheCaretIsDrawnWhereTheNextLetterGoes) {
    int caret = -1, inkLeft = -1, inkRight = -1;
    Run({"letters",
         [&](const Ui& ui) {
             ui.Hebrew(QString::fromUtf8("אבגד"));
             // Where the letters are drawn: the dark pixels of the field, borders left out.
             // Painting also places the line in the field, which the caret's place follows.
             const QImage image = ui.field->grab().toImage();
             caret = CaretOf::X(ui.field);
             for (int x = 3; x < image.width() - 3; ++x)
                 for (int y = 4; y < image.height() - 4; ++y)
                     if (qGray(image.pixel(x, y)) < 100) {
                         if (inkLeft < 0) inkLeft = x;
                         inkRight = x;
                     }
         },
         {}});
    ASSERT_GT(inkRight - inkLeft, 20);
    EXPECT_NEAR(caret, inkLeft, 4) << "letters drawn from " << inkLeft << " to " << inkRight;
}

}  // namespace
}  // namespace vaelo::search
