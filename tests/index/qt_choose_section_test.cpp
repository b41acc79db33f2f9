// Choose Section on the Qt backend, off screen, driven by Qt's own key and mouse events as a
// user's reach it: through the focus, the buttons and the window under the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "index/choose_section.h"
#include "platform/qt/qt_desktop.h"
#include "tests/index/choose_section_resources.h"
#include "tests/index/index_fixture.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo::index::testing {
namespace {

using platform::WindowId;

int& OwnerPresses() {
    static int presses = 0;
    return presses;
}

std::intptr_t OwnerHandler(WindowId, unsigned message, std::uintptr_t, std::intptr_t) {
    if (message == platform::msg::kPenDown) ++OwnerPresses();
    return 0;
}

// Where a row is drawn now, a point inside its title; nullopt when it is off the page.
std::optional<QPoint> RowPoint(const IndexView& v, int row) {
    int y = v.top, shown = 0;
    for (int i = 0; i < v.lineCount; ++i) {
        if (!(v.lines[i].flags & kFlagVisible)) continue;
        if (shown++ < v.topRow) continue;
        if (y + v.lines[i].height > v.top + v.height) break;
        if (i == row)
            return QPoint(v.left + v.width - RowIndent(v, v.lines[i]) - v.lines[i].width / 2, y + v.lines[i].height / 2);
        y += v.lines[i].height;
    }
    return std::nullopt;
}

class ChooseSectionOnQt : public IndexViewTest {
  protected:
    void SetUp() override {
        vaelo::testing::QtTestApp();
        platform.SetResources(ChooseSectionResources());
        desktop = std::make_unique<platform::qt::QtDesktop>();
        ASSERT_TRUE(desktop->windows.RegisterClass({"Owner", OwnerHandler, 101, kWhite, true}));
        owner = desktop->windows.CreateTopLevel("Owner", "Owner");
        desktop->windows.Show(owner);
    }
    void TearDown() override {
        desktop->windows.Destroy(owner);
        desktop.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the dialog over the owner and acts in it once it shows; what it returned.
    std::uint16_t Run(std::uint16_t article, const std::vector<Rec>& list,
                      const std::function<void(QWidget* dialog, QWidget* area)>& act) {
        ChooseSectionRequest request;
        request.article = article;
        request.fontSpec = &spec;
        request.source = [list] { return MakeList(list); };
        request.icons = TestIcons();
        OwnerPresses() = 0;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            act(dialog, desktop->dialogs.ClientAreaOf(ChooseSection().window));
            // A dialog the act left open is closed as Escape closes it.
            if (QApplication::activeModalWidget() == dialog && ChooseSection().view) {
                state = State(*ChooseSection().view);
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
        state.clear();
        return RunChooseSection(owner, request);
    }

    // Keys as the user types them: to the widget with the focus.
    static void Type(QWidget* dialog, std::initializer_list<Qt::Key> keys, Qt::KeyboardModifiers mods = {}) {
        for (Qt::Key k : keys) {
            QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            QTest::keyClick(focus, k, mods);
        }
    }

    FontSpec spec;
    std::unique_ptr<platform::qt::QtDesktop> desktop;
    WindowId owner = platform::kNoWindow;
    std::string state;  // the view's rows when the act left the dialog open
};

// Rows of kMerged: 0 bookmark group, 1 bookmark 6 (where the cases start), 2 group 1 (open),
// 3 link 2, 4 group-and-link 3 (closed), 8 group 7 (closed; under it 4008).
TEST_F(ChooseSectionOnQt, KeysAndClicksAsAUserGivesThem) {
    using Act = std::function<void(QWidget*, QWidget*)>;
    auto doubleClick = [](QWidget* area, QPoint at) {
        QTest::mouseClick(area, Qt::LeftButton, {}, at);
        QTest::mouseDClick(area, Qt::LeftButton, {}, at);
        QTest::mouseRelease(area, Qt::LeftButton, {}, at);
    };
    struct Case {
        const char* what;
        Act act;
        std::uint16_t result;
        const char* state = nullptr;  // the rows when the dialog stayed open
    };
    const Case cases[] = {
        {"Down, Down, Enter opens the link under the cursor",
         [](QWidget* d, QWidget*) { Type(d, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}); }, 2},
        {"the keypad's arrows and Enter do the same",
         [](QWidget* d, QWidget*) { Type(d, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter}, Qt::KeypadModifier); }, 2},
        {"Left opens a closed group, Left again goes into it",
         [](QWidget* d, QWidget*) { Type(d, {Qt::Key_End, Qt::Key_Up, Qt::Key_Left, Qt::Key_Left, Qt::Key_Return}); }, 4},
        {"Right closes an open group",
         [](QWidget* d, QWidget*) { Type(d, {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}); }, 0,
         "8877+ 4006 8001 - - - - - 8007+ 4008"},
        {"a double click on a closed group opens it once",
         [&](QWidget*, QWidget* area) { doubleClick(area, *RowPoint(*ChooseSection().view, 8)); }, 0,
         "8877+ 4006 8001+ 4002 C003 - - - 8007+ 4008"},
        {"a press on a group puts the cursor there",
         [&](QWidget* d, QWidget* area) {
             QTest::mouseClick(area, Qt::LeftButton, {}, *RowPoint(*ChooseSection().view, 8));
             Type(d, {Qt::Key_Left, Qt::Key_Return});
         },
         8},
    };
    for (const Case& c : cases) {
        // Article 2 is current; the cases start from the bookmark of 6, as a user who went there.
        const Act fromTheBookmark = [&](QWidget* d, QWidget* area) {
            Type(d, {Qt::Key_Home, Qt::Key_Down});
            c.act(d, area);
        };
        EXPECT_EQ(Run(2, kMerged, fromTheBookmark), c.result) << c.what;
        if (c.state) {
            EXPECT_EQ(state, c.state) << c.what;
        }
    }
}

// A double click on a link opens it, and its second click does not land on the window the
// dialog leaves uncovered.
TEST_F(ChooseSectionOnQt, ADoubleClickOnALinkOpensItOnce) {
    const std::uint16_t result = Run(6, kMerged, [&](QWidget*, QWidget* area) {
        const QPoint at = *RowPoint(*ChooseSection().view, 3);
        const QPoint global = area->mapToGlobal(at);
        QTest::mouseClick(area, Qt::LeftButton, {}, at);
        QWidget* under = desktop->windows.Widget(owner);
        const QPoint there = under->mapFromGlobal(global);
        QTest::mouseDClick(under, Qt::LeftButton, {}, there);
        QTest::mouseRelease(under, Qt::LeftButton, {}, there);
    });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(OwnerPresses(), 0);
    // Later clicks reach the window again.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(desktop->windows.Widget(owner), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(OwnerPresses(), 1);
}

// The page keys move by the rows a page shows, End goes to the last entry, and the view
// scrolls to keep the cursor in sight.
TEST_F(ChooseSectionOnQt, PageKeysAndEndMoveTheCursorAndTheViewFollows) {
    std::vector<Rec> list;
    for (std::uint16_t a = 1; a <= 200; ++a) list.push_back({LinkKey(a), V, 1, "ab"});
    int page = 0;
    const std::uint16_t paged = Run(1, list, [&](QWidget* d, QWidget*) {
        page = ChooseSection().view->paintedRows;
        Type(d, {Qt::Key_PageDown, Qt::Key_Return});
    });
    EXPECT_GT(page, 1);
    EXPECT_EQ(paged, 1 + page);
    bool inSight = false;
    EXPECT_EQ(Run(1, list, [&](QWidget* d, QWidget*) {
                  Type(d, {Qt::Key_End});
                  const IndexView& v = *ChooseSection().view;
                  inSight = v.topRow == v.maxTopRow && v.maxTopRow > 0 && RowPoint(v, 199).has_value();
                  Type(d, {Qt::Key_Return});
              }),
              200);
    EXPECT_TRUE(inSight);
}

}  // namespace
}  // namespace vaelo::index::testing
