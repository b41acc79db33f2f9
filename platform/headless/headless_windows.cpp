/*
 * Simulates the platform's window, menu bar and dialog services in memory so tests can drive the
 * program without a screen, and records each notable act as a text line in the shared EventLog.
 * HeadlessWindows keeps one Record per window id in an ordered map. It calls each window's
 * procedure directly for create, size, paint and destroy, and it holds posted messages until
 * RunMessageLoop drains them. HeadlessMenus keeps one Bar per window, with a checked flag for each
 * menu command. HeadlessDialogs runs a modal dialog synchronously: it builds controls from a
 * template, sends the init and size messages, runs the next queued test script, and then closes
 * the dialog with Cancel unless something has already ended it.
 */
#include "platform/headless/headless_windows.h"

#include <algorithm>

#include "platform/ui_resources.h"
#include "platform/utf.h"

namespace vaelo::platform::headless {
namespace {

// Formats a rectangle for the log as left, top, right, bottom; for example, {0,0,240,320} gives
// "[0,0,240,320]".
std::string RectText(const Rect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + "]";
}

}  // namespace

// Rejects a class that has an empty name or no procedure. A second registration under the same
// name replaces the first, but windows already created keep the procedure that was copied into
// their Record.
bool HeadlessWindows::RegisterClass(const WindowClass& windowClass) {
    if (windowClass.name.empty() || !windowClass.proc) return false;
    classes_[windowClass.name] = windowClass;
    log_.Add("RegisterClass " + windowClass.name);
    return true;
}

// Only shownTitle changes, and unknown ids are ignored; the title stored at creation, which Find
// matches, stays as it was.
void HeadlessWindows::SetTitle(WindowId window, const std::u16string& title) {
    if (auto it = windows_.find(window); it != windows_.end()) it->second.shownTitle = title;
}

std::u16string HeadlessWindows::ShownTitle(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? std::u16string() : it->second.shownTitle;
}

// Returns kNoWindow for an unregistered class. The record is made and logged before kCreate is
// sent, so the procedure can already query its window. A reply of -1 removes the record again, but
// the log line stays, and the consumed id is not handed out again because next_ only grows.
WindowId HeadlessWindows::CreateTopLevel(const std::string& className, const std::string& title) {
    auto cls = classes_.find(className);
    if (cls == classes_.end()) return kNoWindow;
    const WindowId id = next_++;
    Record& r = windows_[id];
    r.className = className;
    r.title = title;
    r.proc = cls->second.proc;
    // The window starts at the screen origin with defaultClientSize, which is 240x320 unless a
    // test changes it, and it counts as visible even before Show.
    r.rect = {0, 0, defaultClientSize.cx, defaultClientSize.cy};
    r.visible = true;
    log_.Add("CreateWindow " + className + " \"" + title + "\" -> " + Name(id));
    if (r.proc(id, msg::kCreate, 0, 0) == -1) {
        windows_.erase(id);
        return kNoWindow;
    }
    return id;
}

// A scroll bar is a child record without a procedure, so Send and Show never reach a handler for
// it, and SurfaceOf refuses it. Its name is stored in shownTitle.
WindowId HeadlessWindows::CreateScrollBar(WindowId parent, int x, int y, std::u16string_view name) {
    if (!windows_.count(parent)) return kNoWindow;
    const WindowId id = next_++;
    Record& r = windows_[id];
    r.parent = parent;
    r.scrollBar = true;
    r.shownTitle = name;
    r.visible = true;
    // A fixed 13-pixel square: at x=10, y=20 the rectangle is {10,20,23,33}.
    r.rect = {x, y, x + 13, y + 13};
    log_.Add("CreateScrollBar parent=" + Name(parent) + " at (" + std::to_string(x) + "," + std::to_string(y) +
             ") -> " + Name(id));
    return id;
}

// The window's own procedure hears kDestroy while its record and its children still exist.
void HeadlessWindows::Destroy(WindowId window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    log_.Add("Destroy " + Name(window));
    if (it->second.proc) it->second.proc(window, msg::kDestroy, 0, 0);
    // Children go with their parent.
    for (auto c = windows_.begin(); c != windows_.end();)
        c = c->second.parent == window ? windows_.erase(c) : std::next(c);
    // The loop above erased only direct children, whose parent is this window, and sent them no
    // message; the window itself is removed last.
    windows_.erase(window);
    if (foreground_ == window) foreground_ = kNoWindow;
}

// Each call marks the window visible and logs. Only the first Show of a window that has a
// procedure makes it the foreground window and sends kSize with the client size, then kPaint;
// later calls send nothing.
void HeadlessWindows::Show(WindowId window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.visible = true;
    log_.Add("Show " + Name(window));
    if (!it->second.shown && it->second.proc) {
        it->second.shown = true;
        foreground_ = window;
        const Rect c = ClientRect(window);
        it->second.proc(window, msg::kSize, PackSize(c.Width(), c.Height()), 0);
        it->second.proc(window, msg::kPaint, 0, 0);
    }
}

// Replaces the screen rectangle and logs it. No message is sent, an existing surface keeps its
// size, and the repaint flag only adds a word to the log.
void HeadlessWindows::Move(WindowId window, const Rect& rect, bool repaint) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.rect = rect;
    log_.Add("Move " + Name(window) + " " + RectText(rect) + (repaint ? " repaint" : ""));
}

// The client area is the screen rectangle's size placed at the origin: a window at {10,20,250,340}
// has the client {0,0,240,320}. Unknown windows give an empty rectangle.
Rect HeadlessWindows::ClientRect(WindowId window) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return {};
    return {0, 0, it->second.rect.Width(), it->second.rect.Height()};
}

Rect HeadlessWindows::ScreenRect(WindowId window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? Rect{} : it->second.rect;
}

// Creates the surface on the first request, with the window's size at that moment, and returns the
// same surface afterwards; Resize resizes it in place, so pointers held elsewhere keep working.
// Scroll bars and unknown windows get nullptr.
HeadlessSurface* HeadlessWindows::SurfaceOf(WindowId window) {
    auto it = windows_.find(window);
    if (it == windows_.end() || it->second.scrollBar) return nullptr;
    Record& r = it->second;
    if (!r.surface) r.surface = std::make_unique<HeadlessSurface>(r.rect.Width(), r.rect.Height());
    return r.surface.get();
}

Surface* HeadlessWindows::GetSurface(WindowId window) { return SurfaceOf(window); }

// Accepts any known window id, not only scroll bars. The redraw flag is ignored here and in
// SetScrollPosition, and neither value is clamped.
void HeadlessWindows::SetScrollRange(WindowId bar, int minimum, int maximum, bool) {
    auto it = windows_.find(bar);
    if (it == windows_.end()) return;
    it->second.scroll.minimum = minimum;
    it->second.scroll.maximum = maximum;
    log_.Add("ScrollRange " + Name(bar) + " " + std::to_string(minimum) + ".." + std::to_string(maximum));
}

void HeadlessWindows::SetScrollPosition(WindowId bar, int position, bool) {
    auto it = windows_.find(bar);
    if (it == windows_.end()) return;
    it->second.scroll.position = position;
    log_.Add("ScrollPosition " + Name(bar) + " " + std::to_string(position));
}

HeadlessWindows::ScrollState HeadlessWindows::Scroll(WindowId bar) const {
    auto it = windows_.find(bar);
    return it == windows_.end() ? ScrollState{} : it->second.scroll;
}

// Logs every message it is given and returns 0 for each one; only kClose has an effect, which is
// to destroy the window.
std::intptr_t HeadlessWindows::DefaultHandling(WindowId window, unsigned message, std::uintptr_t,
                                               std::intptr_t) {
    log_.Add("DefaultHandling " + Name(window) + " message " + std::to_string(message));
    if (message == msg::kClose) Destroy(window);
    return 0;
}

// Unknown windows, and windows without a procedure, get 0 and are not reported to watchSend.
// Otherwise watchSend hears the message first, and the procedure's reply is returned as it is.
std::intptr_t HeadlessWindows::Send(WindowId window, unsigned message, std::uintptr_t value,
                                    std::intptr_t extra) {
    auto it = windows_.find(window);
    if (it == windows_.end() || !it->second.proc) return 0;
    if (watchSend) watchSend(window, message, value);
    return it->second.proc(window, message, value, extra);
}

// Logs even when the window is unknown. The normal rectangle is saved only on the switch into full
// screen, so a second "on" does not overwrite it with the screen rectangle, and "off" while
// already off leaves the rectangle alone.
void HeadlessWindows::SetFullScreen(WindowId window, bool on) {
    log_.Add("FullScreen " + Name(window) + (on ? " on" : " off"));
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    Record& r = it->second;
    if (on && !r.fullScreen) {
        r.normalRect = r.rect;
        // Full screen covers screenSize, which starts at 240x320.
        r.rect = {0, 0, screenSize.cx, screenSize.cy};
    } else if (!on && r.fullScreen) {
        r.rect = r.normalRect;
    }
    r.fullScreen = on;
}

bool HeadlessWindows::IsFullScreen(WindowId window) {
    auto it = windows_.find(window);
    return it != windows_.end() && it->second.fullScreen;
}

// Logs only when the pointer shape actually changes.
void HeadlessWindows::SetPointer(WindowId window, Pointer pointer) {
    auto it = windows_.find(window);
    if (it == windows_.end() || it->second.pointer == pointer) return;
    it->second.pointer = pointer;
    const char* names[] = {"arrow", "text", "split"};
    log_.Add("Pointer " + Name(window) + " " + names[static_cast<int>(pointer)]);
}

// Unknown windows, and windows never given a pointer, report the arrow.
Pointer HeadlessWindows::PointerOf(WindowId window) const {
    auto it = windows_.find(window);
    return it == windows_.end() ? Pointer::kArrow : it->second.pointer;
}

// A status line is a child with no rectangle and no procedure; its flag is what lets
// SetStatusFields store fields on it.
WindowId HeadlessWindows::CreateStatusLine(WindowId parent) {
    if (!windows_.count(parent)) return kNoWindow;
    const WindowId id = next_++;
    Record& r = windows_[id];
    r.parent = parent;
    r.visible = true;
    r.statusLine = true;
    log_.Add("CreateStatusLine parent=" + Name(parent) + " -> " + Name(id));
    return id;
}

// Fields sent to an unknown window, or to a window that is not a status line, are dropped
// silently.
void HeadlessWindows::SetStatusFields(WindowId line, const std::vector<std::u16string>& fields) {
    auto it = windows_.find(line);
    if (it != windows_.end() && it->second.statusLine) it->second.statusFields = fields;
}

std::vector<std::u16string> HeadlessWindows::StatusFields(WindowId line) const {
    auto it = windows_.find(line);
    return it == windows_.end() ? std::vector<std::u16string>{} : it->second.statusFields;
}

// Only child windows, those that have a parent, can be shown or hidden this way. Top-level
// windows, unknown ids and calls that would change nothing are ignored and not logged.
void HeadlessWindows::SetVisible(WindowId window, bool on) {
    auto it = windows_.find(window);
    if (it == windows_.end() || !it->second.parent || it->second.visible == on) return;
    it->second.visible = on;
    log_.Add("Visible " + Name(window) + (on ? " on" : " off"));
}

bool HeadlessWindows::IsVisible(WindowId window) const {
    auto it = windows_.find(window);
    return it != windows_.end() && it->second.visible;
}

// Accepts any id, even one that does not exist, and logs it.
void HeadlessWindows::BringToFront(WindowId window) {
    log_.Add("BringToFront " + Name(window));
    foreground_ = window;
}

// Only sets flags: RunMessageLoop stops before its next queued message and returns this code.
void HeadlessWindows::PostQuit(int exitCode) {
    log_.Add("PostQuit " + std::to_string(exitCode));
    quit_ = true;
    quitCode_ = exitCode;
}

// Delivers queued messages through Send in the order they were posted, so watchSend sees them too.
// Messages that handlers post during the loop join the end of the queue and run in the same call.
// The loop returns when the queue is empty or a quit has been posted, with the last exit code, or
// 0 if none was posted; if a quit was posted earlier, nothing is delivered.
int HeadlessWindows::RunMessageLoop() {
    while (!quit_ && !queue_.empty()) {
        Posted p = queue_.front();
        queue_.pop_front();
        Send(p.window, p.message, p.value, p.extra);
    }
    return quitCode_;
}

// Keeps the left and top edges and sets the size. The surface, if there is one, is resized before
// kSize goes through Send, so the handler sees a surface of the new size.
void HeadlessWindows::Resize(WindowId window, int width, int height) {
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.rect.right = it->second.rect.left + width;
    it->second.rect.bottom = it->second.rect.top + height;
    // The surface is the window's for its whole life: the views keep pointing at it.
    if (it->second.surface) it->second.surface->Resize(width, height);
    Send(window, msg::kSize, PackSize(width, height), 0);
}

// Messages for unknown windows are accepted here and are dropped by Send when they are delivered.
void HeadlessWindows::Post(WindowId window, unsigned message, std::uintptr_t value, std::intptr_t extra) {
    queue_.push_back({window, message, value, extra});
}

// Searches in ascending id order and returns the first match, skipping scroll bars; it compares
// the class and title given at creation.
WindowId HeadlessWindows::Find(const std::string& className, const std::string& title) const {
    for (const auto& [id, r] : windows_)
        if (!r.scrollBar && r.className == className && r.title == title) return id;
    return kNoWindow;
}

// Loads the menu resource first, then returns nullopt if the test asked for failure or the menu id
// is unknown. On success, the bar replaces any earlier bar for the window, and its height is
// returned: 26 pixels for the shell form, 24 otherwise.
std::optional<int> HeadlessMenus::CreateMenuBar(WindowId window, const MenuBarSpec& spec) {
    auto menu = LoadMenu(spec.menuId);
    if (failCreation || !menu) {
        log_.Add("CreateMenuBar failed");
        return std::nullopt;
    }
    Bar bar;
    bar.spec = spec;
    bar.height = spec.shellForm ? 26 : 24;
    for (const auto& popup : menu->popups) {
        bar.popupTitles.push_back(popup.title);
        // Each item that is not a separator starts unchecked; a command that appears in several
        // popups shares one entry.
        for (const auto& item : popup.items)
            if (!item.Separator()) bar.checks[item.command] = false;
    }
    log_.Add(std::string("CreateMenuBar ") + (spec.shellForm ? "shell" : "command bar") +
             " buttons=" + std::to_string(spec.buttons.size()) + (spec.closeBox ? " close box" : ""));
    bars_[window] = std::move(bar);
    return bars_[window].height;
}

void HeadlessMenus::DestroyMenuBar(WindowId window) {
    if (bars_.erase(window)) log_.Add("DestroyMenuBar");
}

// Only commands in the window's menu can be checked; any other command returns false and writes no
// log line.
bool HeadlessMenus::SetCheck(WindowId window, unsigned command, bool on) {
    auto bar = bars_.find(window);
    if (bar == bars_.end()) return false;
    auto item = bar->second.checks.find(command);
    if (item == bar->second.checks.end()) return false;
    item->second = on;
    log_.Add("Check " + std::to_string(command) + (on ? " on" : " off"));
    return true;
}

// nullopt separates a window without a bar, or a command that is not in its menu, from an item
// that is simply unchecked.
std::optional<bool> HeadlessMenus::GetCheck(WindowId window, unsigned command) {
    auto bar = bars_.find(window);
    if (bar == bars_.end()) return std::nullopt;
    auto item = bar->second.checks.find(command);
    if (item == bar->second.checks.end()) return std::nullopt;
    return item->second;
}

// Among the known commands from first to last inclusive, only command ends up checked; if command
// is not in the menu, the whole range is cleared. The log line is written whenever the window has
// a bar.
void HeadlessMenus::CheckRadio(WindowId window, unsigned first, unsigned last, unsigned command) {
    auto bar = bars_.find(window);
    if (bar == bars_.end()) return;
    for (auto& [id, on] : bar->second.checks)
        if (id >= first && id <= last) on = id == command;
    log_.Add("Radio " + std::to_string(command));
}

const HeadlessMenus::Bar* HeadlessMenus::BarOf(WindowId window) const {
    auto it = bars_.find(window);
    return it == bars_.end() ? nullptr : &it->second;
}

// Runs the whole modal dialog before it returns the end code, or returns -1 with a log line when
// the template or the handler is missing. The dialog and each of its controls take fresh ids from
// the dialogs' own counter, which starts at 100000.
int HeadlessDialogs::RunModal(std::uint16_t templateId, WindowId owner, WindowProc handler,
                              std::intptr_t parameter) {
    auto tmpl = LoadDialog(templateId);
    if (!tmpl || !handler) {
        log_.Add("Dialog " + std::to_string(templateId) + " missing");
        return -1;
    }
    const WindowId dialog = next_++;
    Running& run = running_[dialog];
    run.handler = handler;
    for (const auto& c : tmpl->controls) {
        Control control;
        control.id = c.id;
        control.kind = c.kind;
        control.notify = c.Has("notify");
        control.window = next_++;
        // Template units become pixels at kUnit = 2: units {5,5,50,14} give the rectangle
        // {10,10,100,28}.
        control.rect = {c.units.left * kUnit, c.units.top * kUnit, c.units.right * kUnit, c.units.bottom * kUnit};
        // Text that is not valid UTF-8 leaves the control empty.
        control.text = FromUtf8(c.text).value_or(u"");
        run.controls.push_back(std::move(control));
    }
    run.sizable = tmpl->Has("sizable");
    run.client = {0, 0, tmpl->width * kUnit, tmpl->height * kUnit};
    log_.Add("Dialog " + std::to_string(templateId) + " owner=#" + std::to_string(owner) + " -> #" +
             std::to_string(dialog));
    // Here the handler may end the dialog, ask for the client surface or set up controls; the
    // steps that follow check what it did.
    handler(dialog, msg::kInitDialog, 0, parameter);
    // Shown: a sizable dialog, and a handler that draws its client area, hear the area's size.
    if (!running_[dialog].ended && (run.sizable || running_[dialog].surface))
        handler(dialog, msg::kSize, PackSize(run.client.Width(), run.client.Height()), 0);
    // Each dialog takes only one script, the oldest one queued; the script acts on the dialog
    // through the test helpers and may end it.
    if (!scripts_.empty()) {
        Script script = std::move(scripts_.front());
        scripts_.pop_front();
        script(dialog);
    }
    // Closed by the user: the handler hears Cancel, as from a close box or Esc.
    if (!running_[dialog].ended) handler(dialog, msg::kCommand, 2, 0);
    // A handler that ignores Cancel still has its dialog ended with code 2, so RunModal always
    // gets past this point.
    if (!running_[dialog].ended) End(dialog, 2);
    // The code is read before kDestroy is sent; any End call made while handling kDestroy is
    // ignored, because the dialog has already ended.
    const int code = running_[dialog].code;
    handler(dialog, msg::kDestroy, 0, 0);
    // Whatever the handler made on a control's surface and did not delete is lost with it.
    for (const auto& c : running_[dialog].controls)
        if (c.surface && c.surface->LiveObjects() > 0)
            log_.Add("Leaked " + std::to_string(c.surface->LiveObjects()) + " objects of control " +
                     std::to_string(c.id));
    // The client area's surface is checked for leftover objects in the same way; after that, the
    // record is erased together with its controls and surfaces.
    if (const auto& area = running_[dialog].surface; area && area->LiveObjects() > 0)
        log_.Add("Leaked " + std::to_string(area->LiveObjects()) + " objects of the client area");
    running_.erase(dialog);
    return code;
}

// Only the first End counts. Later calls, and calls for dialogs that are not running, change
// neither the flag nor the code and are not logged.
void HeadlessDialogs::End(WindowId dialog, int code) {
    auto it = running_.find(dialog);
    if (it == running_.end() || it->second.ended) return;
    it->second.ended = true;
    it->second.code = code;
    log_.Add("EndDialog #" + std::to_string(dialog) + " " + std::to_string(code));
}

// Only the low 16 bits of the command reach the handler, as a plain command with no notification
// code; ended or unknown dialogs get 0.
std::intptr_t HeadlessDialogs::Command(WindowId dialog, int command) {
    auto it = running_.find(dialog);
    if (it == running_.end() || it->second.ended) return 0;
    return it->second.handler(dialog, msg::kCommand, static_cast<std::uintptr_t>(command) & 0xFFFF, 0);
}

// Builds a DrawItem that holds the control's surface, created on demand, and a rectangle of the
// control's size at the origin. The handler gets the DrawItem's address in extra, valid only
// during the call. Returns 0 for an unknown dialog or control id.
std::intptr_t HeadlessDialogs::DrawItemOf(WindowId dialog, int controlId) {
    auto it = running_.find(dialog);
    if (it == running_.end()) return 0;
    Control* c = FindControl(Item(dialog, controlId));
    if (!c) return 0;
    DrawItem item{c->window, c->id, ItemSurface(c->window), {0, 0, c->rect.Width(), c->rect.Height()}};
    return it->second.handler(dialog, msg::kDrawItem, static_cast<std::uintptr_t>(controlId),
                              reinterpret_cast<std::intptr_t>(&item));
}

// An index outside the entries clears the selection to -1. The notification packs
// kListSelectionChanged into the high 16 bits and the list id into the low 16 bits.
void HeadlessDialogs::UserSelects(WindowId dialog, int listId, int index) {
    auto it = running_.find(dialog);
    Control* c = FindControl(Item(dialog, listId));
    if (it == running_.end() || it->second.ended || !c || c->kind != ControlKind::ListBox) return;
    c->listSelection = index >= 0 && index < static_cast<int>(c->entries.size()) ? index : -1;
    if (c->notify)
        it->second.handler(dialog, msg::kCommand,
                           (static_cast<std::uintptr_t>(notify::kListSelectionChanged) << 16) |
                               static_cast<std::uintptr_t>(listId & 0xFFFF),
                           0);
}

// Every radio button in the whole dialog is unchecked except the clicked one; then the handler
// gets the button id as a command.
void HeadlessDialogs::UserClicksRadio(WindowId dialog, int buttonId) {
    auto it = running_.find(dialog);
    if (it == running_.end() || it->second.ended) return;
    Control* clicked = FindControl(Item(dialog, buttonId));
    if (!clicked || clicked->kind != ControlKind::RadioButton) return;
    for (Control& c : it->second.controls)
        if (c.kind == ControlKind::RadioButton) c.checked = &c == clicked;
    it->second.handler(dialog, msg::kCommand, static_cast<std::uintptr_t>(buttonId) & 0xFFFF, 0);
}

// The box is toggled before the handler hears the command, so the handler reads the new state
// through IsChecked.
void HeadlessDialogs::UserClicksCheck(WindowId dialog, int buttonId) {
    auto it = running_.find(dialog);
    if (it == running_.end() || it->second.ended) return;
    Control* clicked = FindControl(Item(dialog, buttonId));
    if (!clicked || clicked->kind != ControlKind::CheckBox) return;
    clicked->checked = !clicked->checked;
    it->second.handler(dialog, msg::kCommand, static_cast<std::uintptr_t>(buttonId) & 0xFFFF, 0);
}

// Ignored for dialogs whose template lacks "sizable"; the client rectangle is set before kSize is
// sent.
void HeadlessDialogs::UserResizes(WindowId dialog, int width, int height) {
    auto it = running_.find(dialog);
    if (it == running_.end() || it->second.ended || !it->second.sizable) return;
    it->second.client = {0, 0, width, height};
    it->second.handler(dialog, msg::kSize, PackSize(width, height), 0);
}

std::vector<std::u16string> HeadlessDialogs::ListEntries(WindowId list) {
    Control* c = FindControl(list);
    return c ? c->entries : std::vector<std::u16string>{};
}

// Stays 0 until FocusItem names one of the dialog's controls.
int HeadlessDialogs::FocusedId(WindowId dialog) {
    auto it = running_.find(dialog);
    return it == running_.end() ? 0 : it->second.focus;
}

void HeadlessDialogs::MoveItem(WindowId control, const Rect& rect) {
    Control* c = FindControl(control);
    if (!c) return;
    c->rect = rect;  // the control's surface stays, with what was made on it
    log_.Add("MoveItem " + std::to_string(c->id) + " (" + std::to_string(rect.left) + "," +
             std::to_string(rect.top) + ") " + std::to_string(rect.Width()) + "x" +
             std::to_string(rect.Height()));
}

// Searches each running dialog for the control and records its control id, not its window id; an
// unknown window changes nothing.
void HeadlessDialogs::FocusItem(WindowId control) {
    for (auto& [id, run] : running_)
        for (const Control& c : run.controls)
            if (c.window == control) run.focus = c.id;
}

void HeadlessDialogs::SetItemTip(WindowId control, const std::u16string& text) {
    if (Control* c = FindControl(control)) c->tip = text;
}

std::u16string HeadlessDialogs::ItemTip(WindowId control) {
    Control* c = FindControl(control);
    return c ? c->tip : std::u16string();
}

// Clearing also drops the selection, since no index would remain valid.
void HeadlessDialogs::ListClear(WindowId list) {
    if (Control* c = FindControl(list)) {
        c->entries.clear();
        c->listSelection = -1;
    }
}

void HeadlessDialogs::ListAdd(WindowId list, const std::u16string& text) {
    if (Control* c = FindControl(list)) c->entries.push_back(text);
}

int HeadlessDialogs::ListCount(WindowId list) {
    Control* c = FindControl(list);
    return c ? static_cast<int>(c->entries.size()) : 0;
}

int HeadlessDialogs::ListSelection(WindowId list) {
    Control* c = FindControl(list);
    return c ? c->listSelection : -1;
}

// An out-of-range index, including a negative one, leaves no selection (-1).
void HeadlessDialogs::ListSelect(WindowId list, int index) {
    if (Control* c = FindControl(list))
        c->listSelection = index >= 0 && index < static_cast<int>(c->entries.size()) ? index : -1;
}

bool HeadlessDialogs::IsChecked(WindowId button) {
    Control* c = FindControl(button);
    return c && c->checked;
}

// Turning a radio button on clears every other radio button in the dialog that holds it; check
// boxes and other dialogs are left alone. Turning a button off affects only the target.
void HeadlessDialogs::SetChecked(WindowId button, bool on) {
    Control* target = FindControl(button);
    if (!target) return;
    if (on)
        for (auto& [id, run] : running_)
            for (Control& c : run.controls)
                if (c.kind == ControlKind::RadioButton && &c != target &&
                    std::any_of(run.controls.begin(), run.controls.end(),
                                [&](const Control& o) { return &o == target; }))
                    c.checked = false;
    target->checked = on;
}

// A linear search over all running dialogs. The returned pointer stays valid while the dialog
// runs, because controls are added only while RunModal builds the dialog and the map keeps its
// nodes in place.
HeadlessDialogs::Control* HeadlessDialogs::FindControl(WindowId control) {
    for (auto& [id, run] : running_)
        for (auto& c : run.controls)
            if (c.window == control) return &c;
    return nullptr;
}

// Returns the window of the first control with that id, or kNoWindow for an unknown dialog or id.
WindowId HeadlessDialogs::Item(WindowId dialog, int controlId) {
    auto it = running_.find(dialog);
    if (it == running_.end()) return kNoWindow;
    for (auto& c : it->second.controls)
        if (c.id == controlId) return c.window;
    return kNoWindow;
}

// A maxUnits of zero or less gives an empty string; a maxUnits longer than the text gives the
// whole text.
std::u16string HeadlessDialogs::ItemText(WindowId control, int maxUnits) {
    Control* c = FindControl(control);
    if (!c) return {};
    return c->text.substr(0, maxUnits > 0 ? static_cast<std::size_t>(maxUnits) : 0);
}

// Sets the text without checking the limit and puts the caret at the start.
void HeadlessDialogs::SetItemText(WindowId control, const std::u16string& text) {
    if (Control* c = FindControl(control)) {
        c->text = text;
        c->selection = {0, 0};
    }
}

Rect HeadlessDialogs::ItemRect(WindowId control) {
    Control* c = FindControl(control);
    return c ? c->rect : Rect{};
}

// Keeps the top-left corner; the control's surface, if it has one, keeps its size.
void HeadlessDialogs::ResizeItem(WindowId control, int width, int height) {
    Control* c = FindControl(control);
    if (!c) return;
    c->rect.right = c->rect.left + width;
    c->rect.bottom = c->rect.top + height;
    log_.Add("ResizeItem " + std::to_string(c->id) + " " + std::to_string(width) + "x" + std::to_string(height));
}

Surface* HeadlessDialogs::ItemSurface(WindowId control) {
    Control* c = FindControl(control);
    if (!c) return nullptr;
    if (!c->surface) c->surface = std::make_unique<HeadlessSurface>(c->rect.Width(), c->rect.Height());
    return c->surface.get();
}

// Every existing control reports the same fixed font; the handle passed to SetItemFont does not
// change what this returns.
std::optional<FontDescription> HeadlessDialogs::ItemFont(WindowId control) {
    Control* c = FindControl(control);
    if (!c) return std::nullopt;
    return FontDescription{u"Headless Sans", 0, kWeightNormal, false};
}

// Four and eight units scaled by kUnit: {8,16} pixels for every dialog.
Size HeadlessDialogs::BaseUnits(WindowId) { return {4 * kUnit, 8 * kUnit}; }

// Negative limits become 0. The limit is enforced only by ReplaceItemSelection, and so also by
// typing.
void HeadlessDialogs::LimitItemText(WindowId control, int maxUnits) {
    if (Control* c = FindControl(control)) c->limit = maxUnits < 0 ? 0 : maxUnits;
}

Selection HeadlessDialogs::ItemSelection(WindowId control) {
    Control* c = FindControl(control);
    return c ? c->selection : Selection{};
}

// A negative or too-large end means the end of the text, and start is clamped into 0..end: on
// "hello", (7, -1) gives {5,5} and (2, 9) gives {2,5}.
void HeadlessDialogs::SetItemSelection(WindowId control, int start, int end) {
    Control* c = FindControl(control);
    if (!c) return;
    const int size = static_cast<int>(c->text.size());
    if (end < 0 || end > size) end = size;
    start = std::clamp(start, 0, end);
    c->selection = {start, end};
}

// Clamps the stored selection to the text first, then refuses the whole replacement if the result
// would exceed the limit. For example, a text of 5 with {1,3} selected and "xyz" inserted gives 5
// - 2 + 3 = 6, which is allowed when the limit is at least 6, and the caret ends at 4.
void HeadlessDialogs::ReplaceItemSelection(WindowId control, const std::u16string& text) {
    Control* c = FindControl(control);
    if (!c) return;
    const int size = static_cast<int>(c->text.size());
    const int end = std::clamp(c->selection.end, 0, size);
    const int start = std::clamp(c->selection.start, 0, end);
    if (size - (end - start) + static_cast<int>(text.size()) > c->limit) return;
    c->text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text);
    const int caret = start + static_cast<int>(text.size());
    c->selection = {caret, caret};
}

// Stops as soon as the dialog ends, so a handler that ends it on one key discards the rest of the
// text. A nonzero reply to kChar means the handler took the character, and the edit leaves it
// alone.
void HeadlessDialogs::Type(WindowId dialog, int controlId, const std::u16string& text) {
    auto it = running_.find(dialog);
    if (it == running_.end()) return;
    const WindowId control = Item(dialog, controlId);
    for (char16_t ch : text) {
        if (it->second.ended) return;
        const unsigned code = ch == u'\b' ? 8 : ch;
        if (it->second.handler(dialog, msg::kChar, code, static_cast<std::intptr_t>(control)) != 0) continue;
        Control* c = FindControl(control);
        if (!c) return;
        const std::u16string before = c->text;
        if (code == 8) {
            // Backspace with an empty selection first widens the selection by one character to the
            // left: with the caret at 3, the character at index 2 goes and the caret ends at 2. At
            // the start of the text, nothing is removed.
            if (c->selection.start == c->selection.end && c->selection.start > 0) --c->selection.start;
            ReplaceItemSelection(control, u"");
        } else {
            ReplaceItemSelection(control, std::u16string(1, ch));
        }
        // The change notice goes only to edits whose text actually changed, so a refusal over the
        // limit, or a Backspace at the start, sends none. The notice packs kEditChanged above the
        // control id and carries the control's window in extra.
        if (c->kind == ControlKind::Edit && c->text != before)
            it->second.handler(dialog, msg::kCommand,
                               (static_cast<std::uintptr_t>(notify::kEditChanged) << 16) |
                                   static_cast<std::uintptr_t>(controlId & 0xFFFF),
                               static_cast<std::intptr_t>(control));
    }
}

// The point is packed with PackPoint into extra; ended or unknown dialogs get 0.
std::intptr_t HeadlessDialogs::Tap(WindowId dialog, int x, int y) {
    auto it = running_.find(dialog);
    if (it == running_.end() || it->second.ended) return 0;
    return it->second.handler(dialog, msg::kPenDown, 0, PackPoint(x, y));
}

void HeadlessDialogs::SetItemFont(WindowId control, ObjectHandle font) {
    if (Control* c = FindControl(control)) {
        c->font = font;
        log_.Add("SetItemFont " + std::to_string(c->id) + " #" + std::to_string(font));
    }
}

// Created lazily at the client's size at that moment; a kSize sent through Send later resizes it
// in place.
Surface* HeadlessDialogs::ClientSurface(WindowId dialog) {
    auto it = running_.find(dialog);
    if (it == running_.end()) return nullptr;
    Running& run = it->second;
    if (!run.surface) run.surface = std::make_unique<HeadlessSurface>(run.client.Width(), run.client.Height());
    return run.surface.get();
}

Rect HeadlessDialogs::ClientRect(WindowId dialog) {
    auto it = running_.find(dialog);
    return it == running_.end() ? Rect{} : it->second.client;
}

// Stores the values as given, without clamping, for ScrollBar to report.
void HeadlessDialogs::SetScrollBar(WindowId dialog, int maximum, int position) {
    auto it = running_.find(dialog);
    if (it == running_.end()) return;
    it->second.scrollBar = {maximum, position};
    log_.Add("DialogScrollBar #" + std::to_string(dialog) + " 0.." + std::to_string(maximum) + " at " +
             std::to_string(position));
}

std::pair<int, int> HeadlessDialogs::ScrollBar(WindowId dialog) const {
    auto it = running_.find(dialog);
    return it == running_.end() ? std::pair<int, int>{-1, -1} : it->second.scrollBar;
}

// The kSize value is read with the width in the low 16 bits and the height in the next 16; for
// example, (320 << 16) | 240 gives the client {0,0,240,320}. The client rectangle and its surface
// change before the handler runs, so the handler sees the new size.
std::intptr_t HeadlessDialogs::Send(WindowId dialog, unsigned message, std::uintptr_t value, std::intptr_t extra) {
    auto it = running_.find(dialog);
    if (it == running_.end() || !it->second.handler) return 0;
    // A new size changes the client area first, as a resize does.
    if (message == msg::kSize)
        it->second.client = {0, 0, static_cast<int>(value & 0xFFFF), static_cast<int>((value >> 16) & 0xFFFF)};
    if (message == msg::kSize && it->second.surface)
        it->second.surface->Resize(it->second.client.Width(), it->second.client.Height());
    return it->second.handler(dialog, message, value, extra);
}

}  // namespace vaelo::platform::headless
