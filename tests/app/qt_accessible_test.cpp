// The reader as Qt's accessibility shows it to a screen reader, off screen, over the built-in
// book, driven by Qt's own key events: the page pane's text in reading order and its change on
// Right, the caret at the page's top, named tool buttons, Choose Section as a tree whose
// cursor is the current item and follows Down, and the search field and letter keys.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "app/reader_state.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "platform/settings_file.h"
#include "resources/builtin_resources.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo {
namespace {

namespace fs = std::filesystem;

// Runs Qt events in slices of up to 20 ms until done holds or 3 seconds pass, then tests done once
// more, so a condition met in the last slice still counts.
bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The first body paragraph of an article's source (reading order), spaces collapsed.
QString FirstParagraph(int article) {
    char name[16];
    // Three zero-padded digits: article 3 opens "003.txt".
    std::snprintf(name, sizeof name, "%03d.txt", article);
    std::ifstream in(std::string(VAELO_SOURCE_DIR) + "/resources/book/articles/" + name);
    std::string line;
    // Lines without '|' and lines starting with "title" are skipped; the text after "| " of the
    // first other line is returned, runs of white space collapsed, and an empty string when the
    // file cannot be read or has no such line.
    while (std::getline(in, line)) {
        const auto bar = line.find('|');
        if (bar == std::string::npos || line.rfind("title", 0) == 0) continue;
        return QString::fromUtf8(line.substr(bar + 2)).simplified();
    }
    return {};
}

// The title of an article's first link in the index source.
QString IndexTitle(int article) {
    std::ifstream in(std::string(VAELO_SOURCE_DIR) + "/resources/book/index.txt");
    std::string line;
    while (std::getline(in, line)) {
        // Only the part before '|' is split into level, kind and number; the first line whose kind
        // contains "link" and whose number equals article yields the text after "| ".
        std::istringstream words(line.substr(0, line.find('|')));
        std::string level, kind;
        int number = 0;
        if (words >> level >> kind >> number && kind.find("link") != std::string::npos &&
            number == article)
            return QString::fromUtf8(line.substr(line.find('|') + 2)).simplified();
    }
    return {};
}

// Depth-first, each child before its own children; null children are skipped, so the order matches
// what Find searches.
std::vector<QAccessibleInterface*> Descendants(QAccessibleInterface* root) {
    std::vector<QAccessibleInterface*> out;
    if (!root) return out;
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface* child = root->child(i)) {
            out.push_back(child);
            for (QAccessibleInterface* below : Descendants(child)) out.push_back(below);
        }
    return out;
}

// First match in that order; a null name accepts any name.
QAccessibleInterface* Find(QAccessibleInterface* root, QAccessible::Role role,
                           const QString& name = {}) {
    for (QAccessibleInterface* i : Descendants(root))
        if (i->role() == role && (name.isNull() || i->text(QAccessible::Name) == name)) return i;
    return nullptr;
}

QString AllText(QAccessibleInterface* i) {
    QAccessibleTextInterface* t = i ? i->textInterface() : nullptr;
    // The whole text through the text interface, or a null string when the element is missing or
    // has no text interface.
    return t ? t->text(0, t->characterCount()) : QString();
}

TEST(AccessibleOnQt, PanesControlsChooseSectionAndSearch) {
    testing::QtTestApp();
    const fs::path dir =
        fs::temp_directory_path() / ("vaelo_accessible_test_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string settingsPath = (dir / "settings").string();
    {
        platform::FileSettingsStore before(settingsPath);
        before.Write(kProgramKey, "FontName", platform::SettingValue::String(u"David CLM"));
        before.Commit();
    }
    platform::headless::HeadlessPlatform headless;
    platform::ContainerResources resources(
        *platform::ResourceContainer::View(BuiltinResources(), nullptr));
    platform::FileSettingsStore settings(settingsPath);
    platform::qt::QtSystem system;
    platform::Services s = platform::Current();
    s.resources = &resources;
    s.settings = &settings;
    s.system = &system;
    // Install returns the services it replaces; both saved sets are put back at the end, the later
    // one first.
    const platform::Services before = platform::Install(s);
    platform::qt::QtDesktop desktop;
    platform::Services unlocked = platform::Current();
    unlocked.instance = nullptr;  // another test's reader may hold the lock
    const platform::Services locked = platform::Install(unlocked);

    // Off screen Qt has no bridge to a desktop, so nobody listens unless the test says so; the
    // events a change sends are read over at-spi (atspi_tree.py).
    desktop.accessibility.listening = true;

    // Filled in while the reader's event loop runs and checked only after RunReader returns.
    struct Seen {
        QString page1, page3;
        int caretAfterDown = -1;
        QStringList buttons;
        QStringList items;
        QString currentItem, currentAfterDown;
        bool treeRole = false;
        QString field, fieldAfterKey;
    } seen;

    std::function<void()> steps[3];
    // A zero-delay timer starts step k only after the key click that opened and closed the
    // previous dialog has returned.
    auto next = [&](int k) { QTimer::singleShot(0, [&, k] { steps[k](); }); };
    auto window = [&] {
        return QAccessible::queryAccessibleInterface(desktop.windows.Widget(Reader().mainWindow));
    };
    auto modal = [] {
        return QAccessible::queryAccessibleInterface(QApplication::activeModalWidget());
    };

    steps[0] = [&] {
        QWidget* main = desktop.windows.Widget(Reader().mainWindow);
        // The same page interface is read again after Right, so page3 is the updated text of the
        // pane read for page1.
        QAccessibleInterface* page = Find(window(), QAccessible::Document, QStringLiteral("Page"));
        seen.page1 = AllText(page).simplified();
        for (QAccessibleInterface* b : Descendants(window()))
            if (b->role() == QAccessible::Button) seen.buttons << b->text(QAccessible::Name);
        // From article 1, Right moves to article 3.
        QTest::keyClick(main, Qt::Key_Right);
        seen.page3 = AllText(page).simplified();
        QTest::keyClick(main, Qt::Key_PageDown);
        seen.caretAfterDown = page ? page->textInterface()->cursorPosition() : -1;

        // Choose Section (Ctrl+D), worked from inside its loop.
        QTimer::singleShot(0, [&] {
            PumpUntil([&] { return QApplication::activeModalWidget() != nullptr; });
            QAccessibleInterface* tree = Find(modal(), QAccessible::Tree);
            seen.treeRole = tree != nullptr;
            for (QAccessibleInterface* item : Descendants(tree)) {
                seen.items << item->text(QAccessible::Name);
                // The selected item is the tree's current one; it must be article 3's title.
                if (item->state().selected) seen.currentItem = item->text(QAccessible::Name);
            }
            QWidget* area = QApplication::activeModalWidget()->focusWidget();
            if (area) QTest::keyClick(area, Qt::Key_Down);
            for (QAccessibleInterface* item : Descendants(tree))
                if (item->state().selected) seen.currentAfterDown = item->text(QAccessible::Name);
            // Escape closes the dialog, which lets the Ctrl+D click return.
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
        });
        QTest::keyClick(main, Qt::Key_D, Qt::ControlModifier);
        next(1);
    };
    steps[1] = [&] {
        QWidget* main = desktop.windows.Widget(Reader().mainWindow);
        // Search (Alt+F3): the field takes text in reading order; a key is a button.
        QTimer::singleShot(0, [&] {
            PumpUntil([&] { return QApplication::activeModalWidget() != nullptr; });
            QAccessibleInterface* field =
                Find(modal(), QAccessible::EditableText, QStringLiteral("Search"));
            if (field && field->editableTextInterface()) {
                field->editableTextInterface()->deleteText(
                    0, field->textInterface()->characterCount());
                // Three letters go into the emptied field; pressing the letter button must add
                // one, making four.
                field->editableTextInterface()->insertText(0, QStringLiteral("רעש"));
                seen.field = field->text(QAccessible::Value);
                if (QAccessibleInterface* alef =
                        Find(modal(), QAccessible::Button, QStringLiteral("א")))
                    alef->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                seen.fieldAfterKey = field->text(QAccessible::Value);
            }
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
        });
        QTest::keyClick(main, Qt::Key_F3, Qt::AltModifier);
        next(2);
    };
    // Closing the main window ends RunReader.
    steps[2] = [&] { desktop.windows.Widget(Reader().mainWindow)->close(); };

    QTimer::singleShot(0, [&] {
        // Waits until the main view and the "Page" document both exist before the first step.
        PumpUntil([&] {
            return Reader().mainView &&
                   Find(window(), QAccessible::Document, QStringLiteral("Page"));
        });
        steps[0]();
    });
    EXPECT_EQ(RunReader({}), 0);

    EXPECT_TRUE(seen.page1.contains(FirstParagraph(1))) << seen.page1.left(200).toStdString();
    EXPECT_TRUE(seen.page3.contains(FirstParagraph(3))) << seen.page3.left(200).toStdString();
    for (const char* name :
         {"Previous Article", "Index", "Next Article", "Font", "Search", "Search Again"})
        EXPECT_TRUE(seen.buttons.contains(QString::fromUtf8(name))) << name;
    EXPECT_GT(seen.caretAfterDown, 0);

    EXPECT_TRUE(seen.treeRole);
    EXPECT_TRUE(seen.items.contains(IndexTitle(1)));
    EXPECT_EQ(seen.currentItem, IndexTitle(3));
    EXPECT_FALSE(seen.currentAfterDown.isEmpty());
    EXPECT_NE(seen.currentAfterDown, IndexTitle(3));

    EXPECT_EQ(seen.field, QStringLiteral("רעש"));
    EXPECT_EQ(seen.fieldAfterKey.size(), 4);
    EXPECT_TRUE(seen.fieldAfterKey.contains(QStringLiteral("א")))
        << seen.fieldAfterKey.toStdString();

    // Restored in the reverse order of installing.
    platform::Install(locked);
    platform::Install(before);
    ResetReader();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vaelo
