// The Choose Section dialog: the table of contents, with the bookmark group in front, in an
// index tree view that fills the dialog's client area, opened on the current article: its
// entry in the book's tree highlighted, a third of the way down, every group above it open to
// all its entries (index/opening.h).
// The user scrolls (its own scroll bar, on the desktop the mouse wheel), expands and collapses
// groups, and picks an article with a tap on its title; OK keeps the current article and
// Cancel (Escape on the desktop) chooses nothing. From the keyboard: a cursor that starts on the
// current article's entry (index/section_cursor.h); the arrow, page, Home and End keys move it
// and the view follows it; Enter opens its link or toggles its group; Left and Right go into
// and out of the tree as in any right-to-left tree view. A press on a row moves the cursor
// there.
//
// The dialog never reaches the reader's state: the shell hands it the article, the fonts, the
// letter settings and the way to load the index with the bookmarks in front.
#pragma once

#include <cstdint>
#include <functional>

#include "content/document.h"
#include "index/index_view.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "view/font_spec.h"

namespace vaelo::index {

constexpr std::uint16_t kChooseSectionTemplate = 118;
constexpr int kChooseSectionCapacity = 100;  // rows of line table made up front

// Loads the index and puts the bookmark group in front of it; none when neither can be had.
using IndexSource = std::function<content::Document()>;

struct ChooseSectionRequest {
    std::uint16_t article = 0;          // the current article: revealed, and what OK returns
    const FontSpec* fontSpec = nullptr;  // the program's font settings; not owned
    IndexSource source;
    IndexIcons icons;
    view::LetterSource letters;
    std::function<void()> onActivate;  // each time the dialog becomes active (may be empty)
    const view::ColourSet* colours = nullptr;  // the colours in force; null: the light ones
};

// The dialog's state: one record, cleared each time the dialog opens.
struct ChooseSectionState {
    std::uint16_t result = 0;   // the article returned; starts as the initial one
    std::uint16_t initial = 0;  // the article current when the dialog opened
    platform::WindowId window = platform::kNoWindow;
    platform::Surface* surface = nullptr;  // the dialog's kept surface; the platform's
    Rect client;                           // the client area less the scroll bar's width
    IndexViewPtr view;
    int cursor = -1;  // the keyboard cursor: the first table row of an entry; -1 for none
    bool opening = false;  // until the user's first key, scroll or press: sizes re-place the page
    const FontSpec* fontSpec = nullptr;
    const ChooseSectionRequest* request = nullptr;  // while the dialog runs
};

// Runs the dialog modally over `owner` and returns the tapped article, the initial one after
// OK, or 0 after Cancel (and when the dialog cannot be shown).
std::uint16_t RunChooseSection(platform::WindowId owner, const ChooseSectionRequest& request);

// The dialog's handler and state, for the platform and for tests.
std::intptr_t ChooseSectionProc(platform::WindowId dialog, unsigned message, std::uintptr_t value,
                                std::intptr_t extra);
ChooseSectionState& ChooseSection();

// The rows a vertical scroll code moves the view by (thumb: the position that came with it).
int ScrollDelta(const IndexView& view, unsigned code, int thumb);

}  // namespace vaelo::index
