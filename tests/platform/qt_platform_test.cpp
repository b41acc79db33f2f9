// The Qt backend's services other than drawing: message boxes (answered without showing),
// system values, and installing the services for the platform's lifetime.
#include "platform/qt/qt_platform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/qt_test_app.h"

namespace vaelo::platform::qt {
namespace {

// What the run hook read off the box it was given; defaultButton is the standard-button code of
// the box's default push button, or NoButton when the box has none.
struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

TEST(QtMessageBoxesTest, BuildsTheBoxFromTheStyleAndAnswersWithTheButtonCode) {
    vaelo::testing::QtTestApp();
    const auto yesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const struct {
        unsigned style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        int pressed;  // what the box's run answers
        int expected;
    } cases[] = {
        {mb::kOk | mb::kIconError, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
         mbr::kOk},
        {mb::kOk, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, mbr::kOk},
        {mb::kOk | mb::kIconWarning, QMessageBox::Warning, QMessageBox::Ok, 0, mbr::kOk},
        {mb::kYesNoCancel | mb::kIconQuestion, QMessageBox::Question, yesNoCancel, QMessageBox::Yes,
         mbr::kYes},
        {mb::kYesNoCancel | mb::kIconQuestion, QMessageBox::Question, yesNoCancel, QMessageBox::No,
         mbr::kNo},
        {mb::kYesNoCancel, QMessageBox::NoIcon, yesNoCancel, QMessageBox::Cancel, mbr::kCancel},
        // Ended without a button: closed, which is not Cancel.
        {mb::kYesNoCancel, QMessageBox::NoIcon, yesNoCancel, 0, mbr::kClosed},
    };
    for (const auto& k : cases) {
        // A fresh QtMessageBoxes for each case, so no run hook from an earlier case is still
        // installed.
        QtMessageBoxes boxes;
        Seen seen;
        // run stands in for the box's modal run: it copies what the box was built with and answers
        // k.pressed, so nothing is shown.
        boxes.run = [&](QMessageBox& box) {
            seen = {box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                    box.defaultButton() ? box.standardButton(box.defaultButton())
                                        : QMessageBox::NoButton};
            return k.pressed;
        };
        SCOPED_TRACE(k.style);
        // The text carries "<b>", and the check on seen.text requires the box's text to be exactly
        // the string given.
        EXPECT_EQ(boxes.Show(kNoWindow, "Not Found! <b>", std::string("Vaelo"), k.style),
                  k.expected);
        EXPECT_EQ(seen.title, "Vaelo");
        EXPECT_EQ(seen.text, "Not Found! <b>");
        EXPECT_EQ(seen.icon, k.icon);
        EXPECT_EQ(seen.buttons, k.buttons);
        // Only the three-button cases check the default button, which must be Yes.
        if (k.buttons == yesNoCancel) {
            EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);
        }
    }
}

TEST(QtMessageBoxesTest, AMissingCaptionIsTheDefaultOne) {
    vaelo::testing::QtTestApp();
    QtMessageBoxes boxes;
    QString title, text;
    boxes.run = [&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
        return int(QMessageBox::Ok);
    };
    // A std::nullopt caption must give the title kDefaultCaption, and the Hebrew UTF-8 bytes must
    // come back as the same characters.
    EXPECT_EQ(boxes.Show(kNoWindow, "אין די זיכרון", std::nullopt, mb::kIconError), mbr::kOk);
    EXPECT_EQ(title, QString(kDefaultCaption));
    EXPECT_EQ(text, QString::fromUtf8("אין די זיכרון"));
}

// Shown, a box has room for its whole text and, beside a title bar's icon and buttons, its
// whole caption: "Not Found!" under "Vaelo" made a box too narrow for its caption.
TEST(QtMessageBoxesTest, AShownBoxKeepsItsCaptionAndTextWhole) {
    vaelo::testing::QtTestApp();
    const std::pair<std::string, std::string> cases[] = {
        {"Vaelo", "Not Found!"},
        {"Error", "Resource not found"},
        {"A caption longer than the message under it, as a box may have", "OK?"},
        {"Vaelo", "There is not enough memory, aborting"},
    };
    for (const auto& [caption, text] : cases) {
        SCOPED_TRACE(caption + " / " + text);
        QtMessageBoxes boxes;
        // labelWanted stays 0 if no label holds the box's text; the check that it is above 0 keeps
        // that case from passing unnoticed.
        int width = 0, captionRoom = 0, labelWidth = 0, labelWanted = 0;
        boxes.run = [&](QMessageBox& box) {
            // Shown and given one round of events, so that the widths read below are the laid-out
            // ones.
            box.show();
            QCoreApplication::processEvents();
            width = box.width();
            const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
            // Room for the caption: its advance in the title-bar font, plus one title-bar height
            // for each of kTitleBarButtons buttons.
            captionRoom = title.horizontalAdvance(box.windowTitle()) +
                          kTitleBarButtons * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
            for (QLabel* label : box.findChildren<QLabel*>())
                if (label->text() == box.text()) {
                    labelWidth = label->width();
                    labelWanted = label->fontMetrics().horizontalAdvance(label->text());
                }
            return int(QMessageBox::Ok);
        };
        EXPECT_EQ(boxes.Show(kNoWindow, text, caption, mb::kOk), mbr::kOk);
        EXPECT_GE(width, captionRoom);
        EXPECT_GE(labelWidth, labelWanted);
        EXPECT_GT(labelWanted, 0);
    }
}

TEST(QtSystemTest, ReportsThisProgramAndTheScrollBarWidth) {
    vaelo::testing::QtTestApp();
    QtSystem system;
    const std::filesystem::path path(system.ProgramPath());
    // ProgramPath must be absolute and name the same file as /proc/self/exe, the running
    // executable.
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe")) << path;
    EXPECT_GT(system.ScrollBarWidth(), 0);
}

TEST(QtPlatformTest, InstallsItsServicesForItsLifetimeWithSettingsUnderXdg) {
    vaelo::testing::QtTestApp();
    // The pid in the folder name keeps test programs that run at once apart.
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                         ("vaelo-qt-platform-" + std::to_string(::getpid()));
    // Leftovers of an earlier run are removed, so the read near the end sees only this run's
    // write.
    std::filesystem::remove_all(config);
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied, because setenv below may overwrite the memory getenv returned.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    // A copy of the services in force, to compare against once the platform is gone.
    const Services before = Current();
    {
        std::string error;
        // A container with one three-byte entry under id 1001; Find below must return it at size
        // 3.
        auto container =
            ResourceContainer::Own(WriteResourceContainer({{{10, 1001}, {1, 2, 3}}}), &error);
        ASSERT_TRUE(container) << error;
        // The block scope matters: the platform's services are checked while it lives, and its
        // destructor must have run before the checks after the block.
        QtPlatform platform(std::move(*container));
        Services& now = Current();
        EXPECT_EQ(now.heap, &platform.heap);
        EXPECT_EQ(now.messageBoxes, &platform.messageBoxes);
        EXPECT_EQ(now.system, &platform.system);
        ASSERT_EQ(now.resources, &platform.resources);
        const auto article = now.resources->Find(ResourceType::RawData, 1001);
        ASSERT_TRUE(article);
        EXPECT_EQ(article->size(), 3u);
        ASSERT_EQ(now.settings, &platform.settings);
        // The settings file lies under XDG_CONFIG_HOME, in a "Vaelo" folder.
        EXPECT_EQ(platform.settings.Path(), (config / "Vaelo" / "settings.vreg").string());
        EXPECT_TRUE(
            now.settings->Write("Software\\Tarvenco\\Vaelo", "Lesson", SettingValue::Number(7)));
    }
    EXPECT_EQ(Current().settings, before.settings);
    EXPECT_EQ(Current().heap, before.heap);
    EXPECT_EQ(Current().system, before.system);
    // What the platform's store wrote is in the file a later run reads.
    FileSettingsStore again(FileSettingsStore::DefaultPath());
    // Written as "Software\\Tarvenco\\Vaelo" and "Lesson", read back in lower case: the lookup
    // must ignore case.
    EXPECT_EQ(again.Read("software\\tarvenco\\vaelo", "lesson"), SettingValue::Number(7));

    // The environment is put back as it was, with the variable unset if it had no value before.
    if (oldXdg)
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(config);
}

}  // namespace
}  // namespace vaelo::platform::qt
