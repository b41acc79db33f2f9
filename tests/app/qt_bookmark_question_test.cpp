// "Remove Bookmark?" on the Qt backend, off screen, answered as a user does: Escape or the
// box's close button keep the bookmark, as No does; only the Cancel button removes it. What the
// answer left is read from the settings file after the reader has ended.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "app/commands.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "app/startup.h"
#include "bookmarks/bookmark_list.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "platform/settings_file.h"
#include "resources/builtin_resources.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo {
namespace {

namespace fs = std::filesystem;

enum class Answer { kEscape, kCloseBox, kNo, kCancelButton };

struct Outcome {
    bool asked = false;
    bool bookmarkedAfterAnswer = false;
    std::optional<platform::SettingValue> stored;  // Bookmarks in the settings file after the exit
};

// Starts the reader on page 5, bookmarked, gives the Bookmark command, answers the question,
// gives the command once more (which asks again unless the answer was Cancel, and is answered
// with No), and ends the reader.
Outcome BookmarkAnswered(Answer answer, const fs::path& settingsPath) {
    {
        platform::FileSettingsStore first(settingsPath.string());
        first.Write(kProgramKey, "Lesson", platform::SettingValue::Number(5));
        first.Write(kProgramKey, "Bookmarks", platform::SettingValue::Bytes({5, 0, 0, 0}));
        first.Write(kProgramKey, "FontName", platform::SettingValue::String(u"DejaVu Sans"));
        first.Commit();
    }
    platform::headless::HeadlessPlatform headless;  // the heap under the Qt roles
    platform::ContainerResources resources(*platform::ResourceContainer::View(BuiltinResources(), nullptr));
    platform::FileSettingsStore settings(settingsPath.string());
    platform::qt::QtMessageBoxes boxes;
    platform::qt::QtSystem system;
    platform::Services s = platform::Current();
    s.resources = &resources;
    s.settings = &settings;
    s.system = &system;
    s.messageBoxes = &boxes;
    const platform::Services before = platform::Install(s);
    Outcome outcome;
    {
        platform::qt::QtDesktop desktop(&boxes);
        platform::Services unlocked = platform::Current();
        unlocked.instance = nullptr;  // another test's reader may hold the one-reader lock
        platform::Install(unlocked);

        int questions = 0;
        boxes.run = [&](QMessageBox& box) {
            const bool first = questions++ == 0;
            QTimer::singleShot(0, &box, [&box, answer, first] {
                if (!first) return QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
                switch (answer) {
                    case Answer::kEscape:
                        return QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape);
                    case Answer::kCloseBox:
                        box.close();  // as the close button of its frame asks
                        return;
                    case Answer::kNo:
                        return QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
                    case Answer::kCancelButton:
                        return QTest::mouseClick(box.button(QMessageBox::Cancel), Qt::LeftButton);
                }
            });
            return box.exec();
        };
        QTimer::singleShot(0, [&] {
            const platform::WindowId main = Reader().mainWindow;
            desktop.windows.Send(main, platform::msg::kCommand, command::kBookmark, 0);
            outcome.asked = questions == 1;
            outcome.bookmarkedAfterAnswer = IsBookmarked(Reader().bookmarks, 5);
            if (outcome.bookmarkedAfterAnswer)
                desktop.windows.Send(main, platform::msg::kCommand, command::kBookmark, 0);
            desktop.windows.Widget(main)->window()->close();
        });
        EXPECT_EQ(RunReader({}), 0);
        // Kept after a first answer, the bookmark still asks: the second answer was No.
        if (outcome.bookmarkedAfterAnswer) {
            EXPECT_EQ(questions, 2);
        }
        ResetReader();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    platform::Install(before);
    outcome.stored = platform::FileSettingsStore(settingsPath.string()).Read(kProgramKey, "Bookmarks");
    return outcome;
}

TEST(BookmarkQuestionOnQt, ClosingTheQuestionKeepsTheBookmarkAndOnlyCancelRemovesIt) {
    testing::QtTestApp();
    const fs::path dir = fs::temp_directory_path() / ("vaelo_bookmark_question_" + std::to_string(getpid()));
    const struct {
        const char* name;
        Answer answer;
        bool kept;
    } cases[] = {
        {"Escape", Answer::kEscape, true},
        {"the close button", Answer::kCloseBox, true},
        {"No", Answer::kNo, true},
        {"the Cancel button", Answer::kCancelButton, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const Outcome outcome = BookmarkAnswered(k.answer, dir / "settings");
        EXPECT_TRUE(outcome.asked);
        EXPECT_EQ(outcome.bookmarkedAfterAnswer, k.kept);
        const bool stored = outcome.stored && outcome.stored->bytes.size() >= 2 && outcome.stored->bytes[0] == 5 &&
                            outcome.stored->bytes[1] == 0;
        EXPECT_EQ(stored, k.kept);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vaelo
