// Windows and messages. Handlers receive the platform's messages by number, with the key and
// scroll codes below; the Qt backend translates its events into them and tests send them
// directly to the handlers on the headless backend.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace vaelo::platform {

using WindowId = std::uintptr_t;  // 0: no window
constexpr WindowId kNoWindow = 0;

// A message handler: (window, message, value, extra) → result.
using WindowProc = std::intptr_t (*)(WindowId window, unsigned message, std::uintptr_t value,
                                     std::intptr_t extra);

namespace msg {
constexpr unsigned kCreate = 1;
constexpr unsigned kDestroy = 2;
constexpr unsigned kSize = 5;         // value: width in the low 16 bits, height in the high 16
constexpr unsigned kActivate = 6;     // value: low 16 bits not 0 when being activated
constexpr unsigned kPaint = 15;
constexpr unsigned kClose = 16;
constexpr unsigned kEndSession = 22;  // the desktop session ends: save now; kDestroy may not come
constexpr unsigned kSettingChange = 26;
constexpr unsigned kDrawItem = 43;    // extra: a DrawItem*
constexpr unsigned kKeyDown = 256;    // value: key code | modifier bits (kKeyControl, ...)
constexpr unsigned kChar = 258;       // to a dialog: a character typed into an edit; value: the
                                      // code point (8: Backspace), extra: the edit control
constexpr unsigned kInitDialog = 272; // extra: the dialog's parameter
constexpr unsigned kCommand = 273;    // value: command id in the low 16 bits
constexpr unsigned kVScroll = 277;    // value: code | thumb << 16; extra: the scroll bar
// The pointer. kPenDown: the left button went down; value: the click count (1, 2 for a double
// click, 3 for a triple one) in the low 8 bits | the modifier bits (kKeyShift, ...); extra: x
// in the low 16 bits, y in the high 16, each signed (PointX, PointY). To a dialog: a press
// outside its buttons and edits. kPenMove: the pointer moved over the window, or anywhere
// while a press that began in it lasts; value: kPenButtonHeld while the left button is down |
// the modifier bits. kPenUp: the left button came up; extra: the point.
constexpr unsigned kPenMove = 512;
constexpr unsigned kPenDown = 513;
constexpr unsigned kPenUp = 514;
// The mouse wheel or a touchpad: value: kWheelControl when Ctrl is held, the turn in the high
// 16 bits (signed; 120 a notch, away from the user positive; a touchpad sends small steps);
// extra: the pointer in client coordinates, packed as for kPenDown.
constexpr unsigned kMouseWheel = 522;
constexpr unsigned kMemoryShortage = 1023;
}  // namespace msg

// In the value of kMouseWheel: Ctrl was held.
constexpr std::uintptr_t kWheelControl = 0x0008;
// In the value of kKeyDown, above the key code: the modifiers held.
constexpr std::uintptr_t kKeyControl = 0x10000;
constexpr std::uintptr_t kKeyShift = 0x20000;
constexpr std::uintptr_t kKeyAlt = 0x40000;
constexpr std::uintptr_t kKeyCodeMask = 0xFFFF;
// In the value of kPenMove: the left button is held (a drag).
constexpr std::uintptr_t kPenButtonHeld = 0x1;
// The click count of a kPenDown value.
constexpr int ClickCount(std::uintptr_t value) { return static_cast<int>(value & 0xFF); }

namespace key {
constexpr unsigned kEnter = 13;
constexpr unsigned kPageUp = 33;
constexpr unsigned kPageDown = 34;
constexpr unsigned kEnd = 35;
constexpr unsigned kHome = 36;
constexpr unsigned kLeft = 37;
constexpr unsigned kUp = 38;
constexpr unsigned kRight = 39;
constexpr unsigned kDown = 40;
constexpr unsigned kF1 = 112;     // F1..F24 are 112..135
constexpr unsigned kF11 = 122;
// The keyboard's and the mouse's back and forward buttons.
constexpr unsigned kBack = 166;
constexpr unsigned kForward = 167;
constexpr unsigned kPlus = 187;   // '+' or '=' on the main keys, or + on the keypad
constexpr unsigned kMinus = 189;  // '-' on the main keys or the keypad
}  // namespace key

constexpr int WheelTurn(std::uintptr_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((value >> 16) & 0xFFFF));
}
constexpr std::uintptr_t PackWheel(int turn, bool control) {
    return (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(turn)) << 16) |
           (control ? kWheelControl : 0);
}

namespace scroll {
constexpr unsigned kLineUp = 0;
constexpr unsigned kLineDown = 1;
constexpr unsigned kPageUp = 2;
constexpr unsigned kPageDown = 3;
constexpr unsigned kThumbPosition = 4;
constexpr unsigned kThumbTrack = 5;
constexpr unsigned kTop = 6;
constexpr unsigned kBottom = 7;
constexpr unsigned kEndScroll = 8;
}  // namespace scroll

constexpr std::uintptr_t PackSize(int width, int height) {
    return (static_cast<std::uintptr_t>(height & 0xFFFF) << 16) | static_cast<std::uintptr_t>(width & 0xFFFF);
}
constexpr std::intptr_t PackPoint(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}
// The coordinates of a packed point, signed: a drag that leaves the window goes below 0.
constexpr int PointX(std::intptr_t point) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(point & 0xFFFF));
}
constexpr int PointY(std::intptr_t point) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((static_cast<std::uintptr_t>(point) >> 16) & 0xFFFF));
}

// The pointer's shape over a window.
enum class Pointer { kArrow, kText, kSplitVertical };

struct WindowClass {
    std::string name;
    WindowProc proc = nullptr;
    std::uint16_t iconId = 0;
    Color background = kWhite;
    bool redrawWholeOnResize = true;
};

class Surface;

// Where a top-level window stands, to bring it back at the next start. `normal` is its client
// area on the screen when it is neither maximised nor full screen; `hasPosition` is false
// where the desktop does not let a program place its windows.
struct WindowPlacement {
    Rect normal;
    bool hasPosition = true;
    bool maximized = false;
};

// Top-level windows, scroll-bar children, the message loop.
class Windows {
public:
    virtual ~Windows() = default;

    virtual bool RegisterClass(const WindowClass& windowClass) = 0;
    // Creates a visible top-level window of a registered class; its handler gets kCreate
    // before this returns. kNoWindow on failure.
    virtual WindowId CreateTopLevel(const std::string& className, const std::string& title) = 0;
    // A visible vertical scroll bar, child of `parent`, at (x, y) with the default size; `name`
    // says what it scrolls, for a screen reader (the role already says it is a scroll bar).
    virtual WindowId CreateScrollBar(WindowId parent, int x, int y, std::u16string_view name) = 0;
    // Sends kDestroy to the window's handler, then removes it.
    virtual void Destroy(WindowId window) = 0;

    virtual void Show(WindowId window) = 0;
    virtual void Move(WindowId window, const Rect& rect, bool repaint) = 0;
    virtual Rect ClientRect(WindowId window) = 0;
    virtual Rect ScreenRect(WindowId window) = 0;

    // The surface kept for a top-level window's life; what is drawn on it is shown.
    virtual Surface* GetSurface(WindowId window) = 0;

    // Scroll bars: range and position.
    virtual void SetScrollRange(WindowId bar, int minimum, int maximum, bool redraw) = 0;
    virtual void SetScrollPosition(WindowId bar, int position, bool redraw) = 0;

    // What a handler returns for a message it leaves to the platform.
    virtual std::intptr_t DefaultHandling(WindowId window, unsigned message, std::uintptr_t value,
                                          std::intptr_t extra) = 0;
    // Sends a message to a window's handler and returns its result.
    virtual std::intptr_t Send(WindowId window, unsigned message, std::uintptr_t value,
                               std::intptr_t extra) = 0;

    // Full screen: the window covers the screen, without the desktop's panels.
    virtual void SetFullScreen(WindowId window, bool on) = 0;
    virtual void BringToFront(WindowId window) = 0;
    virtual bool IsForeground(WindowId window) = 0;

    // The colour a top-level window's client is cleared to before its handler draws it (a
    // resize), in place of its class's: the program's colours can change while it runs.
    virtual void SetBackground(WindowId, Color) {}
    // The caption of a top-level window. A backend without captions ignores it.
    virtual void SetTitle(WindowId, const std::u16string&) {}
    // Where the window stands now; nullopt when the backend cannot tell.
    virtual std::optional<WindowPlacement> Placement(WindowId) { return std::nullopt; }
    // Puts a window that is not shown yet where a placement says, as far as the screen and
    // the desktop allow (an area off every screen is moved onto one, and shrunk to fit).
    virtual void SetPlacement(WindowId, const WindowPlacement&) {}

    // The pointer's shape while it is over the window's client area.
    virtual void SetPointer(WindowId, Pointer) {}

    // A status line: a child of a top-level window along its bottom edge, placed with Move,
    // showing fields of text side by side (each read on its own, so a Hebrew title and a
    // Latin "page 3 of 130" never reorder each other). kNoWindow where the backend has none.
    virtual WindowId CreateStatusLine(WindowId) { return kNoWindow; }
    virtual void SetStatusFields(WindowId, const std::vector<std::u16string>&) {}
    // Its height in pixels, as the desktop draws it; 0 without one.
    virtual int StatusLineHeight() { return 0; }
    // Shows or hides a child window (a status line, a scroll bar).
    virtual void SetVisible(WindowId, bool) {}
    // Whether a top-level window covers the screen now.
    virtual bool IsFullScreen(WindowId) { return false; }

    // Runs a task once the messages waiting now are handled, the drawing that shows what the
    // program drew among them: work that can wait for the picture. At once where there is no
    // loop to wait for.
    virtual void RunSoon(std::function<void()> task) { task(); }
    // Runs a task once from the message loop, about `milliseconds` from now: a repeated step
    // such as scrolling while a drag is held past a pane's edge. Never where there is no loop.
    virtual void RunAfter(int milliseconds, std::function<void()> task) {
        (void)milliseconds;
        (void)task;
    }

    // Ends the message loop with the exit code once the current message is handled.
    virtual void PostQuit(int exitCode) = 0;
    // Runs the loop until a quit request; returns its exit code.
    virtual int RunMessageLoop() = 0;
};

}  // namespace vaelo::platform
