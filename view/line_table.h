// The growable line table both views lay a document out into: entries of the view's own line
// type, ended by an all-zero entry. The table comes from the platform heap, so a test can make
// it fail, and grows 128 entries at a time; its counts are 16 bits wide, so it never grows
// past what they can address.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/heap.h"
#include "view/view_result.h"

namespace vaelo::view {

template <class Line>
struct LineTable {
    platform::HeapArray<Line> lines;  // lineCapacity + 1 entries
    std::uint16_t lineCount = 0;
    std::uint16_t lineCapacity = 0;
};

// The entries a table grows by.
constexpr int kLineStep = 128;

// Makes `capacity` entries up front when it is above 0. A table that cannot be had now is made
// by the first layout instead (EnsureLines).
template <class Line>
void MakeLines(LineTable<Line>& table, int capacity) {
    if (capacity <= 0) return;
    capacity = std::min(capacity, 0xFFFF - kLineStep);
    table.lines = platform::HeapAllocArray<Line>(static_cast<std::size_t>(capacity) + 1);
    if (table.lines) {
        table.lines[0] = Line{};
        table.lineCapacity = static_cast<std::uint16_t>(capacity);
    }
}

// Makes room for 128 more entries. On failure the table ends at `index` and OutOfMemory is
// returned.
template <class Line>
ViewResult GrowLines(LineTable<Line>& table, std::uint16_t index) {
    const std::size_t capacity = table.lineCapacity;
    platform::HeapArray<Line> grown;
    // 16-bit line counts address at most 65535 entries; a table that would pass that fails
    // like exhausted memory instead of wrapping.
    if (capacity + kLineStep <= 0xFFFF)
        grown = platform::HeapAllocArray<Line>(capacity + kLineStep + 1);
    if (!grown) {
        if (table.lines && index <= capacity) table.lines[index] = Line{};
        return ViewResult::OutOfMemory;
    }
    if (table.lines) std::copy(table.lines.get(), table.lines.get() + capacity, grown.get());
    table.lines = std::move(grown);
    table.lineCapacity = static_cast<std::uint16_t>(capacity + kLineStep);
    return ViewResult::Ok;
}

// What a layout starts from: the table as it is, or, when the view has none, a new one of 128
// entries. OutOfMemory (and no table) when that cannot be had.
template <class Line>
ViewResult EnsureLines(LineTable<Line>& table) {
    if (table.lines && table.lineCapacity != 0) return ViewResult::Ok;
    table.lines.reset();
    table.lineCapacity = 0;
    const ViewResult made = GrowLines(table, 0);
    if (made == ViewResult::Ok) table.lines[0] = Line{};
    return made;
}

}  // namespace vaelo::view
