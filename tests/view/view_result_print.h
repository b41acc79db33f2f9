// Failed expectations on a view result name it instead of dumping its bytes.
#pragma once

#include <ostream>
#include <utility>

#include "view/view_result.h"

namespace vaelo::view {

// Writes the matching name and then the underlying integer in parentheses, so a value absent from
// the table still shows its number after '?'.
inline void PrintTo(ViewResult result, std::ostream* out) {
    constexpr std::pair<ViewResult, const char*> kNames[] = {
        {ViewResult::Ok, "Ok"},
        {ViewResult::Missing, "Missing"},
        {ViewResult::OutOfMemory, "OutOfMemory"},
        {ViewResult::EmptyDocument, "EmptyDocument"},
        {ViewResult::BadSize, "BadSize"},
        {ViewResult::NothingToDo, "NothingToDo"},
        {ViewResult::Unchanged, "Unchanged"},
        {ViewResult::Moved, "Moved"},
        {ViewResult::LayoutFailed, "LayoutFailed"},
    };
    // '?' stays when no entry matches. The loop scans the whole table and keeps the last match.
    const char* name = "?";
    for (const auto& [value, text] : kNames)
        if (value == result) name = text;
    *out << name << " (" << static_cast<int>(result) << ")";
}

}  // namespace vaelo::view
