// Every command the menu, the tool buttons, the keys and a second start send, named once: its
// id, its name (the menu's word), the keys that run it and its tool tip; and the table that
// routes each id to the function that carries it out. A feature adds its id and a row here and
// a route in commands.cpp; MainWindowProc never changes for it.
//
// Where a key goes: the main window hears every key as the platform's key-down message (key
// code and modifier bits, on either backend) and looks it up in Commands() first; a key of a
// row runs that row's command exactly as its menu item does. What no row claims is the pane's
// own: Page Up, Page Down, Up, Down, Home and End scroll the active pane (with any modifier),
// and everything else is left alone. The menu shows a row's first key; vaelo-rc refuses a menu
// whose ids, words or key texts differ from this table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/window.h"

namespace vaelo {

namespace command {
constexpr unsigned kChooseSectionHidden = 107;  // no menu item or button; acts as kChooseSection
constexpr unsigned kNextArticle = 109;
constexpr unsigned kPreviousArticle = 110;
constexpr unsigned kSearch = 116;
constexpr unsigned kSearchAgain = 117;
constexpr unsigned kChooseSection = 119;  // also what a second start of the program sends
constexpr unsigned kReverse = 122;
constexpr unsigned kBookmark = 123;
constexpr unsigned kCheckForUpdates = 129;

// The bottom pane's proportion: 400 + its code (1: no bottom pane, 12: a half, 13: a third,
// 14: a quarter, 23: two thirds, 34: three quarters). The ids between them are no command.
constexpr unsigned kProportionBase = 400;
constexpr unsigned kProportionFirst = 401;
constexpr unsigned kProportionNone = 401;
constexpr unsigned kProportionHalf = 412;
constexpr unsigned kProportionThird = 413;
constexpr unsigned kProportionQuarter = 414;
constexpr unsigned kProportionTwoThirds = 423;
constexpr unsigned kProportionThreeQuarters = 434;
constexpr unsigned kProportionLast = 434;

// The drop-down buttons of the shell form of the menu bar.
constexpr unsigned kMenuGo = 40001;
constexpr unsigned kMenuGelmo = 40003;
constexpr unsigned kMenuView = 40002;

constexpr unsigned kAbout = 40004;
constexpr unsigned kExit = 40005;
constexpr unsigned kFont = 40006;
constexpr unsigned kCopy = 40007;
constexpr unsigned kAppend = 40009;
constexpr unsigned kLargerText = 40010;
constexpr unsigned kSmallerText = 40011;
// Finding the way: back and forward through the places jumped from, a page by its number or
// title, the status line, full screen and the chosen text size again.
constexpr unsigned kBack = 40020;
constexpr unsigned kForward = 40021;
constexpr unsigned kGoToPage = 40022;
constexpr unsigned kStatusLine = 40023;
constexpr unsigned kFullScreen = 40024;
constexpr unsigned kChosenTextSize = 40025;
// The View menu: the colours as three choices, light, dark and as the desktop is (first +
// the ColourChoice), and the comfortable measure.
constexpr unsigned kColoursFirst = 40050;
constexpr unsigned kColoursLight = 40050;
constexpr unsigned kColoursDark = 40051;
constexpr unsigned kColoursFollowDesktop = 40052;
constexpr unsigned kColoursLast = 40052;
constexpr unsigned kComfortableMeasure = 40053;
}  // namespace command

// One command as the user meets it. Keys are portable texts ("Ctrl+D", "Alt+F3", "Ctrl++");
// the first is the one the menu shows, unused places are empty.
struct CommandRow {
    unsigned id = 0;
    std::string_view name;  // the menu's word, without its access mark
    std::array<std::string_view, 2> keys{};
    std::string_view tip;   // the tool button's tip, or empty for a command with no button
};

// Every command, one row each, in menu order; the proportion ids are rows of their own.
std::span<const CommandRow> Commands();
// The row of an id, or nullptr.
const CommandRow* FindCommandRow(unsigned id);
// The row one of whose keys is this key-down value (code | modifier bits), or nullptr.
const CommandRow* CommandForKey(std::uintptr_t keyValue);

// Carries out a command: 0 when handled, 1 when the id is not one it handles after all.
using CommandHandler = int (*)(platform::WindowId window, unsigned id);

struct CommandRoute {
    unsigned first;  // ids first..last go to run
    unsigned last;
    CommandHandler run;
};

// The table, in no particular order; ranges do not overlap.
std::span<const CommandRoute> CommandRoutes();
// The route of an id, or nullptr.
const CommandRoute* FindCommand(unsigned id);

}  // namespace vaelo
