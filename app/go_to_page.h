// Go to Page: a small dialog that takes a page number (1 to 130) or the start of a page's
// title, shows the pages whose titles start with what is typed, and opens the chosen one as
// a jump (Back returns).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace vaelo {

// A page as the table of contents names it, its title in reading order.
struct PageEntry {
    std::uint16_t article = 0;  // odd: a page
    std::u16string title;
    std::u16string label;  // what the list shows: the page's number and the title
};

// Every entry of the table of contents that opens a page, in the table's order.
std::vector<PageEntry> PageEntries(std::span<const std::uint8_t> indexList);

// The entries that answer what is typed: for a number, the page of that number first; then
// every entry whose title starts with the text (spaces around it do not count). Indexes into
// `entries`, in their order.
std::vector<int> MatchPages(const std::vector<PageEntry>& entries, std::u16string_view typed);

// The article a number typed alone names ("17": 33), or 0 when the text is no page number.
std::uint16_t PageNumberArticle(std::u16string_view typed);

// The command: runs the dialog and opens the page chosen.
int GoToPageCommand(platform::WindowId window, unsigned id);

// The dialog's template and controls.
constexpr std::uint16_t kGoToPageDialog = 121;
constexpr int kGoToPageEdit = 1202;
constexpr int kGoToPageList = 1203;
constexpr int kGoToPageNote = 1204;

}  // namespace vaelo
