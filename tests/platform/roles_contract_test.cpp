// The windows and dialogs contract that the program relies on, run against both backends: the
// headless one the shell's tests use, and the Qt one the reader runs on (off screen). Each
// backend says how a user acts on a running dialog; the rest is the same test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/modal.h"
#include "platform/platform.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_platform.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo::platform {
namespace {

constexpr std::uint16_t kDialog = 910;
constexpr int kGoButton = 7;
constexpr int kNameLabel = 5;
constexpr char kDialogText[] =
    "DIALOG 120 60 \"Contract\"\n"
    "STYLE popup caption sysmenu okbutton centered\n"
    "FONT 8 \"System\"\n"
    "CONTROL static 5 4 4 60 8 \"Name\" left\n"
    "CONTROL button 7 4 40 40 12 \"Go\" tabstop\n";

// A dialog that handles typing and taps itself.
constexpr std::uint16_t kEditDialog = 912;
constexpr int kEdit = 6;
constexpr char kEditDialogText[] =
    "DIALOG 120 60 \"Contract\"\n"
    "STYLE popup caption sysmenu okbutton centered\n"
    "FONT 8 \"System\"\n"
    "CONTROL static 5 4 4 60 8 \"Name\" center\n"
    "CONTROL edit 6 4 16 80 12 \"\" right visual tabstop\n";

// A sizable dialog with lists, radio buttons and a multi-line edit.
constexpr std::uint16_t kListDialog = 913;
constexpr int kNotifyingList = 21, kQuietList = 22, kRadioA = 23, kRadioB = 24, kNote = 25;
constexpr char kListDialogText[] =
    "DIALOG 150 120 \"Lists\"\n"
    "STYLE popup caption sysmenu okbutton cancelbutton sizable centered\n"
    "CONTROL listbox 21 4 4 60 60 \"\" vscroll border tabstop notify\n"
    "CONTROL listbox 22 70 4 30 60 \"\" vscroll border tabstop\n"
    "CONTROL radiobutton 23 110 4 30 10 \"A\"\n"
    "CONTROL radiobutton 24 110 16 30 10 \"B\"\n"
    "CONTROL edit 25 4 70 140 40 \"\" multiline right\n";

// A dialog whose handler draws its client area.
constexpr std::uint16_t kDrawnDialog = 911;
constexpr char kDrawnDialogText[] =
    "DIALOG 100 80 \"Drawn\"\n"
    "STYLE popup caption sysmenu okbutton centered\n"
    "FONT 8 \"System\"\n";

ResourceContainer Resources() {
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>> r;
    for (const auto& [id, text] : {std::pair{kDialog, std::string(kDialogText)},
                                   std::pair{kDrawnDialog, std::string(kDrawnDialogText)},
                                   std::pair{kEditDialog, std::string(kEditDialogText)},
                                   std::pair{kListDialog, std::string(kListDialogText)}})
        r[{static_cast<std::uint16_t>(ResourceType::Dialog), id}] = {text.begin(), text.end()};
    return *ResourceContainer::Own(WriteResourceContainer(r), nullptr);
}

// What the handlers saw, and what the dialog handler does when it opens.
struct Seen {
    std::vector<unsigned> messages;       // window messages, in order
    std::intptr_t parameter = -1;         // the dialog's, from kInitDialog
    WindowId dialog = kNoWindow;
    std::vector<int> commands;            // the dialog's
    int depthWhileOpen = -1;
    int endAtOpening = 0;                 // not 0: the handler ends the dialog with it at once
    std::u16string textRead;
};
Seen& Saw() {
    static Seen seen;
    return seen;
}

std::intptr_t WindowHandler(WindowId window, unsigned message, std::uintptr_t value, std::intptr_t extra) {
    Saw().messages.push_back(message);
    if (message == 4711) return static_cast<std::intptr_t>(value) * 2;
    return Current().windows->DefaultHandling(window, message, value, extra);
}

std::intptr_t DialogHandler(WindowId dialog, unsigned message, std::uintptr_t value, std::intptr_t extra) {
    Seen& s = Saw();
    if (message == msg::kInitDialog) {
        s.dialog = dialog;
        s.parameter = extra;
        s.depthWhileOpen = ModalDepth();
        if (s.endAtOpening) Current().dialogs->End(dialog, s.endAtOpening);
        return 1;
    }
    if (message == msg::kCommand) {
        const int id = static_cast<int>(value & 0xFFFF);
        s.commands.push_back(id);
        if (id == kGoButton) {
            auto* d = Current().dialogs;
            d->SetItemText(d->Item(dialog, kNameLabel), u"שלום");
            s.textRead = d->ItemText(d->Item(dialog, kNameLabel), 99);
            d->End(dialog, 42);
        } else if (id == 1 || id == 2) {
            Current().dialogs->End(dialog, id);
        }
        return 1;
    }
    return 0;
}

// The edit dialog's handler: an 'x' typed becomes a shin with the caret before it, a '#' is
// refused, everything else the edit types itself; a tap ends the dialog with 9.
struct EditSeen {
    WindowId dialog = kNoWindow;
    std::vector<unsigned> chars;
    std::intptr_t tap = -1;
    Size units;
    int changes = 0;  // kEditChanged heard from the edit
};
EditSeen& EditSaw() {
    static EditSeen seen;
    return seen;
}

std::intptr_t EditHandler(WindowId dialog, unsigned message, std::uintptr_t value, std::intptr_t extra) {
    Dialogs& d = *Current().dialogs;
    const WindowId edit = d.Item(dialog, kEdit);
    switch (message) {
        case msg::kInitDialog:
            EditSaw().dialog = dialog;
            EditSaw().units = d.BaseUnits(dialog);
            d.LimitItemText(edit, 5);
            d.SetItemText(edit, u"ab");
            d.SetItemSelection(edit, 2, 2);
            return 1;
        case msg::kChar:
            EditSaw().chars.push_back(static_cast<unsigned>(value));
            if (value == '#') return 1;
            if (value == 'x') {
                d.ReplaceItemSelection(edit, u"\u05E9");
                const int caret = d.ItemSelection(edit).start - 1;
                d.SetItemSelection(edit, caret, caret);
                return 1;
            }
            return 0;
        case msg::kPenDown:
            EditSaw().tap = extra;
            d.End(dialog, 9);
            return 1;
        case msg::kCommand:
            if (value == ((static_cast<std::uintptr_t>(notify::kEditChanged) << 16) | kEdit)) ++EditSaw().changes;
            if ((value & 0xFFFF) == 1 || (value & 0xFFFF) == 2) d.End(dialog, static_cast<int>(value & 0xFFFF));
            return 1;
    }
    return 0;
}

// Every message the list dialog's handler gets, with its value; it ends the dialog on 1 and 2.
std::vector<std::pair<unsigned, std::uintptr_t>>& ListDialogMessages() {
    static std::vector<std::pair<unsigned, std::uintptr_t>> messages;
    return messages;
}

std::intptr_t ListDialogHandler(WindowId dialog, unsigned message, std::uintptr_t value, std::intptr_t) {
    ListDialogMessages().push_back({message, value});
    if (message == msg::kInitDialog) Saw().dialog = dialog;
    if (message == msg::kCommand && ((value & 0xFFFF) == 1 || (value & 0xFFFF) == 2))
        Current().dialogs->End(dialog, static_cast<int>(value & 0xFFFF));
    return message == msg::kInitDialog || message == msg::kCommand;
}

std::vector<std::uintptr_t> CommandsSeen() {
    std::vector<std::uintptr_t> commands;
    for (const auto& [message, value] : ListDialogMessages())
        if (message == msg::kCommand) commands.push_back(value);
    return commands;
}

// What the handler of the drawn dialog heard, in order, and what it was given.
struct Drawn {
    std::vector<std::pair<unsigned, std::uintptr_t>> heard;  // message, value (extra for a press)
    Surface* surface = nullptr;
    Rect clientAtOpening;
    WindowId dialog = kNoWindow;
};
Drawn& DrawnSaw() {
    static Drawn d;
    return d;
}

std::intptr_t DrawnHandler(WindowId dialog, unsigned message, std::uintptr_t value, std::intptr_t extra) {
    Drawn& d = DrawnSaw();
    auto* dialogs = Current().dialogs;
    switch (message) {
        case msg::kInitDialog:
            d.dialog = dialog;
            d.surface = dialogs->ClientSurface(dialog);
            d.clientAtOpening = dialogs->ClientRect(dialog);
            dialogs->SetScrollBar(dialog, 9, 2);
            return 0;
        case msg::kPaint:
            return 0;  // as often as the platform likes: not recorded
        case msg::kPenDown:
            d.heard.emplace_back(message, static_cast<std::uintptr_t>(extra));
            return 0;
        case msg::kCommand:
            d.heard.emplace_back(message, value & 0xFFFF);
            dialogs->End(dialog, static_cast<int>(value & 0xFFFF));
            return 1;
        case msg::kSize:
        case msg::kKeyDown:
        case msg::kVScroll:
        case msg::kDestroy:
            // A size repeated by the platform adds nothing.
            if (message == msg::kSize && !d.heard.empty() && d.heard.back() == std::pair{message, value}) return 0;
            d.heard.emplace_back(message, value);
            return 0;
        default:
            return 0;
    }
}

// What a user does to a message box.
enum class BoxAct { kYes, kNo, kCancelButton, kOkButton, kEscape, kCloseBox };

class HeadlessBackend {
public:
    // A box's answer is the user's act itself: the script holds it.
    MessageBoxes& Boxes() { return platform_.messageBoxes; }
    void WhileBoxShown(BoxAct act) {
        static constexpr int kAnswer[] = {mbr::kYes, mbr::kNo, mbr::kCancel, mbr::kOk, mbr::kClosed, mbr::kClosed};
        platform_.messageBoxes.ScriptAnswers({kAnswer[static_cast<int>(act)]});
    }

    // A user's acts on a drawn dialog: a press in its client area, the Down key, one line down
    // on its scroll bar.
    void PressInClient(WindowId dialog, int x, int y) {
        platform_.dialogs.Send(dialog, msg::kPenDown, 0, PackPoint(x, y));
    }
    void KeyDown(WindowId dialog) { platform_.dialogs.Send(dialog, msg::kKeyDown, key::kDown, 0); }
    void LineDown(WindowId dialog) { platform_.dialogs.Send(dialog, msg::kVScroll, scroll::kLineDown, 0); }
    std::pair<int, int> Bar(WindowId dialog) { return platform_.dialogs.ScrollBar(dialog); }

    HeadlessBackend() { platform_.SetResources(Resources()); }
    void UserSelects(WindowId dialog, int list, int index) { platform_.dialogs.UserSelects(dialog, list, index); }
    void UserClicksRadio(WindowId dialog, int id) { platform_.dialogs.UserClicksRadio(dialog, id); }
    // The tip a user sees resting the pointer on a control.
    std::u16string TipOf(WindowId dialog, int id) { return platform_.dialogs.ItemTip(platform_.dialogs.Item(dialog, id)); }
    void UserResizes(WindowId dialog, int width, int height) { platform_.dialogs.UserResizes(dialog, width, height); }
    // Runs act on the dialog once it is open and its handler has had kInitDialog.
    void WhileDialogRuns(std::function<void()> act) {
        platform_.dialogs.AddScript([act](WindowId) { act(); });
    }
    void Press(WindowId dialog, int id) { platform_.dialogs.Command(dialog, id); }
    // The user closes the dialog without a button: a script that does nothing.
    void CloseByUser(WindowId) {}
    void Pump() {}
    // Types into an edit ('\b' is Backspace) and taps the dialog at client pixels.
    void TypeInto(WindowId dialog, int id, const std::u16string& text) { platform_.dialogs.Type(dialog, id, text); }
    void TapAt(WindowId dialog, int x, int y) { platform_.dialogs.Tap(dialog, x, y); }

private:
    headless::HeadlessPlatform platform_;
};

class QtBackend {
public:
    MessageBoxes& Boxes() { return boxes_; }
    // Acts on the box once it shows: a click on a button, Escape where the focus is, or the
    // close button of the box's frame.
    void WhileBoxShown(BoxAct act) {
        QTimer::singleShot(0, [act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            auto click = [box](QMessageBox::StandardButton b) {
                QAbstractButton* button = box->button(b);
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
            };
            switch (act) {
                case BoxAct::kYes: return click(QMessageBox::Yes);
                case BoxAct::kNo: return click(QMessageBox::No);
                case BoxAct::kCancelButton: return click(QMessageBox::Cancel);
                case BoxAct::kOkButton: return click(QMessageBox::Ok);
                case BoxAct::kEscape:
                    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
                    return;
                case BoxAct::kCloseBox:
                    box->close();  // as the frame's close button asks
                    return;
            }
        });
    }

    void PressInClient(WindowId dialog, int x, int y) {
        QTest::mouseClick(desktop_->dialogs.ClientAreaOf(dialog), Qt::LeftButton, {}, QPoint(x, y));
    }
    void KeyDown(WindowId dialog) { QTest::keyClick(desktop_->dialogs.DialogOf(dialog), Qt::Key_Down); }
    void LineDown(WindowId dialog) {
        desktop_->dialogs.ScrollBarOf(dialog)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    std::pair<int, int> Bar(WindowId dialog) {
        QScrollBar* bar = desktop_->dialogs.ScrollBarOf(dialog);
        return bar && bar->isVisible() ? std::pair{bar->maximum(), bar->value()} : std::pair{-1, -1};
    }

    QtBackend() {
        testing::QtTestApp();
        base_.SetResources(Resources());
        desktop_ = std::make_unique<qt::QtDesktop>();
    }
    ~QtBackend() {
        desktop_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void WhileDialogRuns(std::function<void()> act) { QTimer::singleShot(0, act); }
    void UserSelects(WindowId dialog, int list, int index) {
        auto* w = qobject_cast<QListWidget*>(desktop_->windows.Widget(desktop_->dialogs.Item(dialog, list)));
        ASSERT_NE(w, nullptr);
        w->setCurrentRow(index);  // as a click on the entry does
    }
    void UserClicksRadio(WindowId dialog, int id) {
        auto* radio = qobject_cast<QRadioButton*>(desktop_->windows.Widget(desktop_->dialogs.Item(dialog, id)));
        ASSERT_NE(radio, nullptr);
        radio->click();
    }
    std::u16string TipOf(WindowId dialog, int id) {
        return desktop_->windows.Widget(desktop_->dialogs.Item(dialog, id))->toolTip().toStdU16String();
    }
    // The client size given is the part above the OK and Cancel row.
    void UserResizes(WindowId dialog, int width, int height) {
        QWidget* w = desktop_->windows.Widget(dialog);
        const QPushButton* ok = w->findChild<QPushButton*>();
        w->resize(width, height + (w->height() - ok->geometry().top()));
    }
    void Press(WindowId dialog, int id) {
        auto* button = qobject_cast<QPushButton*>(desktop_->windows.Widget(desktop_->dialogs.Item(dialog, id)));
        ASSERT_NE(button, nullptr);
        button->click();
    }
    void CloseByUser(WindowId dialog) { QTest::keyClick(desktop_->windows.Widget(dialog), Qt::Key_Escape); }
    void TypeInto(WindowId dialog, int id, const std::u16string& text) {
        QWidget* edit = desktop_->windows.Widget(desktop_->dialogs.Item(dialog, id));
        ASSERT_NE(edit, nullptr);
        for (char16_t c : text) {
            if (c == u'\b')
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(edit, QString(QChar(c)));
        }
    }
    void TapAt(WindowId dialog, int x, int y) {
        QTest::mouseClick(desktop_->windows.Widget(dialog), Qt::LeftButton, {}, QPoint(x, y));
    }
    void Pump() {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

private:
    headless::HeadlessPlatform base_;  // settings, message boxes and resources under the Qt roles
    std::unique_ptr<qt::QtDesktop> desktop_;
    qt::QtMessageBoxes boxes_;
};

template <class B>
class RolesContract : public ::testing::Test {
protected:
    void SetUp() override {
        Saw() = {};
        ASSERT_TRUE(Current().windows->RegisterClass({"Contract", WindowHandler, 101, kWhite, true}));
        owner = Current().windows->CreateTopLevel("Contract", "Vaelo");
        ASSERT_NE(owner, kNoWindow);
        Current().windows->Show(owner);
    }
    void TearDown() override {
        if (owner != kNoWindow) Current().windows->Destroy(owner);
    }
    B backend;
    WindowId owner = kNoWindow;
};

using Backends = ::testing::Types<HeadlessBackend, QtBackend>;
TYPED_TEST_SUITE(RolesContract, Backends);

TYPED_TEST(RolesContract, DialogGetsItsParameterAndReturnsTheEndCodeOfItsHandler) {
    this->backend.WhileDialogRuns([this] { this->backend.Press(Saw().dialog, kGoButton); });
    EXPECT_EQ(RunDialog(kDialog, this->owner, DialogHandler, 1234), 42);
    EXPECT_EQ(Saw().parameter, 1234);
    EXPECT_EQ(Saw().commands, std::vector<int>{kGoButton});
    EXPECT_EQ(Saw().textRead, u"שלום");
    // Opened through the modal helper: counted while open, and no longer after.
    EXPECT_EQ(Saw().depthWhileOpen, 1);
    EXPECT_EQ(ModalDepth(), 0);
}

TYPED_TEST(RolesContract, ClosedByTheUserTheHandlerHearsCancel) {
    this->backend.WhileDialogRuns([this] { this->backend.CloseByUser(Saw().dialog); });
    EXPECT_EQ(RunDialog(kDialog, this->owner, DialogHandler, 0), 2);
    EXPECT_EQ(Saw().commands, std::vector<int>{2});
}

// Cancel may mean something of its own ("don't ask again"); closing a box must mean nothing.
TYPED_TEST(RolesContract, AMessageBoxTellsClosingApartFromItsCancelButton) {
    const struct {
        unsigned style;
        BoxAct act;
        int expected;
    } cases[] = {
        {mb::kYesNoCancel, BoxAct::kYes, mbr::kYes},
        {mb::kYesNoCancel, BoxAct::kNo, mbr::kNo},
        {mb::kYesNoCancel | mb::kIconQuestion, BoxAct::kCancelButton, mbr::kCancel},
        {mb::kYesNoCancel | mb::kIconQuestion, BoxAct::kEscape, mbr::kClosed},
        {mb::kYesNoCancel, BoxAct::kCloseBox, mbr::kClosed},
        // With OK alone, closing is its only answer.
        {mb::kOk, BoxAct::kOkButton, mbr::kOk},
        {mb::kOk | mb::kIconError, BoxAct::kEscape, mbr::kOk},
        {mb::kOk, BoxAct::kCloseBox, mbr::kOk},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.act));
        this->backend.WhileBoxShown(k.act);
        EXPECT_EQ(this->backend.Boxes().Show(this->owner, "Remove Bookmark?", std::string("Bookmark"), k.style),
                  k.expected);
    }
}

TYPED_TEST(RolesContract, EndedAtOpeningReturnsAtOnceAndAMissingTemplateIsMinusOne) {
    Saw().endAtOpening = 5;
    EXPECT_EQ(RunDialog(kDialog, this->owner, DialogHandler, 0), 5);
    EXPECT_TRUE(Saw().commands.empty());
    EXPECT_EQ(RunDialog(77, this->owner, DialogHandler, 0), -1);
    EXPECT_EQ(ModalDepth(), 0);
}

TYPED_TEST(RolesContract, WindowsAreCreatedSentToAndDestroyedThroughTheirHandler) {
    Windows& w = *Current().windows;
    ASSERT_FALSE(Saw().messages.empty());
    EXPECT_EQ(Saw().messages.front(), msg::kCreate);  // before CreateTopLevel returned
    EXPECT_EQ(w.Send(this->owner, 4711, 21, 0), 42);
    Surface* surface = w.GetSurface(this->owner);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(w.GetSurface(this->owner), surface);  // kept, not made per call
    const WindowId bar = w.CreateScrollBar(this->owner, 10, 10, u"Page");
    EXPECT_NE(bar, kNoWindow);
    w.SetScrollRange(bar, 0, 50, false);
    w.SetScrollPosition(bar, 20, true);
    EXPECT_EQ(w.CreateTopLevel("NoSuchClass", "x"), kNoWindow);

    Saw().messages.clear();
    w.Destroy(this->owner);
    this->backend.Pump();
    EXPECT_EQ(Saw().messages, std::vector<unsigned>{msg::kDestroy});
    this->owner = kNoWindow;
}

TYPED_TEST(RolesContract, EditsTypeThroughTheHandlerAndTapsReachIt) {
    EditSaw() = {};
    std::u16string typed, afterSelect;
    Selection caret, all, replaced;
    this->backend.WhileDialogRuns([&] {
        Dialogs& d = *Current().dialogs;
        const WindowId dialog = EditSaw().dialog;
        const WindowId edit = d.Item(dialog, kEdit);
        // "ab", caret at its end: two x become shins, each in front of the last; '#' is
        // refused; 'c' and 'd' the edit types itself, the 'd' no more, at the limit of 5;
        // Backspace rubs the 'c' out again.
        this->backend.TypeInto(dialog, kEdit, u"xx#cd\b");
        typed = d.ItemText(edit, 99);
        caret = d.ItemSelection(edit);
        d.SetItemSelection(edit, 0, -1);
        all = d.ItemSelection(edit);
        d.ReplaceItemSelection(edit, u"z");
        afterSelect = d.ItemText(edit, 99);
        replaced = d.ItemSelection(edit);
        this->backend.TapAt(dialog, 3, 2);
    });
    EXPECT_EQ(RunDialog(kEditDialog, this->owner, EditHandler, 0), 9);
    EXPECT_EQ(EditSaw().chars, (std::vector<unsigned>{'x', 'x', '#', 'c', 'd', 8}));
    // Only what the edit changed itself is told: the 'c' and the Backspace; not the shins the
    // handler put in, the 'd' the limit kept out, nor the program's own replacement.
    EXPECT_EQ(EditSaw().changes, 2);
    EXPECT_EQ(typed, u"ab\u05E9\u05E9");
    EXPECT_EQ(caret, (Selection{2, 2}));
    EXPECT_EQ(all, (Selection{0, 4}));
    EXPECT_EQ(afterSelect, u"z");
    EXPECT_EQ(replaced, (Selection{1, 1}));
    EXPECT_EQ(EditSaw().tap, PackPoint(3, 2));
    EXPECT_GT(EditSaw().units.cx, 0);
    EXPECT_GT(EditSaw().units.cy, 0);
}

TYPED_TEST(RolesContract, ListsKeepTheProgramsOrderAndTellOnlyOfTheUsersChoice) {
    ListDialogMessages().clear();
    auto& backend = this->backend;
    std::vector<int> selections;
    std::vector<std::uintptr_t> commandsBeforeUser;
    backend.WhileDialogRuns([&] {
        Dialogs& d = *Current().dialogs;
        const WindowId dialog = Saw().dialog;
        const WindowId list = d.Item(dialog, kNotifyingList);
        for (const char16_t* entry : {u"גימל", u"alef", u"Beta"}) d.ListAdd(list, entry);
        d.ListSelect(list, 1);
        selections.push_back(d.ListSelection(list));  // 1, and no notification
        commandsBeforeUser = CommandsSeen();
        backend.UserSelects(dialog, kNotifyingList, 2);
        selections.push_back(d.ListSelection(list));  // 2
        d.ListSelect(list, 7);
        selections.push_back(d.ListSelection(list));  // out of range: none
        d.ListAdd(d.Item(dialog, kQuietList), u"x");
        backend.UserSelects(dialog, kQuietList, 0);   // no notify style: no command
        selections.push_back(d.ListSelection(d.Item(dialog, kQuietList)));
        selections.push_back(d.ListCount(list));
        d.ListClear(list);
        selections.push_back(d.ListCount(list));
        selections.push_back(d.ListSelection(list));
        d.End(dialog, 1);
    });
    EXPECT_EQ(RunDialog(kListDialog, this->owner, ListDialogHandler, 0), 1);
    EXPECT_EQ(selections, (std::vector<int>{1, 2, -1, 0, 3, 0, -1}));
    EXPECT_TRUE(commandsBeforeUser.empty());
    EXPECT_EQ(CommandsSeen(),
              std::vector<std::uintptr_t>{(std::uintptr_t{notify::kListSelectionChanged} << 16) | kNotifyingList});
}

TYPED_TEST(RolesContract, RadioButtonsTurnEachOtherOffAndTheProgramMayTurnAllOff) {
    ListDialogMessages().clear();
    auto& backend = this->backend;
    std::vector<std::pair<bool, bool>> states;
    backend.WhileDialogRuns([&] {
        Dialogs& d = *Current().dialogs;
        const WindowId dialog = Saw().dialog;
        const WindowId a = d.Item(dialog, kRadioA), b = d.Item(dialog, kRadioB);
        auto state = [&] { states.push_back({d.IsChecked(a), d.IsChecked(b)}); };
        d.SetChecked(a, true);
        state();
        backend.UserClicksRadio(dialog, kRadioB);
        state();
        d.SetChecked(a, true);
        state();
        d.SetChecked(a, false);
        state();
        d.End(dialog, 2);
    });
    EXPECT_EQ(RunDialog(kListDialog, this->owner, ListDialogHandler, 0), 2);
    EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {true, false}, {false, false}}));
    EXPECT_EQ(CommandsSeen(), std::vector<std::uintptr_t>{kRadioB});
}

TYPED_TEST(RolesContract, AControlShowsTheTipItWasGiven) {
    auto& backend = this->backend;
    std::u16string before, after;
    backend.WhileDialogRuns([&] {
        const WindowId dialog = Saw().dialog;
        before = backend.TipOf(dialog, kRadioA);
        Current().dialogs->SetItemTip(Current().dialogs->Item(dialog, kRadioA), u"Letter code \u05D0");
        after = backend.TipOf(dialog, kRadioA);
        Current().dialogs->End(dialog, 2);
    });
    EXPECT_EQ(RunDialog(kListDialog, this->owner, ListDialogHandler, 0), 2);
    EXPECT_EQ(before, u"");
    EXPECT_EQ(after, u"Letter code \u05D0");
}

TYPED_TEST(RolesContract, ASizableDialogHearsItsSizeAndPlacesItsControls) {
    ListDialogMessages().clear();
    auto& backend = this->backend;
    Rect placed;
    std::u16string note;
    backend.WhileDialogRuns([&] {
        Dialogs& d = *Current().dialogs;
        const WindowId dialog = Saw().dialog;
        backend.UserResizes(dialog, 400, 300);
        d.MoveItem(d.Item(dialog, kNote), {7, 150, 393, 290});
        placed = d.ItemRect(d.Item(dialog, kNote));
        d.SetItemText(d.Item(dialog, kNote), u"\u05EA\u05E9\u05E8 abc");
        note = d.ItemText(d.Item(dialog, kNote), 99);
        d.End(dialog, 1);
    });
    RunDialog(kListDialog, this->owner, ListDialogHandler, 0);
    std::vector<std::uintptr_t> sizes;
    for (const auto& [message, value] : ListDialogMessages())
        if (message == msg::kSize) sizes.push_back(value);
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_EQ(ListDialogMessages().front().first, msg::kInitDialog);  // the first size comes after
    EXPECT_GT(sizes.front() & 0xFFFF, 0u);
    EXPECT_EQ(sizes.back(), PackSize(400, 300));
    EXPECT_EQ(placed, (Rect{7, 150, 393, 290}));
    EXPECT_EQ(note, u"\u05EA\u05E9\u05E8 abc");
}

}  // namespace
}  // namespace vaelo::platform

namespace vaelo::platform {
namespace {

TYPED_TEST(RolesContract, ADrawnDialogHearsItsSizeTheUsersActsAndItsEnd) {
    DrawnSaw() = {};
    std::pair<int, int> bar{-1, -1};
    this->backend.WhileDialogRuns([this, &bar] {
        const WindowId d = DrawnSaw().dialog;
        this->backend.Pump();
        bar = this->backend.Bar(d);
        this->backend.PressInClient(d, 10, 20);
        this->backend.KeyDown(d);
        this->backend.LineDown(d);
        this->backend.CloseByUser(d);
    });
    EXPECT_EQ(RunDialog(kDrawnDialog, this->owner, DrawnHandler, 0), 2);
    const Drawn& d = DrawnSaw();
    EXPECT_NE(d.surface, nullptr);
    EXPECT_EQ(bar, (std::pair<int, int>{9, 2}));
    ASSERT_FALSE(d.heard.empty());
    // Shown: the size of the client area first (a desktop may make it larger than the
    // template's, never empty).
    EXPECT_EQ(d.heard.front().first, msg::kSize);
    const int width = static_cast<int>(d.heard.front().second & 0xFFFF);
    const int height = static_cast<int>(d.heard.front().second >> 16);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_FALSE(d.clientAtOpening.Empty());
    const std::vector<std::pair<unsigned, std::uintptr_t>> acts(d.heard.begin() + 1, d.heard.end());
    // Qt's scroll bar ends each action with an end of scrolling; the headless one is the
    // handler's message itself. Only the acts are compared.
    std::vector<std::pair<unsigned, std::uintptr_t>> got = acts;
    std::erase(got, std::pair<unsigned, std::uintptr_t>{msg::kVScroll, scroll::kEndScroll});
    const std::vector<std::pair<unsigned, std::uintptr_t>> wanted = {
        {msg::kPenDown, static_cast<std::uintptr_t>(PackPoint(10, 20))},
        {msg::kKeyDown, key::kDown},
        {msg::kVScroll, scroll::kLineDown},
        {msg::kCommand, 2},
        {msg::kDestroy, 0},
    };
    EXPECT_EQ(got, wanted);
}

}  // namespace
}  // namespace vaelo::platform
