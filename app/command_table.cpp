// The rows of the command table: what each command is called, the keys that run it and its
// tool tip. A key appears in one row only; the menu item of a row shows its first key.
#include "app/commands.h"
#include "app/key_text.h"

namespace vaelo {
namespace {

using namespace command;

constexpr CommandRow kRows[] = {
    {kAbout, "About", {"F1"}, {}},
    {kCheckForUpdates, "Check For Updates", {}, {}},
    {kFont, "Font", {"Ctrl+F"}, "Font (Ctrl+F)"},
    {kReverse, "Reverse", {}, {}},
    {kChooseSection, "Index", {"Ctrl+D"}, "Index (Ctrl+D)"},
    {kBookmark, "Bookmark", {"Ctrl+B"}, {}},
    {kGoToPage, "Go to Page", {"Ctrl+G"}, {}},
    {kBack, "Back", {"Alt+Left", "Back"}, {}},
    {kForward, "Forward", {"Alt+Right", "Forward"}, {}},
    {kPreviousArticle, "Previous Article", {"Left"}, "Previous Article (Left)"},
    {kNextArticle, "Next Article", {"Right"}, "Next Article (Right)"},
    {kSearch, "Search", {"Alt+F3"}, "Search (Alt+F3)"},
    // Enter repeats the search too; with no pattern set both do nothing.
    {kSearchAgain, "Search Again", {"F3", "Enter"}, "Search Again (F3)"},
    {kCopy, "Copy", {"Ctrl+C"}, {}},
    {kAppend, "Append to ClipBoard", {"Ctrl+E"}, {}},
    {kExit, "Exit", {"Ctrl+Q"}, {}},
    {kStatusLine, "Status Line", {}, {}},
    {kFullScreen, "Full Screen", {"F11"}, {}},
    {kLargerText, "Larger Text", {"Ctrl++"}, {}},
    {kSmallerText, "Smaller Text", {"Ctrl+-"}, {}},
    {kChosenTextSize, "Chosen Text Size", {"Ctrl+0"}, {}},
    {kColoursLight, "Light Colours", {}, {}},
    {kColoursDark, "Dark Colours", {}, {}},
    {kColoursFollowDesktop, "Follow Desktop Colours", {}, {}},
    {kComfortableMeasure, "Comfortable Measure", {}, {}},
    {kProportionQuarter, "1/4 Screen", {}, {}},
    {kProportionThird, "1/3 Screen", {}, {}},
    {kProportionHalf, "1/2 Screen", {}, {}},
    {kProportionTwoThirds, "2/3 Screen", {}, {}},
    {kProportionThreeQuarters, "3/4 Screen", {}, {}},
    {kProportionNone, "None", {}, {}},
    // Neither in the menu nor on a button.
    {kChooseSectionHidden, "Index", {}, {}},
};

}  // namespace

std::span<const CommandRow> Commands() { return kRows; }

const CommandRow* FindCommandRow(unsigned id) {
    for (const CommandRow& row : kRows)
        if (row.id == id) return &row;
    return nullptr;
}

const CommandRow* CommandForKey(std::uintptr_t keyValue) {
    for (const CommandRow& row : kRows)
        for (std::string_view text : row.keys)
            if (!text.empty() && KeyValueOf(text) == keyValue) return &row;
    return nullptr;
}

}  // namespace vaelo
