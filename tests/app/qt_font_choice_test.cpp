// The first start on Qt, off screen, as the vaelo program runs it: the built-in book, the
// settings file in an empty settings folder, the desktop's own font families. Choose Font
// opens by itself on the face in use; Down, then Enter stores the face under it; Choose Font
// again changes face and size.
// The pictures go to the build folder: the dialog at its start size, the page in the default
// face, and the page after each change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <filesystem>
#include <unistd.h>

#include "app/commands.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "app/startup.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "platform/settings_file.h"
#include "resources/builtin_resources.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo {
namespace {

std::string OutputPath(const std::string& file) { return std::string(VAELO_TEST_OUTPUT_DIR) + "/" + file; }

QDialog* OpenDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

QListWidget* ListIn(QDialog* dialog, int index) {
    const auto lists = dialog->findChildren<QListWidget*>();
    return index < lists.size() ? lists[index] : nullptr;
}

// The row of an entry in a list, -1 when it has none.
int Row(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list->row(found.front());
}

TEST(FontChoiceOnQt, AFirstStartAsksForAFaceAndTheSettingsFileKeepsIt) {
    const auto config = std::filesystem::temp_directory_path() / ("vaelo-font-" + std::to_string(getpid()));
    std::filesystem::remove_all(config);
    std::filesystem::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The one-reader lock of this run alone: a reader the user has open, or another test's, is
    // another instance. The folder must be private, or the reader passes it over for the shared
    // one in /tmp and, beside a test that runs a reader at the same time, hands over to it.
    std::filesystem::permissions(config, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", config.c_str(), 1);
    testing::QtTestApp();

    QString caption, belowInUse, picked;
    bool listHadFocus = false;
    bool sampleInStringOrder = false;
    std::u16string storedAfterFirst;
    {
        auto book = platform::ResourceContainer::View(BuiltinResources(), nullptr);
        ASSERT_TRUE(book);
        platform::qt::QtPlatform platform(std::move(*book));
        platform::qt::QtDesktop desktop(&platform.messageBoxes);
        auto mainWidget = [&] { return desktop.windows.Widget(Reader().mainWindow); };

        QTimer::singleShot(0, [&] {
            QDialog* dialog = OpenDialog();
            if (!dialog) return desktop.windows.PostQuit(3);
            caption = dialog->windowTitle();
            dialog->grab().save(QString::fromStdString(OutputPath("qt_font_dialog.png")));
            mainWidget()->grab().save(QString::fromStdString(OutputPath("qt_font_page_default.png")));
            QWidget* focus = dialog->focusWidget();
            listHadFocus = focus == ListIn(dialog, 0);
            // The face in use is selected; Down picks the one under it.
            QListWidget* faces = ListIn(dialog, 0);
            belowInUse = faces->item(std::min(faces->currentRow() + 1, faces->count() - 1))->text();
            // The sample runs from the last letter down to the first, shown in string order: the
            // last letter leftmost, so a reader going right to left meets the first letter first.
            if (auto* sample = dialog->findChild<QTextEdit*>()) {
                const QTextLine line = sample->document()->firstBlock().layout()->lineAt(0);
                const QString text = sample->toPlainText();
                const int tav = static_cast<int>(text.indexOf(QChar(0x05EA)));
                const int shin = static_cast<int>(text.indexOf(QChar(0x05E9)));
                sampleInStringOrder = tav >= 0 && shin > tav && line.isValid() &&
                                      line.cursorToX(tav + 1) <= line.cursorToX(shin + 1);
            }
            QTest::keyClick(focus, Qt::Key_Down);
            QTest::keyClick(focus, Qt::Key_Return);

            // Back on the page: the first choice shows; then Choose Font again, for another
            // face and size, picked as a click on each would.
            QTimer::singleShot(0, [&] {
                mainWidget()->grab().save(QString::fromStdString(OutputPath("qt_font_page_first.png")));
                storedAfterFirst = Reader().fontSpec.faceName;
                QTimer::singleShot(0, [&] {
                    QDialog* again = OpenDialog();
                    if (!again) return;
                    QListWidget* faces = ListIn(again, 0);
                    QListWidget* sizes = ListIn(again, 1);
                    const int frank = Row(faces, QStringLiteral("Frank Ruehl CLM"));
                    faces->setCurrentRow(frank >= 0 ? frank : faces->count() - 1);
                    picked = faces->currentItem()->text();
                    sizes->setCurrentRow(Row(sizes, QStringLiteral("24")));
                    again->grab().save(QString::fromStdString(OutputPath("qt_font_dialog_picked.png")));
                    again->findChild<QPushButton*>()->click();  // OK comes first
                });
                desktop.windows.Send(Reader().mainWindow, platform::msg::kCommand, command::kFont, 0);
                mainWidget()->grab().save(QString::fromStdString(OutputPath("qt_font_page_changed.png")));
                mainWidget()->close();
            });
        });
        EXPECT_EQ(RunReader({}), 0);
        ResetReader();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(caption, QStringLiteral("Choose Font"));
    EXPECT_TRUE(listHadFocus);
    EXPECT_TRUE(sampleInStringOrder);
    EXPECT_EQ(QString::fromStdU16String(storedAfterFirst), belowInUse);
    // After the exit the file holds the last choice.
    platform::FileSettingsStore file(platform::FileSettingsStore::DefaultPath());
    EXPECT_EQ(file.Read(kProgramKey, "FontName"), platform::SettingValue::String(picked.toStdU16String()));
    EXPECT_EQ(file.Read(kProgramKey, "FontSize"), platform::SettingValue::Number(24));
    std::filesystem::remove_all(config);
}

}  // namespace
}  // namespace vaelo
