// Headless windows, menu bar and dialogs. Everything happens in
// memory and is recorded as lines of text (Log); tests send messages to the handlers
// directly, or through Send, and answer dialogs from scripts.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/ui_resources.h"
#include "platform/headless/headless_surface.h"
#include "platform/menus.h"
#include "platform/window.h"

namespace vaelo::platform::headless {

// Shared by the headless roles: one log, in the order things happened.
struct EventLog {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
};

class HeadlessWindows final : public Windows {
public:
    explicit HeadlessWindows(EventLog& log) : log_(log) {}

    bool RegisterClass(const WindowClass& windowClass) override;
    WindowId CreateTopLevel(const std::string& className, const std::string& title) override;
    WindowId CreateScrollBar(WindowId parent, int x, int y, std::u16string_view name) override;
    void Destroy(WindowId window) override;
    void Show(WindowId window) override;
    void Move(WindowId window, const Rect& rect, bool repaint) override;
    Rect ClientRect(WindowId window) override;
    Rect ScreenRect(WindowId window) override;
    Surface* GetSurface(WindowId window) override;
    void SetScrollRange(WindowId bar, int minimum, int maximum, bool redraw) override;
    void SetScrollPosition(WindowId bar, int position, bool redraw) override;
    std::intptr_t DefaultHandling(WindowId window, unsigned message, std::uintptr_t value,
                                  std::intptr_t extra) override;
    std::intptr_t Send(WindowId window, unsigned message, std::uintptr_t value,
                       std::intptr_t extra) override;
    void SetFullScreen(WindowId window, bool on) override;
    // Kept for ShownTitle, not logged; the class and title Find looks for stay as created.
    void SetTitle(WindowId window, const std::u16string& title) override;
    // Kept for ShownBackground, not logged.
    void SetBackground(WindowId window, Color colour) override { backgrounds_[window] = colour; }
    void BringToFront(WindowId window) override;
    bool IsForeground(WindowId window) override { return window == foreground_; }
    // Logged when the shape changes.
    void SetPointer(WindowId window, Pointer pointer) override;
    WindowId CreateStatusLine(WindowId parent) override;
    void SetStatusFields(WindowId line, const std::vector<std::u16string>& fields) override;
    int StatusLineHeight() override { return statusLineHeight; }
    void SetVisible(WindowId window, bool on) override;
    bool IsFullScreen(WindowId window) override;
    // Kept until a test runs them with RunTimers; not logged.
    void RunAfter(int milliseconds, std::function<void()> task) override {
        timers_.push_back({milliseconds, std::move(task)});
    }
    void PostQuit(int exitCode) override;
    int RunMessageLoop() override;

    // Test helpers.
    // Runs the tasks RunAfter holds now, as their time had come; returns how many ran (those
    // they ask for in turn wait for the next call).
    int RunTimers() {
        auto due = std::move(timers_);
        timers_.clear();
        for (auto& timer : due) timer.task();
        return static_cast<int>(due.size());
    }
    // The status line's height: none by default, as the small screen the panes were first
    // laid out for had none; a test of the status line gives it one.
    int statusLineHeight = 0;
    Pointer PointerOf(WindowId window) const;
    std::vector<std::u16string> StatusFields(WindowId line) const;
    bool IsVisible(WindowId window) const;
    // Client size a new top-level window gets (the screen's, in full-screen mode).
    Size defaultClientSize{240, 320};
    Size screenSize{240, 320};
    // Sets a window's client size and sends kSize, as a resize by the user would.
    void Resize(WindowId window, int width, int height);
    // Queues a message for RunMessageLoop.
    void Post(WindowId window, unsigned message, std::uintptr_t value, std::intptr_t extra);
    void SetForeground(WindowId window) { foreground_ = window; }
    WindowId Find(const std::string& className, const std::string& title) const;
    bool Exists(WindowId window) const { return windows_.count(window) != 0; }
    // The title the program last set, as the desktop would show it; "" before any.
    // A top-level window's title as last set; a scroll bar's name.
    std::u16string ShownTitle(WindowId window) const;
    HeadlessSurface* SurfaceOf(WindowId window);
    // The background the program last set for a window; nullopt before any.
    std::optional<Color> ShownBackground(WindowId window) const {
        const auto it = backgrounds_.find(window);
        return it == backgrounds_.end() ? std::nullopt : std::optional<Color>(it->second);
    }
    struct ScrollState {
        int minimum = 0, maximum = 0, position = 0;
    };
    ScrollState Scroll(WindowId bar) const;
    bool QuitPosted() const { return quit_; }
    // Hears every message that goes through Send, before the handler does.
    std::function<void(WindowId window, unsigned message, std::uintptr_t value)> watchSend;
    int QuitCode() const { return quitCode_; }

private:
    std::map<WindowId, Color> backgrounds_;
    struct Timer {
        int milliseconds;
        std::function<void()> task;
    };
    std::vector<Timer> timers_;
    struct Record {
        std::string className, title;
        std::u16string shownTitle;
        WindowProc proc = nullptr;
        WindowId parent = kNoWindow;
        Rect rect;  // screen rectangle; the client area has the same size
        bool visible = false;
        bool shown = false;
        bool scrollBar = false;
        bool statusLine = false;
        bool fullScreen = false;
        Rect normalRect;  // the rectangle before full screen
        Pointer pointer = Pointer::kArrow;
        std::vector<std::u16string> statusFields;
        ScrollState scroll;
        std::unique_ptr<HeadlessSurface> surface;
    };
    struct Posted {
        WindowId window;
        unsigned message;
        std::uintptr_t value;
        std::intptr_t extra;
    };
    std::string Name(WindowId w) const { return "#" + std::to_string(w); }

    EventLog& log_;
    std::map<std::string, WindowClass> classes_;
    std::map<WindowId, Record> windows_;
    std::deque<Posted> queue_;
    WindowId next_ = 1;
    WindowId foreground_ = kNoWindow;
    bool quit_ = false;
    int quitCode_ = 0;
};

class HeadlessMenus final : public Menus {
public:
    explicit HeadlessMenus(EventLog& log) : log_(log) {}
    std::optional<int> CreateMenuBar(WindowId window, const MenuBarSpec& spec) override;
    void DestroyMenuBar(WindowId window) override;
    bool SetCheck(WindowId window, unsigned command, bool on) override;
    std::optional<bool> GetCheck(WindowId window, unsigned command) override;
    void CheckRadio(WindowId window, unsigned first, unsigned last, unsigned command) override;

    // The menu bar as built: form, labels, buttons, tooltips.
    struct Bar {
        MenuBarSpec spec;
        std::vector<std::string> popupTitles;
        std::map<unsigned, bool> checks;  // every item of the menu, by command
        int height = 0;
    };
    const Bar* BarOf(WindowId window) const;
    bool failCreation = false;

private:
    EventLog& log_;
    std::map<WindowId, Bar> bars_;
};

class HeadlessDialogs final : public Dialogs {
public:
    explicit HeadlessDialogs(EventLog& log) : log_(log) {}
    int RunModal(std::uint16_t templateId, WindowId owner, WindowProc handler,
                 std::intptr_t parameter) override;
    void End(WindowId dialog, int code) override;
    WindowId Item(WindowId dialog, int controlId) override;
    std::u16string ItemText(WindowId control, int maxUnits) override;
    void SetItemText(WindowId control, const std::u16string& text) override;
    Rect ItemRect(WindowId control) override;
    void ResizeItem(WindowId control, int width, int height) override;
    Surface* ItemSurface(WindowId control) override;
    std::optional<FontDescription> ItemFont(WindowId control) override;
    void SetItemFont(WindowId control, ObjectHandle font) override;
    Size BaseUnits(WindowId dialog) override;
    void LimitItemText(WindowId control, int maxUnits) override;
    Selection ItemSelection(WindowId control) override;
    void SetItemSelection(WindowId control, int start, int end) override;
    void ReplaceItemSelection(WindowId control, const std::u16string& text) override;
    void MoveItem(WindowId control, const Rect& rect) override;
    void FocusItem(WindowId control) override;
    void SetItemTip(WindowId control, const std::u16string& text) override;
    void ListClear(WindowId list) override;
    void ListAdd(WindowId list, const std::u16string& text) override;
    int ListCount(WindowId list) override;
    int ListSelection(WindowId list) override;
    void ListSelect(WindowId list, int index) override;
    bool IsChecked(WindowId button) override;
    void SetChecked(WindowId button, bool on) override;
    // The client area is the template's size in pixels; its surface a HeadlessSurface.
    Surface* ClientSurface(WindowId dialog) override;
    Rect ClientRect(WindowId dialog) override;
    void SetScrollBar(WindowId dialog, int maximum, int position) override;

    // The scroll bar's {maximum, position} as last set; {-1, -1} before it is shown.
    std::pair<int, int> ScrollBar(WindowId dialog) const;
    // Sends a message to the running dialog's handler, as the user's act would (a press in the
    // client area, a key, a scroll bar action, a new size).
    std::intptr_t Send(WindowId dialog, unsigned message, std::uintptr_t value, std::intptr_t extra);

    // What a test does while a dialog runs; without a script the dialog is closed (code 2).
    using Script = std::function<void(WindowId dialog)>;
    void AddScript(Script script) { scripts_.push_back(std::move(script)); }
    // Sends a command or a draw request to the running dialog's handler.
    std::intptr_t Command(WindowId dialog, int command);
    std::intptr_t DrawItemOf(WindowId dialog, int controlId);
    // The user types into an edit, one character at a time: each goes to the handler as
    // kChar first, and the edit types it only when the handler leaves it (Backspace, u'\b',
    // then rubs out the character before the caret, or the selection).
    void Type(WindowId dialog, int controlId, const std::u16string& text);
    // A press on the dialog at client pixels (x, y): kPenDown to the handler.
    std::intptr_t Tap(WindowId dialog, int x, int y);
    // What a user does: selects an entry of a list box (the handler hears of it when the list
    // has `notify`), clicks a radio button, or resizes the dialog (kSize, for `sizable` ones).
    void UserSelects(WindowId dialog, int listId, int index);
    void UserClicksRadio(WindowId dialog, int buttonId);
    // Turns a check box over, as a click does, and tells the dialog.
    void UserClicksCheck(WindowId dialog, int buttonId);
    void UserResizes(WindowId dialog, int width, int height);
    // The entries of a list box, and the control that has the focus (0 for none).
    std::vector<std::u16string> ListEntries(WindowId list);
    // The tip of a control ("" for none).
    std::u16string ItemTip(WindowId control);
    int FocusedId(WindowId dialog);
    // Dialog units to pixels: 2 pixels a unit both ways.
    static constexpr int kUnit = 2;

private:
    struct Control {
        int id = -1;
        ControlKind kind = ControlKind::Static;
        bool notify = false;
        WindowId window = kNoWindow;
        Rect rect;
        std::u16string text;
        ObjectHandle font = kNoObject;
        std::unique_ptr<HeadlessSurface> surface;
        Selection selection;
        int limit = 30000;
        std::vector<std::u16string> entries;  // a list box's
        int listSelection = -1;
        bool checked = false;  // a radio button's
        std::u16string tip;
    };
    struct Running {
        WindowProc handler = nullptr;
        std::vector<Control> controls;
        bool sizable = false;
        int focus = 0;
        bool ended = false;
        int code = 0;
        Rect client;  // the template's size in pixels
        std::unique_ptr<HeadlessSurface> surface;
        std::pair<int, int> scrollBar{-1, -1};
    };
    Control* FindControl(WindowId control);

    EventLog& log_;
    std::deque<Script> scripts_;
    std::map<WindowId, Running> running_;
    WindowId next_ = 100000;
};

}  // namespace vaelo::platform::headless
