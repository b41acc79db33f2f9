// Finding one's way in the book, as a desktop reader does: the status line under the panes
// (the page's title, "page N of 130", how far down the main pane is), Back and Forward over
// the places jumped from, a mark beside a bookmarked page's title, full screen, and the text
// size chosen in the font dialog brought back with one key. Each is remembered between runs
// under the desktop key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/place_history.h"
#include "platform/window.h"

namespace vaelo {

// Reads and writes the values of this file under the desktop key (with the program's own).
void LoadWayfinding();
void SaveWayfinding();

// The status line: made with the window, before the panes take their places.
void CreateStatusLine(platform::WindowId window);
// Its height now (0 when hidden or the backend has none), and where it goes for a client size.
int StatusLineHeight();
void PlaceStatusLine(int width, int height);
// The fields it shows for the state now: "page N of 130", "N%", the text size while it
// changes, and the title.
std::vector<std::u16string> StatusFields();
// Shows the fields for the state now, when they changed.
void UpdateStatusLine();
// The next updates name the text size, until the reader moves.
void NoticeTextSize();

// The reader's place now, and going to a place (a page switch when it is another page).
Place CurrentPlace();
void GoToPlace(platform::WindowId window, const Place& place);
// Call before a jump to another place: Back returns here.
void RememberPlaceBeforeJump();

// Stored letter-code text (display order, as documents and the table of contents keep it) in
// reading order and Unicode letters, numbers and Latin words turned back.
std::u16string ReadingOrderText(const std::uint8_t* stored, std::size_t length);

// The page's title in reading order, Unicode letters, without surrounding spaces; empty for a
// page without one.
std::u16string PageTitle();

// A small ribbon beside the first line of a bookmarked page when that line shows.
void DrawBookmarkMark();

// The commands of this file (command table routes).
int BackCommand(platform::WindowId window, unsigned id);
int StatusLineCommand(platform::WindowId window, unsigned id);
int FullScreenCommand(platform::WindowId window, unsigned id);
int ChosenTextSizeCommand(platform::WindowId window, unsigned id);
// The menu's marks for the status line and full screen.
void RefreshViewChecks(platform::WindowId window);
// Full screen as stored, on a window about to be shown.
void RestoreFullScreen(platform::WindowId window);
// The font dialog chose a size: Ctrl+0 returns to it.
void KeepChosenTextSize();
// A size step is about to leave the size in force: with no size chosen yet, that one is it.
void KeepSizeBeforeFirstStep();

}  // namespace vaelo
