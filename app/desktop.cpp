#include "app/desktop.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/font_choice.h"
#include "app/panes.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "app/wayfinding.h"
#include "app/startup.h"
#include "content/document.h"
#include "content/letter_code.h"
#include "content/ltr_runs.h"
#include "platform/platform.h"
#include "view/scroll.h"

namespace vaelo {
namespace {

constexpr int kNotch = 120;

bool BottomPaneShown() {
    const ReaderState& s = Reader();
    return s.bottomView && s.commentaryProportion != 1;
}

// The pane whose band of rows holds y: the bottom pane from its red line down.
view::TextView* PaneAt(int y) {
    ReaderState& s = Reader();
    if (BottomPaneShown() && y >= s.bottomRect.top - 3) return s.bottomView.get();
    return s.mainView.get();
}

void MakeActive(view::TextView* pane) {
    ReaderState& s = Reader();
    s.activeView = pane;
    s.activeScrollBar = pane == s.bottomView.get() ? s.bottomScrollBar : s.mainScrollBar;
}

// Adds a turn to a remainder and takes out the whole units it now holds; a turn the other way
// drops what was left of the last one.
int TakeWhole(int& remainder, int turn, int unit) {
    if (remainder != 0 && (remainder > 0) != (turn > 0)) remainder = 0;
    remainder += turn;
    const int whole = remainder / unit;
    remainder -= whole * unit;
    return whole;
}

}  // namespace

void OnWheel(platform::WindowId window, std::uintptr_t value, std::intptr_t extra) {
    ReaderState& s = Reader();
    const int turn = platform::WheelTurn(value);
    if (turn == 0 || !s.mainView) return;
    if (value & platform::kWheelControl) {
        if (const int steps = TakeWhole(s.wheel.size, turn, kNotch)) StepTextSize(window, steps);
        return;
    }
    const int y = static_cast<int>((static_cast<std::uintptr_t>(extra) >> 16) & 0xFFFF);
    view::TextView* pane = PaneAt(y);
    if (pane != s.wheel.pane) s.wheel = {0, s.wheel.size, pane};
    MakeActive(pane);
    auto* system = platform::Current().system;
    const int lines = std::clamp(system ? system->WheelScrollLines() : 3, 1, 100);
    // A turn away from the user goes towards the start.
    const int rows = -TakeWhole(s.wheel.rows, turn * lines, kNotch);
    if (rows != 0 && view::ScrollView(pane, rows, false, true) == view::ViewResult::Moved)
        RequestRepaint(window, pane == s.mainView.get() ? RepaintMainErased : RepaintBottomErased);
    UpdateScrollBar(s.activeScrollBar);
}

std::int32_t SteppedTextSize(std::int32_t fontSize, int steps) {
    const int now = fontSize == 0 ? kDefaultTextSize : std::min(std::abs(fontSize), kLargestTextSize * 4);
    // Two pixels a step on small text, about a tenth of the size on large text.
    int size = now;
    for (int i = 0; i < std::abs(steps); ++i) {
        const int step = std::max(2, size / 10);
        size += steps > 0 ? step : -step;
    }
    size = std::clamp(size, kSmallestTextSize, kLargestTextSize);
    return fontSize < 0 ? -size : size;
}

bool StepTextSize(platform::WindowId window, int steps) {
    ReaderState& s = Reader();
    const std::int32_t next = SteppedTextSize(s.fontSpec.fontSize, steps);
    const std::int32_t now = s.fontSpec.fontSize == 0 ? kDefaultTextSize : s.fontSpec.fontSize;
    if (next == now) return false;
    KeepSizeBeforeFirstStep();
    s.fontSpec.fontSize = next;
    ApplyFontSpec(window);
    NoticeTextSize();
    return true;
}

namespace {

// A line's text is [textOffset, textOffset + length) of the document. A right-to-left record is
// stored in reverse reading order, so its lines run backwards through it, and the first
// character a reader meets on such a line is its last stored byte.
std::uint16_t ReadingFirst(const view::ViewLine& line) {
    if ((line.flags & content::ParaReversed) && line.length > 0)
        return static_cast<std::uint16_t>(line.textOffset + line.length - 1);
    return line.textOffset;
}

// How far the offset lies outside the line's text; 0 when the line holds it.
int DistanceFromLine(const view::ViewLine& line, std::uint16_t offset) {
    const int start = line.textOffset, end = start + std::max<int>(line.length, 1);
    if (offset < start) return start - offset;
    if (offset >= end) return offset - end + 1;
    return 0;
}

}  // namespace

std::optional<std::uint16_t> TopCharacter(const view::TextView& v) {
    if (!v.lines) return std::nullopt;
    int row = 0;
    for (std::uint32_t i = 0; !view::IsTableEnd(v.lines[i]); ++i) {
        const view::ViewLine& line = v.lines[i];
        if (row >= v.topRow) return ReadingFirst(line);
        row += view::HasBlankAfter(line) ? 2 : 1;
    }
    return std::nullopt;
}

void ShowAtTop(view::TextView& v, std::uint16_t offset) {
    if (!v.lines) return;
    // The line that holds the offset. Offsets do not rise from line to line (a right-to-left
    // record's lines run backwards), so every line is asked; the space a line break swallowed
    // belongs to no line, and the nearest one takes it.
    int row = 0, found = -1, nearest = INT_MAX;
    for (std::uint32_t i = 0; !view::IsTableEnd(v.lines[i]) && nearest > 0; ++i) {
        const view::ViewLine& line = v.lines[i];
        const int distance = DistanceFromLine(line, offset);
        if (distance < nearest) {
            nearest = distance;
            found = row;
        }
        row += view::HasBlankAfter(line) ? 2 : 1;
    }
    // Past maxTopRow when need be, as a step down may end there: the character stays on top.
    if (found >= 0) v.topRow = static_cast<std::uint16_t>(std::min<int>(found, v.rowCount));
}

namespace {

view::TextView* Pane(int i) {
    ReaderState& s = Reader();
    return i == 0 ? s.mainView.get() : s.bottomView.get();
}

}  // namespace

void KeepStoredRows() {
    ReaderState& s = Reader();
    for (int i = 0; i < 2; ++i)
        if (const view::TextView* v = Pane(i); v && v->document)
            s.kept[i] = {0, v->topRow, v->document.data(), true};
}

PlaceKeeper::PlaceKeeper(Why why) {
    ReaderState& s = Reader();
    for (int i = 0; i < 2; ++i) {
        const view::TextView* v = Pane(i);
        if (!v) continue;
        const ReaderState::KeptPlace& kept = s.kept[i];
        const bool unmoved = kept.document && kept.document == v->document.data() && kept.row == v->topRow;
        if (unmoved && kept.storedRow && why == Why::kResize) storedRow_[i] = kept.row;
        else if (s.lastClientSize.cx == 0 && s.lastClientSize.cy == 0) continue;  // no layout yet
        else if (unmoved && !kept.storedRow) anchor_[i] = kept.offset;  // not moved since the last new layout
        else anchor_[i] = TopCharacter(*v);
    }
}

PlaceKeeper::~PlaceKeeper() {
    ReaderState& s = Reader();
    // The stored rows are held to the end of the start: to the first layout at the size the
    // panes had when they were stored. From there on each pane keeps its character.
    const bool storedSize = s.storedClientSize.cx == s.lastClientSize.cx &&
                            s.storedClientSize.cy == s.lastClientSize.cy && s.lastClientSize.cx != 0;
    bool kept = false;
    for (int i = 0; i < 2; ++i) {
        view::TextView* v = Pane(i);
        if (!v) continue;
        if (storedRow_[i]) {
            v->topRow = *storedRow_[i];
            const auto top = storedSize ? TopCharacter(*v) : std::nullopt;
            s.kept[i] = {top.value_or(0), v->topRow, v->document.data(), !top};
        } else if (anchor_[i]) {
            ShowAtTop(*v, *anchor_[i]);
            s.kept[i] = {*anchor_[i], v->topRow, v->document.data(), false};
        } else {
            continue;
        }
        kept = true;
    }
    if (kept) UpdateScrollBars();
}

std::optional<std::int32_t> ReadDesktopNumber(const char* name) {
    auto* store = platform::Current().settings;
    if (!store) return std::nullopt;
    auto v = store->Read(kDesktopKey, name);
    if (!v || v->type != platform::ValueType::Number) return std::nullopt;
    return static_cast<std::int32_t>(v->number);
}

void WriteDesktopNumber(const char* name, std::int32_t n) {
    if (auto* store = platform::Current().settings)
        store->Write(kDesktopKey, name, platform::SettingValue::Number(static_cast<std::uint32_t>(n)));
}

Size StoredClientSize() {
    const auto width = ReadDesktopNumber("ClientWidth"), height = ReadDesktopNumber("ClientHeight");
    if (!width || !height || *width <= 0 || *height <= 0 || *width > 65535 || *height > 65535) return {};
    return {*width, *height};
}

void SaveClientSize() {
    const ReaderState& s = Reader();
    const Size size = s.lastClientSize;
    if (size.cx <= 0 || size.cy <= 0) return;  // never laid out: the stored rows still stand
    // A pane still on its stored row has it counted at the stored size, which then stays.
    for (int i = 0; i < 2; ++i)
        if (const view::TextView* v = Pane(i); v && s.kept[i].storedRow && s.kept[i].document == v->document.data() &&
                                               s.kept[i].row == v->topRow)
            return;
    WriteDesktopNumber("ClientWidth", size.cx);
    WriteDesktopNumber("ClientHeight", size.cy);
}

std::optional<platform::WindowPlacement> StoredWindowPlacement() {
    const auto left = ReadDesktopNumber("WindowLeft"), top = ReadDesktopNumber("WindowTop");
    const auto width = ReadDesktopNumber("WindowWidth"), height = ReadDesktopNumber("WindowHeight");
    if (!width || !height || *width <= 0 || *height <= 0 || *width > 65535 || *height > 65535) return std::nullopt;
    platform::WindowPlacement p;
    p.hasPosition = left && top;
    const int x = std::clamp(left.value_or(0), -kFarthestWindowPlace, kFarthestWindowPlace);
    const int y = std::clamp(top.value_or(0), -kFarthestWindowPlace, kFarthestWindowPlace);
    p.normal = {x, y, x + *width, y + *height};
    p.maximized = ReadDesktopNumber("WindowMaximized").value_or(0) != 0;
    return p;
}

void RestoreWindowPlacement(platform::WindowId window) {
    if (const auto p = StoredWindowPlacement()) platform::Current().windows->SetPlacement(window, *p);
}

void SaveWindowPlacement(platform::WindowId window) {
    auto* windows = platform::Current().windows;
    if (!windows || window == platform::kNoWindow) return;
    const auto p = windows->Placement(window);
    if (!p || p->normal.Empty()) return;
    // A full-screen run keeps the place the window had before.
    if (Reader().options.fullScreen) return;
    if (p->hasPosition) {
        WriteDesktopNumber("WindowLeft", p->normal.left);
        WriteDesktopNumber("WindowTop", p->normal.top);
    }
    WriteDesktopNumber("WindowWidth", p->normal.Width());
    WriteDesktopNumber("WindowHeight", p->normal.Height());
    WriteDesktopNumber("WindowMaximized", p->maximized ? 1 : 0);
}

void DrawActiveMark() {
    ReaderState& s = Reader();
    const int g = static_cast<int>(s.options.surroundingGutter);
    // Only between two panes is there a choice to show, and only a margin has room for it.
    if (!s.surface || !s.mainView || !BottomPaneShown() || g < 3) return;
    const view::TextView* active = s.activeView ? s.activeView : s.mainView.get();
    platform::Surface& dc = *s.surface;
    const view::ColourSet& colours = *s.mainView->colours;
    // In the margin left of the pane, wherever its text column stands.
    const int x = s.bottomRect.left - g;
    auto bar = [&](const view::TextView& v, int top, int bottom, Color paper) {
        platform::SurfaceObject brush(dc, dc.CreateSolidBrush(&v == active ? colours.activeMark : paper));
        dc.FillRect({x, top, x + 2, bottom}, brush.Get());
    };
    bar(*s.mainView, s.mainView->top, s.mainView->top + s.mainView->height, colours.paper);
    bar(*s.bottomView, s.bottomRect.top, s.bottomRect.bottom, colours.commentaryPaper);
}

std::u16string PageCaption() {
    const std::u16string program(kWindowTitle, kWindowTitle + std::char_traits<char>::length(kWindowTitle));
    const std::u16string title = PageTitle();
    return title.empty() ? program : title + u" - " + program;
}

void UpdateTitle(platform::WindowId window) {
    if (auto* windows = platform::Current().windows; windows && window != platform::kNoWindow)
        windows->SetTitle(window, PageCaption());
}

}  // namespace vaelo
