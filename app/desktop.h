// What a reader on a desktop adds to the main window: the mouse wheel and touchpad, the text
// size on Ctrl with the wheel or the plus and minus keys, each pane's place kept across a new
// layout, the window's place kept between runs, and a title that names the page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/window.h"
#include "view/text_view.h"

namespace vaelo {

// The key of the desktop's own values in the settings file, beside the program's values.
inline constexpr const char* kDesktopKey = "Software\\Tarvenco\\Vaelo\\Desktop";

// A number under the desktop key; nullopt when missing or not a number.
std::optional<std::int32_t> ReadDesktopNumber(const char* name);
void WriteDesktopNumber(const char* name, std::int32_t n);

// Text sizes the plus and minus steps move between, in pixels.
constexpr int kSmallestTextSize = 8;
constexpr int kLargestTextSize = 96;
// What a stored size of 0 (the platform's default) counts as when it is stepped.
constexpr int kDefaultTextSize = 16;

// kMouseWheel: scrolls the pane under the pointer by rows and makes it the active pane; with
// Ctrl, steps the text size. Turns smaller than a row add up until they make one.
void OnWheel(platform::WindowId window, std::uintptr_t value, std::intptr_t extra);

// Steps the text size by `steps` (positive: larger), both panes keeping their places; the new
// size is the one saved at exit, as a size chosen in the font dialog is. False when the size
// was already at its end.
bool StepTextSize(platform::WindowId window, int steps);
// The size `steps` away from a stored FontSize (0: the platform's default; a negative size
// is a character height and stays negative).
std::int32_t SteppedTextSize(std::int32_t fontSize, int steps);

// The character at the top of a view: the first character in reading order of its first
// visible line, or nothing when the view shows no line.
std::optional<std::uint16_t> TopCharacter(const view::TextView& view);
// Makes the line that holds `offset` the top row, in the view's present layout.
void ShowAtTop(view::TextView& view, std::uint16_t offset);

// For the scope of a new layout (a resize, a new font), keeps the character at the top of
// each pane on its top row. A pane that has not moved since the start keeps its stored row
// instead, up to the first layout at the size the rows were stored at (KeepStoredRows).
class PlaceKeeper {
  public:
    // A new font makes every row count differently: there the stored rows give way to the
    // character they show now.
    enum class Why { kResize, kNewFont };
    explicit PlaceKeeper(Why why = Why::kResize);
    ~PlaceKeeper();
    PlaceKeeper(const PlaceKeeper&) = delete;
    PlaceKeeper& operator=(const PlaceKeeper&) = delete;

  private:
    std::optional<std::uint16_t> anchor_[2];     // main, bottom
    std::optional<std::uint16_t> storedRow_[2];
};

// The panes' rows as just set from the settings are the ones to keep through the layouts of
// the start (see ReaderState::KeptPlace).
void KeepStoredRows();

// The size of the panes' client area when the rows were stored, under the desktop key; 0 × 0
// when none is stored. SaveClientSize writes the size of the last layout (at exit, with the
// rows).
Size StoredClientSize();
void SaveClientSize();

// The window's place as stored under the desktop key; nullopt on a first start or when the
// stored size is no size. A stored corner beyond kFarthestWindowPlace (a hand-edited file, a
// number read as signed) is brought to it, so no sum of place and size overflows.
std::optional<platform::WindowPlacement> StoredWindowPlacement();
inline constexpr int kFarthestWindowPlace = 1 << 24;
// The stored place onto a window that is not shown yet; nothing on a first start (the
// backend's first size stands).
void RestoreWindowPlacement(platform::WindowId window);
// Writes the window's place under the desktop key (at exit, with the program's values).
void SaveWindowPlacement(platform::WindowId window);

// A soft blue bar in the margin beside the pane the keys scroll, when both panes show and
// the margin has room for it; the other pane's margin is cleared.
void DrawActiveMark();

// "<title of the page> - Vaelo", or "Vaelo" for a page without a title.
std::u16string PageCaption();
void UpdateTitle(platform::WindowId window);

}  // namespace vaelo
