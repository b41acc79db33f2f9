/*
 * Walks a text view's visible page the way painting does and maps a point to a reading position.
 * ForEachPageLine starts at the top row, clamped to maxTopRow, and yields each whole text line
 * with its row's top and its one or two drawn segments, a hang word first. CharacterAt uses two
 * passes over that walk: one to choose the row under y, one to find the glyph under x. It then
 * maps the drawn glyph back to its stored byte and through the record's reading order.
 */
#include "view/hit_test.h"

#include <cstdlib>

#include "view/paint.h"
#include "view/reading_order.h"

namespace vaelo::view {
namespace {

struct Chosen {
    ViewLine line;
    Segment parts[2];
    int count = 0;
    bool found = false;
};

}  // namespace

bool DrawnMirrored(const Letters& letters) {
    return letters.options.reverse && letters.options.fontAsciiBase != content::kBaseLatin;
}

void ForEachPageLine(TextView& view, const PageLineVisitor& visit) {
    if (!view.document || !view.lines || view.surface == nullptr) return;
    // A top row past the row count is read as maxTopRow.
    const std::uint16_t topRow = view.topRow > view.rowCount ? view.maxTopRow : view.topRow;
    const TopLine top = FindTopLine(view, topRow);
    int y = view.top + top.blankAbove;
    int remaining = view.height - top.blankAbove;
    const std::uint8_t* doc = view.document.data();
    const Letters letters = ViewLetters(view);
    StyleSelection fonts(view);
    for (std::uint16_t j = top.index; !IsTableEnd(view.lines[j]); ++j) {
        const ViewLine& line = view.lines[j];
        // Only lines that fit completely are visited, so a partly visible last row gets no hits.
        if (remaining < line.height) break;
        // Rules get no callback, but the rows they take still advance y.
        if (!content::IsRule(line.flags)) {
            fonts.Select(line.flags);
            const LineText text = ReadLine(doc, line);
            Segment parts[2];
            int count = 0;
            if (text.hangWord != nullptr) {
                const HangPlace hang = PlaceHangWord(*view.surface, letters, line, text);
                parts[count++] = {hang.start, hang.count, hang.x, hang.width};
            }
            parts[count++] = {text.text, text.length, line.x, line.width};
            visit(line, y, parts, count);
        }
        // A line with a blank row after it takes two row heights: a 20-pixel line then moves y by
        // 40.
        const int rows = HasBlankAfter(line) ? 2 : 1;
        y += rows * line.height;
        remaining -= rows * line.height;
    }
}

std::optional<std::uint16_t> CharacterAt(TextView& view, int x, int y) {
    if (!view.document) return std::nullopt;
    const Letters letters = ViewLetters(view);
    const bool mirrored = DrawnMirrored(letters);
    std::optional<std::uint16_t> result;
    // The row under the point: the last line that starts at or above it, else the first.
    int chosenIndex = -1;
    int index = 0;
    ForEachPageLine(view, [&](const ViewLine&, int top, const Segment* parts, int count) {
        bool any = false;
        for (int k = 0; k < count; ++k) any = any || parts[k].count > 0;
        // With lines at tops 0, 20 and 40, a y of 25 chooses the second line and a y of -5 the
        // first, because the first line with text is always taken.
        if (any && (chosenIndex < 0 || top <= y)) chosenIndex = index;
        ++index;
    });
    if (chosenIndex < 0) return std::nullopt;
    index = 0;
    ForEachPageLine(view, [&](const ViewLine&, int, const Segment* parts, int count) {
        if (index++ != chosenIndex) return;
        // The segment under x, else the nearest one.
        const Segment* best = nullptr;
        int bestDistance = 0;
        for (int k = 0; k < count; ++k) {
            const Segment& s = parts[k];
            if (s.count <= 0) continue;
            // Zero inside the segment, else the gap to its nearer edge: with x 100 and width 50, a
            // point at 160 is 11 away.
            const int d = x < s.x ? s.x - x : x >= s.x + s.width ? x - (s.x + s.width) + 1 : 0;
            if (best == nullptr || d < bestDistance) {
                best = &s;
                bestDistance = d;
            }
        }
        if (best == nullptr) return;
        platform::HeapArray<char16_t> owned;
        const char16_t* str =
            content::ConvertLetterCode(best->bytes, nullptr, best->count, letters.options, &owned);
        if (str == nullptr) return;
        // The last glyph that starts at or left of x: prefix widths grow with the prefix.
        int lo = 0, hi = best->count - 1;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (best->x + view.surface->TextExtent(str, mid).cx <= x)
                lo = mid;
            else
                hi = mid - 1;
        }
        // A mirrored string was drawn backwards, so the drawn glyph's index is turned back into a
        // stored byte index.
        const int byte = mirrored ? best->count - 1 - lo : lo;
        const auto offset = static_cast<std::uint32_t>(best->bytes + byte - view.document.data());
        const auto record = TextRecordAt(view.document, offset);
        if (!record) return;
        RecordOrder order;
        // The stored offset within the record is then converted to a reading position through the
        // record's order.
        order.Make(view.document.data() + record->textOffset, record->textLength,
                   ReadsBackwards(letters.options));
        result = static_cast<std::uint16_t>(
            record->textOffset + order.ReadingOf(static_cast<int>(offset) - record->textOffset));
    });
    return result;
}

}  // namespace vaelo::view
