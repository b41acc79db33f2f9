// Find All's list (template 122): every hit of the pattern in the book, one entry each, the
// count above them. It holds no reader state: the entries come in as text, the choice goes
// back as an index, and the caller shows the hit it names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/document.h"
#include "platform/window.h"
#include "search/find_all.h"

namespace vaelo::search {

constexpr std::uint16_t kFindAllTemplate = 122;
constexpr int kFindAllCount = 1101;
constexpr int kFindAllList = 1102;

// The line above the list: "3 hits", "1 hit", "No hits".
std::u16string HitCountText(std::size_t count);

// One entry of the list, in reading order and Unicode letters (the list lays it out as the
// desktop does right-to-left text): the title of the hit's page, the pane it shows in, and up
// to `context` characters on each side of the hit, the hit itself between « and ».
std::u16string HitEntryText(const content::Document& document, const Hit& hit, int context = 20);

// Runs the list over the owner; the chosen entry (OK, Enter or a double click on it), or -1
// when the user cancelled or chose none.
int FindAllDialog(platform::WindowId owner, const std::u16string& count,
                  const std::vector<std::u16string>& entries);

}  // namespace vaelo::search
