// Find All and the selection on the Qt backend, off screen, over the built-in book, as a user
// does them: Shift+Ctrl+F lists every hit, a double click on one opens it and F3 goes on to the
// next; a drag, a double and a triple click and a Shift+click select, Ctrl+C copies. Pictures go
// to the test's build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/main_window.h"
#include "app/panes.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "app/startup.h"
#include "clipboard/selection_copy.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "resources/builtin_resources.h"
#include "search/find_all.h"
#include "search/find_all_dialog.h"
#include "tests/platform/qt_test_app.h"
#include "view/reading_order.h"
#include "view/scroll.h"
#include "view/text_view.h"

namespace vaelo {
namespace {

using platform::qt::QtDesktop;

std::string Shot(const std::string& name) {
    return std::string(VAELO_TEST_OUTPUT_DIR) + "/" + name;
}

// "הזאת" as the search field holds it (stored order): tav, alef, zayin, he.
constexpr char kWord[] = "{age";

// The reader on the Qt desktop over the built-in book, a face stored so that it starts on the
// page, and no single-instance lock.
struct QtReader {
    QtReader() {
        headless.settings.Write(kProgramKey, "FontName",
                                platform::SettingValue::String(u"DejaVu Sans"));
        platform::Current().resources = &resources;
        platform::Current().messageBoxes = &boxes;
        platform::Current().system = &system;
        platform::Current().instance = nullptr;
        boxes.run = [](QMessageBox&) { return static_cast<int>(QMessageBox::Ok); };
    }
    ~QtReader() {
        ResetReader();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* Client() { return desktop.windows.Widget(Reader().mainWindow); }

    QApplication& app = testing::QtTestApp();  // before any widget
    platform::headless::HeadlessPlatform headless;
    platform::ContainerResources resources{
        *platform::ResourceContainer::View(BuiltinResources(), nullptr)};
    platform::qt::QtMessageBoxes boxes;
    platform::qt::QtSystem system;
    QtDesktop desktop{&boxes};
};

// Runs `step` once the condition holds, checking every 20 ms, at most `tries` times.
void When(std::function<bool()> ready, std::function<void()> step, int tries = 150) {
    if (ready() || tries == 0) return step();
    QTimer::singleShot(20, [=] { When(ready, step, tries - 1); });
}

search::Hit Shown() {
    const ReaderState& s = Reader();
    const view::TextView* v = s.activeView ? s.activeView : s.mainView.get();
    const int article = v == s.bottomView.get() ? s.currentArticle + 1 : s.currentArticle;
    return {article, v->markStart, static_cast<std::uint16_t>(v->markEnd - 1)};
}

TEST(FindAllOnQt, ListsEveryHitAndADoubleClickOpensOne) {
    QtReader reader;
    std::vector<search::Hit> hits;
    struct Seen {
        QString count;
        int entries = 0;
        QString fourth;
        search::Hit opened, next;
        bool closedByDoubleClick = false;
    } seen;
    // Keys and the menu post their commands: each step waits for what the one before started.
    QWidget* client = nullptr;
    std::function<void()> moveOn = [&] {
        seen.opened = Shown();
        client->window()->grab().save(QString::fromStdString(Shot("qt_find_all_opened.png")));
        QTest::keyClick(client, Qt::Key_F3);
        When([&] { return !(Shown() == seen.opened); },
             [&] {
                 seen.next = Shown();
                 client->window()->close();
             });
    };
    std::function<void()> choose = [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* list = dialog ? dialog->findChild<QListWidget*>() : nullptr;
        if (!list) {
            client->window()->close();
            return;
        }
        for (QLabel* label : dialog->findChildren<QLabel*>()) seen.count += label->text();
        seen.entries = list->count();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        seen.fourth = list->currentItem() ? list->currentItem()->text() : QString();
        dialog->grab().save(QString::fromStdString(Shot("qt_find_all_list.png")));
        const QPoint at = list->visualItemRect(list->currentItem()).center();
        // A double click as a mouse makes it: a click, then the second press as a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        seen.closedByDoubleClick = QApplication::activeModalWidget() == nullptr;
        if (QWidget* open = QApplication::activeModalWidget()) open->close();
        When(
            [] {
                return QApplication::activeModalWidget() == nullptr &&
                       Reader().activeView != nullptr && Reader().activeView->markEnd != 0;
            },
            moveOn);
    };
    QTimer::singleShot(0, [&] {
        client = reader.Client();
        if (!client) return reader.desktop.windows.PostQuit(3);
        std::copy(std::begin(kWord), std::end(kWord), Reader().searchString);
        hits = search::FindAll(search::Pattern::FromStored(Reader().searchString),
                               {Reader().commentaryProportion < 10, false});
        QApplication::setActiveWindow(client->window());
        // The list runs inside the key's command: the step that works it is set up first.
        When([] { return QApplication::activeModalWidget() != nullptr; }, choose);
        QTest::keyClick(client, Qt::Key_F, Qt::ShiftModifier | Qt::ControlModifier);
    });
    EXPECT_EQ(RunReader({}), 0);
    ASSERT_GT(hits.size(), 100u);
    EXPECT_EQ(seen.count, QString::fromStdU16String(search::HitCountText(hits.size())));
    EXPECT_EQ(seen.entries, static_cast<int>(hits.size()));
    EXPECT_TRUE(seen.fourth.contains(QString::fromUtf8("«הזאת»"))) << seen.fourth.toStdString();
    EXPECT_TRUE(seen.closedByDoubleClick);
    EXPECT_EQ(seen.opened, hits[3]);
    EXPECT_EQ(seen.next, hits[4]);
}

// Article 3's fourth section opens with a paragraph that holds a number ("1871-1961"): a drag
// from the right part of the number's line to the left part of the next selects across the
// line end, in reading order; a double click takes a word, a third click the paragraph, Shift
// with a click moves the far end; Ctrl+C copies what is selected.
TEST(SelectionOnQt, DragDoubleTripleShiftClickAndCopy) {
    QtReader reader;
    struct Seen {
        bool dragged = false;
        QString copied;
        std::u16string expected;
        view::SelectUnit doubleUnit{}, tripleUnit{};
        std::u16string word, paragraph, extended;
        bool clickCleared = false;
        std::uint16_t topBeforeClicks = 0, topAfterDouble = 0;
    } seen;
    auto selected = [] {
        const view::TextView& v = *Reader().mainView;
        clipboard::CopyResult result;
        const auto options = Reader().LetterOptions();
        return clipboard::SelectionText(
            v.document, options,
            view::SelectedRange(v.document, v.selection, view::ReadsBackwards(options)), &result);
    };
    QTimer::singleShot(0, [&] {
        QWidget* client = reader.Client();
        if (!client) return reader.desktop.windows.PostQuit(3);
        QApplication::setActiveWindow(client->window());
        SwitchArticle(Reader().mainWindow, 3);
        view::TextView& v = *Reader().mainView;
        // The number's line at the top of the pane.
        const std::string doc(reinterpret_cast<const char*>(v.document.data()), v.document.length);
        const auto at = doc.find("1871");
        if (at == std::string::npos) return client->window()->close(), void();
        view::ScrollToOffset(&v, static_cast<std::uint16_t>(at));
        RequestRepaint(Reader().mainWindow, RepaintAll);
        QCoreApplication::processEvents();
        const view::ViewLine* top = nullptr;
        for (int i = 0, row = 0; !view::IsTableEnd(v.lines[i]);
             row += view::HasBlankAfter(v.lines[i]) ? 2 : 1, ++i)
            if (row == v.topRow) top = &v.lines[i];
        if (!top) return client->window()->close(), void();
        const view::ViewLine& next = top[1];
        const int y1 = v.top + top->height / 2, y2 = v.top + top->height + next.height / 2;
        const QPoint from(top->x + top->width - 30, y1), to(next.x + 30, y2);
        QTest::mousePress(client, Qt::LeftButton, {}, from);
        QTest::mouseMove(client, QPoint(from.x() - 40, y1));
        QTest::mouseMove(client, to);
        QTest::mouseRelease(client, Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
        seen.dragged = v.selection.active;
        seen.expected = selected();
        client->window()->grab().save(QString::fromStdString(Shot("qt_selection_line_end.png")));
        QTest::keyClick(client, Qt::Key_C, Qt::ControlModifier);
        seen.copied = QGuiApplication::clipboard()->text();
        // A click clears the selection; a double click then selects a word on this page.
        QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(v.left + v.width / 2, y2));
        seen.clickCleared = !v.selection.active;
        seen.topBeforeClicks = v.topRow;
        const QPoint word(v.left + v.width / 2, y2);
        QTest::mouseClick(client, Qt::LeftButton, {}, word);
        QTest::mouseDClick(client, Qt::LeftButton, {}, word);
        seen.topAfterDouble = v.topRow;
        seen.doubleUnit = v.selection.unit;
        seen.word = selected();
        QTest::mousePress(client, Qt::LeftButton, {}, word);
        QTest::mouseRelease(client, Qt::LeftButton, {}, word);
        seen.tripleUnit = v.selection.unit;
        seen.paragraph = selected();
        QTest::mouseClick(client, Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(v.left + v.width / 2, v.top + v.height - 20));
        seen.extended = selected();
        client->window()->grab().save(QString::fromStdString(Shot("qt_selection_paragraph.png")));
        client->window()->close();
    });
    EXPECT_EQ(RunReader({}), 0);
    EXPECT_TRUE(seen.dragged);
    // The number reads in its own order inside the right-to-left text.
    EXPECT_NE(seen.expected.find(u"1871"), std::u16string::npos);
    EXPECT_EQ(seen.copied.toStdU16String(), seen.expected);
    EXPECT_TRUE(seen.clickCleared);
    EXPECT_EQ(seen.topAfterDouble, seen.topBeforeClicks);
    EXPECT_EQ(seen.doubleUnit, view::SelectUnit::Word);
    EXPECT_EQ(seen.word.find(u' '), std::u16string::npos);
    EXPECT_FALSE(seen.word.empty());
    EXPECT_EQ(seen.tripleUnit, view::SelectUnit::Paragraph);
    EXPECT_NE(seen.paragraph.find(seen.word), std::u16string::npos);
    EXPECT_GT(seen.extended.size(), seen.paragraph.size());
}

// A drag held still below the page pane (over the commentary) scrolls the page on by itself,
// the selection growing with it, and stops when the button is let go.
TEST(SelectionOnQt, ADragHeldBelowThePaneScrollsItOnByItself) {
    QtReader reader;
    struct Seen {
        int topWhilePressed = -1, topAfterWait = -1, topAfterRelease = -1, topLater = -1;
        bool selected = false;
    } seen;
    QTimer::singleShot(0, [&] {
        QWidget* client = reader.Client();
        if (!client) return reader.desktop.windows.PostQuit(3);
        QApplication::setActiveWindow(client->window());
        view::TextView& v = *Reader().mainView;
        const int x = v.left + v.width / 2;
        const QPoint from(x, v.top + 20), below(x, v.top + v.height + 30);
        QTest::mousePress(client, Qt::LeftButton, {}, from);
        QTest::mouseMove(client, QPoint(x, v.top + 60));
        seen.topWhilePressed = v.topRow;
        QTest::mouseMove(client, below);
        (void)QTest::qWaitFor([&] { return v.topRow >= 3; }, 5000);  // checked below
        seen.topAfterWait = v.topRow;
        seen.selected = v.selection.active;
        QTest::mouseRelease(client, Qt::LeftButton, {}, below);
        seen.topAfterRelease = v.topRow;
        QTest::qWait(200);
        seen.topLater = v.topRow;
        client->window()->close();
    });
    EXPECT_EQ(RunReader({}), 0);
    EXPECT_EQ(seen.topWhilePressed, 0);
    // A row at once, then one every step of about 50 ms.
    EXPECT_GE(seen.topAfterWait, 3);
    EXPECT_TRUE(seen.selected);
    EXPECT_EQ(seen.topLater, seen.topAfterRelease);
}

}  // namespace
}  // namespace vaelo
