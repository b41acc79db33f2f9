// Choose Font on the Qt backend, off screen, over an owner window, driven by Qt's own events:
// what a first start selects and keeps, Tab through the sample, where the dialog stands over
// its owner, its least size and the tips of the letter codes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "dialogs/font_dialog.h"
#include "platform/headless/headless_platform.h"
#include "platform/qt/qt_desktop.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo {
namespace {

std::string OutputPath(const std::string& file) { return std::string(VAELO_TEST_OUTPUT_DIR) + "/" + file; }

std::intptr_t OwnerHandler(platform::WindowId, unsigned, std::uintptr_t, std::intptr_t) { return 0; }

platform::ResourceContainer FontDialogResources() {
    std::ifstream in(std::string(VAELO_SOURCE_DIR) + "/resources/ui/dialog105.txt");
    std::stringstream text;
    text << in.rdbuf();
    const std::string t = text.str();
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>> r;
    r[{static_cast<std::uint16_t>(platform::ResourceType::Dialog), kFontTemplate}] = {t.begin(), t.end()};
    return *platform::ResourceContainer::Own(platform::WriteResourceContainer(r), nullptr);
}

class FontDialogOnQt : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::QtTestApp();
        base.SetResources(FontDialogResources());
        desktop = std::make_unique<platform::qt::QtDesktop>();
        ASSERT_TRUE(desktop->windows.RegisterClass({"Owner", OwnerHandler, 101, kWhite, true}));
        owner = desktop->windows.CreateTopLevel("Owner", "Owner");
        ownerWidget()->setGeometry(100, 80, 640, 480);
        desktop->windows.Show(owner);
    }
    void TearDown() override {
        desktop->windows.Destroy(owner);
        desktop.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* ownerWidget() { return desktop->windows.Widget(owner); }

    // Runs the dialog over the owner with `spec`, acts in it once it shows, and closes it with
    // Escape when the act did not; the dialog's end code.
    int Run(FontSpec& spec, const std::function<void(QDialog*)>& act) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            act(dialog);
            if (QApplication::activeModalWidget() == dialog) QTest::keyClick(dialog, Qt::Key_Escape);
        });
        return FontDialog(owner, spec);
    }

    platform::headless::HeadlessPlatform base;  // resources and heap under the Qt roles
    std::unique_ptr<platform::qt::QtDesktop> desktop;
    platform::WindowId owner = platform::kNoWindow;
};

std::u16string Face(const FontSpec& spec) { return spec.faceName; }

TEST_F(FontDialogOnQt, AFirstStartSelectsTheFaceInUseAndCancelKeepsIt) {
    const std::u16string inUse = desktop->fontFamilies.DefaultFace();
    FontSpec spec;
    QString selected;
    EXPECT_EQ(Run(spec,
                  [&](QDialog* d) {
                      auto* faces = d->findChildren<QListWidget*>().value(0);
                      if (faces && faces->currentItem() && faces->currentItem()->isSelected())
                          selected = faces->currentItem()->text();
                  }),
              2);
    EXPECT_EQ(selected.toStdU16String(), inUse);
    EXPECT_EQ(Face(spec), inUse);
}

// Each case acts on the open dialog and says whether what it saw was right.
TEST_F(FontDialogOnQt, KeyboardPlaceSizeAndTips) {
    struct Case {
        const char* what;
        std::function<bool(QDialog*)> check;
    };
    const Case cases[] = {
        {"Tab leaves the sample",
         [](QDialog* d) {
             auto* sample = d->findChild<QTextEdit*>();
             sample->setFocus(Qt::TabFocusReason);
             QTest::keyClick(sample, Qt::Key_Tab);
             return d->focusWidget() != sample && sample->toPlainText().indexOf(QChar('\t')) < 0;
         }},
        {"the dialog stays centred over its owner when the owner is placed after it shows",
         [&](QDialog* d) {
             auto centred = [&] {
                 return (d->frameGeometry().center() - ownerWidget()->frameGeometry().center()).manhattanLength() <= 3;
             };
             const bool before = centred();
             ownerWidget()->move(ownerWidget()->pos() + QPoint(200, 150));  // as a window manager places it
             QTest::qWait(50);
             return before && centred();
         }},
        {"at its least size every control shows whole",
         [](QDialog* d) {
             d->resize(d->minimumSize());
             QCoreApplication::processEvents();
             d->grab().save(QString::fromStdString(OutputPath("qt_font_dialog_least.png")));
             // Inside the dialog, apart from one another, and the buttons' texts not cut.
             std::vector<QRect> placed;
             for (QWidget* w : d->findChildren<QWidget*>()) {
                 if (!w->isVisibleTo(d) || w->parentWidget() != d || qobject_cast<QSizeGrip*>(w)) continue;
                 const QRect r = w->geometry();
                 if (r.isEmpty() || !d->rect().contains(r)) return false;
                 if (qobject_cast<QAbstractButton*>(w) && r.width() < w->minimumSizeHint().width()) return false;
                 for (const QRect& other : placed)
                     if (other.intersects(r)) return false;
                 placed.push_back(r);
             }
             return placed.size() == 8;  // two lists, the sample, three letter codes, OK, Cancel
         }},
        {"the letter codes keep their texts and say what they are",
         [](QDialog* d) {
             QStringList texts;
             QSet<QString> tips;
             for (QRadioButton* r : d->findChildren<QRadioButton*>()) {
                 texts << r->text();
                 if (!r->toolTip().isEmpty()) tips << r->toolTip();
             }
             return texts == QStringList{"97", "224", "5D0"} && tips.size() == 3;
         }},
    };
    for (const Case& c : cases) {
        FontSpec spec;
        bool right = false;
        Run(spec, [&](QDialog* d) { right = c.check(d); });
        EXPECT_TRUE(right) << c.what;
    }
}

}  // namespace
}  // namespace vaelo
