// Top-level windows, their scroll-bar children and the message loop on Qt Widgets. Each
// top-level window is a QWidget that keeps a QtSurface of its client size: the program draws on
// it at any time and the widget shows it. Qt events become the program's messages (window.h):
// resize kSize, key press kKeyDown with the key code and modifier bits, mouse press kPenDown,
// activation kActivate, close kClose; scroll-bar actions reach the parent's handler as kVScroll.
// The backend knows keys, never commands: which key runs what is the program's table.
//
//  [X] Window classes: handler, icon from the resources, white background, redrawn whole on
//      every resize (the surface is cleared white, then kSize, then one kPaint).
//  [X] Kept surface drawn on at any time: after every message the backend delivers, and when
//      the loop starts, the windows show what their surfaces hold.
//  [X] Keys: Enter, Page Up/Down, End, Home, the arrows, plus (also '='), minus and F1..F24
//      with the program's codes; letters, digits, space, Tab, Backspace, Escape, Insert and
//      Delete with theirs (the Help key is F1); Ctrl, Alt and Shift as kKeyControl, kKeyAlt
//      and kKeyShift.
//  [X] Vertical scroll bars with range and position; every user action sends kVScroll to the
//      parent (code | thumb << 16, extra: the bar); setting them from the program sends nothing
//      and the bar shows the program's position, not where the mouse left it.
//  [X] Move, Show, ClientRect, ScreenRect, Send, DefaultHandling (kClose destroys), full
//      screen, bring to front, foreground test, PostQuit and RunMessageLoop.
//  [X] Ids are small integers; a stale id finds nothing and does nothing.
//  [X] Menu bar placement inside the client area (QtMenus hands the bar over).
//  [X] SIGTERM, SIGINT and SIGHUP close every window through kDestroy (QuitOnSignals), caught
//      from the very start of the program (CatchQuitSignals).
//  [X] The desktop session ending sends kEndSession to every top-level window.
//  [X] Mouse wheel and touchpad: kMouseWheel over the window and its scroll bars (a bar
//      leaves the turn to the window), with Ctrl.
//  [X] Title, placement (frame, maximised; no position where the compositor places windows)
//      and a first size that suits reading on the screen.
//  [X] Drawing at the screen's device pixel ratio; a move to another screen redraws.
//  [X] Mouse: kPenDown with the click count (a third press soon after a double click is 3) and
//      Shift, Ctrl, Alt; kPenMove over the window and, while the button is down, past its
//      edges; kPenUp; the pointer's shape (SetPointer). The back and forward buttons are the
//      keys kBack and kForward, as Qt's Back and Forward keys are.
//  [X] RunSoon: a task queued behind the paint requests of what the program drew; RunAfter: a
//      single-shot timer.
//  [X] A status line child (QStatusBar, one label a field), shown and hidden with SetVisible.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_resources.h"
#include "platform/window.h"

namespace vaelo::platform::qt {

class QtSurface;

// A bitmap of the resources (0x00BBGGRR pixels) as an image; pixels of `transparent`, when
// given, become fully transparent.
QImage ToQImage(const Bitmap& bitmap, std::optional<Color> transparent = std::nullopt);
Color ToColor(const QColor& color);

// Catches SIGTERM, SIGINT and SIGHUP from now on: a signal only writes a byte to a pipe, which
// QuitOnSignals acts on once a loop runs. Call it first thing, so that a signal during the
// start-up (reading the settings, opening the display) ends the program in order too.
void CatchQuitSignals();

// The program's key code for a Qt key (platform/window.h), or 0 when it has none.
unsigned KeyCode(int qtKey);
// The modifier bits of a key-down value (kKeyControl, kKeyAlt, kKeyShift) for Qt's modifiers.
std::uintptr_t KeyModifiers(Qt::KeyboardModifiers modifiers);

class QtWindows final : public Windows {
  public:
    QtWindows();
    ~QtWindows() override;
    QtWindows(const QtWindows&) = delete;
    QtWindows& operator=(const QtWindows&) = delete;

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
    void BringToFront(WindowId window) override;
    bool IsForeground(WindowId window) override;
    void SetTitle(WindowId window, const std::u16string& title) override;
    void SetBackground(WindowId window, Color colour) override;
    std::optional<WindowPlacement> Placement(WindowId window) override;
    void SetPlacement(WindowId window, const WindowPlacement& placement) override;
    void SetPointer(WindowId window, Pointer pointer) override;
    WindowId CreateStatusLine(WindowId parent) override;
    void SetStatusFields(WindowId line, const std::vector<std::u16string>& fields) override;
    int StatusLineHeight() override;
    void SetVisible(WindowId window, bool on) override;
    bool IsFullScreen(WindowId window) override;
    void RunSoon(std::function<void()> task) override;
    void RunAfter(int milliseconds, std::function<void()> task) override;
    void PostQuit(int exitCode) override;
    int RunMessageLoop() override;

    // For the other roles of the backend.
    // Gives a widget an id; the id finds nothing once the widget is gone.
    WindowId Register(QWidget* widget);
    QWidget* Widget(WindowId id) const;
    // The widget of a top-level window made by CreateTopLevel; nullptr for any other id.
    QWidget* TopLevel(WindowId id) const;
    QtSurface* SurfaceOf(WindowId window) const;
    std::vector<WindowId> TopLevels() const;
    // Puts a menu bar inside the client area, along the top or the bottom edge, and keeps it
    // there on every resize. nullptr takes the bar away.
    void SetMenuBar(WindowId window, QWidget* bar, bool bottom);
    // Shows on screen whatever the program has drawn on the windows' surfaces.
    void PresentAll();
    // Runs after the backend hands control back from a handler that may have drawn.
    std::intptr_t Dispatch(WindowId window, unsigned message, std::uintptr_t value,
                           std::intptr_t extra);

    // What QuitOnSignals does before closing the windows: end every modal dialog, so that
    // no dialog goes on running over a window whose program state is gone.
    void SetModalCloser(std::function<bool()> closeModals) {
        closeModals_ = std::move(closeModals);
    }
    // SIGTERM, SIGINT and SIGHUP (a desktop logout, Ctrl+C, the terminal closing) end the
    // program in order: running dialogs are ended with 2 and message boxes as if closed, then
    // every top-level window is destroyed, so its handler sees kDestroy and saves what it
    // must; a program with no window just quits. The signal handler only writes a byte to a
    // pipe; the work is done in the loop. The session ending asks for a save (EndSession).
    void QuitOnSignals();
    // Sends kEndSession to every top-level window: save now, the end may come without kDestroy.
    void EndSession();

    bool QuitPosted() const { return quitPosted_; }

  private:
    class TopLevelWidget;
    class ScrollBar;
    friend class TopLevelWidget;
    friend class ScrollBar;

    void Forget(WindowId id);
    void OnSignal();

    std::map<std::string, WindowClass> classes_;
    std::map<WindowId, QPointer<QWidget>> widgets_;
    WindowId next_ = 1;
    std::unique_ptr<QObject> guard_;  // context of connections that must end with this object
    bool quitPosted_ = false;
    int statusLineHeight_ = 0;
    int quitCode_ = 0;
    std::function<bool()> closeModals_;
};

}  // namespace vaelo::platform::qt
