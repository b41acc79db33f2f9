// Every command the menu, the tool buttons, the keys and a second start send, named once, and
// the table that routes each to the function that carries it out. A feature adds its id here
// and a row to the table in commands.cpp; MainWindowProc never changes for it.
#pragma once

#include <cstdint>
#include <span>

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

constexpr unsigned kAbout = 40004;
constexpr unsigned kExit = 40005;
constexpr unsigned kFont = 40006;
constexpr unsigned kCopy = 40007;
constexpr unsigned kAppend = 40009;
}  // namespace command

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
