// Keys pressed on the reader's real window on the Qt backend, off screen, through Qt's own key
// events: they reach the program as key messages and run the commands of the command table,
// the same ones the headless test proves for every key (command_keys_test.cpp).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <functional>

#include "app/reader_state.h"
#include "tests/app/qt_reader_run.h"

namespace vaelo {
namespace {

using testing::InDialog;
using testing::RunOnQtReader;

TEST(CommandKeysOnQt, ArrowsCtrlDF3AndAltF3RunTheirCommands) {
    struct Seen {
        int start = 0, afterRight = 0, afterLeft = 0;
        QString ctrlD;             // the caption of the dialog Ctrl+D opened
        bool altF3Field = false;   // the dialog Alt+F3 opened has the search field
        std::string f3Box;         // what F3 said with a pattern the book does not hold
    } seen;
    const int result = RunOnQtReader(
        [&](QWidget* window, platform::qt::QtDesktop&, platform::qt::QtMessageBoxes&) {
            seen.start = Reader().currentArticle;
            QTest::keyClick(window, Qt::Key_Right);
            seen.afterRight = Reader().currentArticle;
            QTest::keyClick(window, Qt::Key_Left);
            seen.afterLeft = Reader().currentArticle;
            InDialog([&](QWidget* d) { seen.ctrlD = d->windowTitle(); });
            QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
            InDialog([&](QWidget* d) { seen.altF3Field = d->findChild<QLineEdit*>() != nullptr; });
            QTest::keyClick(window, Qt::Key_F3, Qt::AltModifier);
            std::strcpy(reinterpret_cast<char*>(Reader().searchString), "yfmdco");
            QTest::keyClick(window, Qt::Key_F3);
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);  // Exit ends the loop
        },
        [&](QMessageBox& box) {
            seen.f3Box = box.text().toStdString();
            return static_cast<int>(QMessageBox::Ok);
        });
    EXPECT_EQ(result, 0) << "Ctrl+Q did not end the reader";
    EXPECT_EQ(seen.afterRight, seen.start + 2);
    EXPECT_EQ(seen.afterLeft, seen.start);
    EXPECT_EQ(seen.ctrlD, "Choose Section");
    EXPECT_TRUE(seen.altF3Field);
    EXPECT_EQ(seen.f3Box, "Not Found!");
}

// Two menus that shared an access letter made Alt+G cycle between them, so the second Alt+G, B
// opened the other menu and bookmarked nothing. Every menu of the bar has a letter of its own,
// and so has every item within its menu (About and Append once shared A: the letter chose
// neither); after opening and closing the menus with the keyboard the arrows still turn pages.
TEST(CommandKeysOnQt, EveryMenuHasItsOwnAccessLetterAndClosedMenusLeaveTheKeysToThePage) {
    QStringList titles, sharedLetters;
    QList<QKeySequence> letters;
    int start = 0, afterRight = 0;
    const int result = RunOnQtReader(
        [&](QWidget* window, platform::qt::QtDesktop&, platform::qt::QtMessageBoxes&) {
            QMenuBar* bar = window->findChild<QMenuBar*>();
            if (!bar) return;
            for (QAction* menu : bar->actions()) {
                if (!menu->menu()) continue;
                titles << menu->text();
                letters << QKeySequence::mnemonic(menu->text());
                QMap<QString, QString> itemOf;
                for (QAction* item : menu->menu()->actions()) {
                    const QString letter = QKeySequence::mnemonic(item->text()).toString();
                    if (letter.isEmpty()) continue;
                    if (itemOf.contains(letter))
                        sharedLetters << itemOf[letter] + " / " + item->text();
                    itemOf[letter] = item->text();
                }
            }
            start = Reader().currentArticle;
            for (const QKeySequence& letter : letters) {
                QTest::keyClick(window, static_cast<Qt::Key>(letter[0].key()), Qt::AltModifier);
                if (QWidget* popup = QApplication::activePopupWidget())
                    QTest::keyClick(popup, Qt::Key_Escape);
                if (QWidget* popup = QApplication::activePopupWidget())  // Escape leaves the bar
                    QTest::keyClick(popup, Qt::Key_Escape);
            }
            QTest::keyClick(window, Qt::Key_Escape);  // the bar lets go of the keyboard
            QTest::keyClick(window, Qt::Key_Right);
            afterRight = Reader().currentArticle;
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        },
        [](QMessageBox&) { return static_cast<int>(QMessageBox::Ok); });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(titles.size(), 3) << titles.join(", ").toStdString();
    for (const QKeySequence& letter : letters) EXPECT_FALSE(letter.isEmpty()) << titles.join(", ").toStdString();
    for (int i = 0; i < letters.size(); ++i)
        for (int j = i + 1; j < letters.size(); ++j) EXPECT_NE(letters[i], letters[j]) << titles.join(", ").toStdString();
    EXPECT_TRUE(sharedLetters.isEmpty()) << sharedLetters.join(", ").toStdString();
    EXPECT_EQ(afterRight, start + 2);
}

}  // namespace
}  // namespace vaelo
