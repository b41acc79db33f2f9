// Finding one's way on the reader's real window on Qt, off screen, through Qt's own key and
// mouse events: the status line, Go to Page, Back by key and by the mouse's back button, the
// bookmark key and its mark, full screen and a drag of the line between the panes. Pictures
// of the status line, the dialog and the mark are saved for a person to look at.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>

#include "app/panes.h"
#include "bookmarks/bookmark_list.h"
#include "tests/app/qt_reader_run.h"

namespace vaelo {
namespace {

using testing::RunOnQtReader;

// Gives the status bar's "fields" property as a list of strings. With no status bar, or a hidden
// one, it gives an empty list, so the `contains` and `filter` checks below fail instead of
// dereferencing null.
QStringList StatusTexts(QWidget* window) {
    auto* bar = window->findChild<QStatusBar*>();
    return bar && bar->isVisible() ? bar->property("fields").toStringList() : QStringList();
}

// Renders the widget with grab() and saves it under the test output folder for a person to look
// at. The save's result is not checked, so a picture that fails to write never fails the test.
void Save(QWidget* widget, const char* name) {
    widget->grab().save(QStringLiteral(VAELO_TEST_OUTPUT_DIR "/") + QLatin1String(name));
}

// The start page comes from the stored Lesson 201. The expectations pair article 201 with "page
// 101 of 130" and article 33 with "page 17 of 130", so the status line counts pages differently
// from article numbers.
TEST(WayfindingOnQt, GoToPageByKeysAndBackByKeyAndMouseButton) {
    struct Seen {
        QStringList statusAtStart, statusAfterGo;
        int start = 0, afterGo = 0, afterBack = 0, afterForward = 0, afterMouseBack = 0;
        // The two rows start at different values, so the equality check below passes only when
        // both were really written.
        int rowBefore = -1, rowAfterBack = -2;
        bool dialogHadList = false;
    } seen;
    const int result = RunOnQtReader(
        [&](QWidget* window, platform::qt::QtDesktop&, platform::qt::QtMessageBoxes&) {
            window->resize(700, 800);
            QTest::qWait(50);
            seen.start = Reader().currentArticle;
            seen.statusAtStart = StatusTexts(window);

            Save(window, "wayfinding-status-line.png");
            // Six Down keys scroll the view so that topRow is above 0. Back then has a scroll
            // position to restore, not just a top row of 0.
            for (int i = 0; i < 6; ++i) QTest::keyClick(window, Qt::Key_Down);
            seen.rowBefore = Reader().mainView->topRow;
            // Ctrl+G, 17, Enter, typed into the dialog as a user would.
            QTimer::singleShot(0, [&] {
                // This runs inside the modal loop that Ctrl+G starts. It polls for the dialog for
                // up to 150 × 20 ms = 3 s and gives up silently if none appears.
                for (int i = 0; i < 150 && !QApplication::activeModalWidget(); ++i) QTest::qWait(20);
                QWidget* dialog = QApplication::activeModalWidget();
                if (!dialog) return;
                auto* edit = dialog->findChild<QLineEdit*>();
                seen.dialogHadList = dialog->findChild<QListWidget*>() != nullptr;
                // Without a line edit the dialog is closed with Escape, so the Ctrl+G key click
                // still returns.
                if (!edit) return QTest::keyClick(dialog, Qt::Key_Escape);
                QTest::keyClicks(edit, QStringLiteral("17"));
                Save(dialog, "wayfinding-go-to-page.png");
                QTest::keyClick(edit, Qt::Key_Return);
            });
            // The key click returns only after the dialog has closed, which is why the timer above
            // is queued before it.
            QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
            seen.afterGo = Reader().currentArticle;
            seen.statusAfterGo = StatusTexts(window);
            // Alt+Left is expected to bring back both article 201 and the row reached by the six
            // Down keys.
            QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
            seen.afterBack = Reader().currentArticle;
            seen.rowAfterBack = Reader().mainView->topRow;
            QTest::keyClick(window, Qt::Key_Right, Qt::AltModifier);
            seen.afterForward = Reader().currentArticle;
            QTest::mouseClick(window, Qt::BackButton, Qt::NoModifier, QPoint(100, 200));
            seen.afterMouseBack = Reader().currentArticle;
            // Ctrl+Q ends the run. If the steps leave the reader running, RunOnQtReader ends it
            // after 1.5 s with exit code 4, and the check that the result is 0 fails.
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        },
        [](QMessageBox&) { return static_cast<int>(QMessageBox::Ok); },
        [](platform::headless::HeadlessPlatform& p) {
            // This is written after RunOnQtReader stores the font, and before the reader starts.
            p.settings.Write(kProgramKey, "Lesson", platform::SettingValue::Number(201));
        });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen.start, 201);
    EXPECT_TRUE(seen.statusAtStart.contains("page 101 of 130")) << seen.statusAtStart.join(" | ").toStdString();
    EXPECT_TRUE(seen.dialogHadList);
    EXPECT_EQ(seen.afterGo, 33);
    EXPECT_TRUE(seen.statusAfterGo.contains("page 17 of 130")) << seen.statusAfterGo.join(" | ").toStdString();
    EXPECT_EQ(seen.afterBack, 201);
    EXPECT_GT(seen.rowBefore, 0);
    EXPECT_EQ(seen.rowAfterBack, seen.rowBefore);
    EXPECT_EQ(seen.afterForward, 33);
    EXPECT_EQ(seen.afterMouseBack, 201);
}

TEST(WayfindingOnQt, BookmarkKeyMarksTheTitleF11AndTheDividerDrag) {
    struct Seen {
        bool bookmarked = false;
        QRgb markPixel = 0;
        // backFromFullScreen and statusShownAfter start opposite to their expected values, so a
        // run that stops early fails those checks.
        bool fullScreen = false, backFromFullScreen = true;
        int bottomBefore = 0, bottomAfter = 0;
        int permille = 0;
        bool statusShownBefore = false, statusShownAfter = true;
        int sizeAfterSteps = 0, sizeAfterCtrl0 = 0, storedSize = 0;
        QStringList statusWhileSizing;
    } seen;
    const int result = RunOnQtReader(
        [&](QWidget* window, platform::qt::QtDesktop&, platform::qt::QtMessageBoxes&) {
            window->resize(700, 800);
            QTest::qWait(50);
            QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier);
            seen.bookmarked = IsBookmarked(Reader().bookmarks, Reader().currentArticle);
            const QImage shown = window->grab().toImage();
            Save(window, "wayfinding-bookmark-mark.png");
            // The ribbon stands beside the title's first line: find its colour on that row.
            const view::TextView& v = *Reader().mainView;
            // grab() yields device pixels, so logical coordinates are scaled by the ratio. For
            // example, at ratio 2, x = 100 on the first line's middle row reads pixel column 200.
            const qreal ratio = shown.devicePixelRatio();
            for (int x = v.left; x < v.left + v.width && !seen.markPixel; ++x) {
                const QRgb p = shown.pixel(static_cast<int>(x * ratio), static_cast<int>((v.top + v.lines[0].height / 2) * ratio));
                // The channels must match exactly, so only solid pixels of that colour count. The
                // loop stops at the first match, leaving markPixel at 0 when none is found.
                if (qRed(p) == 0xDC && qGreen(p) == 0x3C && qBlue(p) == 0x3C) seen.markPixel = p;
            }
            // Each F11 toggles full screen. The short wait lets the window state change before it
            // is read.
            QTest::keyClick(window, Qt::Key_F11);
            QTest::qWait(20);
            seen.fullScreen = window->isFullScreen();
            QTest::keyClick(window, Qt::Key_F11);
            QTest::qWait(20);
            seen.backFromFullScreen = window->isFullScreen();
            // A drag of the red line 80 pixels up.
            seen.bottomBefore = Reader().bottomView->height;
            // The press is 3 px above the bottom pane's top, on the dividing line. Two moves of 40
            // px then drag it up 80 px, and the bottom pane is expected to grow by 80 ± 3.
            const int line = Reader().bottomRect.top - 3;
            const int x = Reader().mainView->left + 40;
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(x, line));
            QTest::mouseMove(window, QPoint(x, line - 40));
            QTest::mouseMove(window, QPoint(x, line - 80));
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(x, line - 80));
            seen.bottomAfter = Reader().bottomView->height;
            seen.permille = Reader().way.commentaryPermille;
            // Ctrl+Plus twice, then Ctrl+0: back to the size the reader started with.
            seen.storedSize = Reader().fontSpec.fontSize;
            QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
            QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
            seen.sizeAfterSteps = Reader().fontSpec.fontSize;
            // While sizing, exactly one status field must contain "text size".
            seen.statusWhileSizing = StatusTexts(window);
            QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
            seen.sizeAfterCtrl0 = Reader().fontSpec.fontSize;
            // View (Alt+V), Status Line (S): the line goes, and the panes take its room.
            seen.statusShownBefore = window->findChild<QStatusBar*>()->isVisible();
            QTest::keyClick(window, Qt::Key_V, Qt::AltModifier);
            // Polls for up to 50 × 10 ms for the View menu. Without it, S is never sent and the
            // line stays visible, which fails the check below.
            for (int i = 0; i < 50 && !QApplication::activePopupWidget(); ++i) QTest::qWait(10);
            if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_S);
            QTest::qWait(20);
            seen.statusShownAfter = window->findChild<QStatusBar*>()->isVisible();
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        },
        [](QMessageBox&) { return static_cast<int>(QMessageBox::Yes); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(seen.bookmarked);
    EXPECT_NE(seen.markPixel, 0u) << "no bookmark ribbon beside the title";
    EXPECT_TRUE(seen.fullScreen);
    EXPECT_FALSE(seen.backFromFullScreen);
    EXPECT_NEAR(seen.bottomAfter, seen.bottomBefore + 80, 3);
    EXPECT_GT(seen.permille, 0);
    EXPECT_NE(seen.sizeAfterSteps, seen.storedSize);
    EXPECT_TRUE(seen.statusWhileSizing.filter("text size").size() == 1) << seen.statusWhileSizing.join(" | ").toStdString();
    EXPECT_EQ(seen.sizeAfterCtrl0, seen.storedSize);
    EXPECT_TRUE(seen.statusShownBefore);
    EXPECT_FALSE(seen.statusShownAfter);
}

}  // namespace
}  // namespace vaelo
