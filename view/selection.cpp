/*
 * Turns a selection's two characters into the reading range it covers, and makes the select-all
 * selection. Each end is widened to its unit first; word bounds are found in reading order through
 * a RecordOrder of the character's record.
 */
#include "view/selection.h"

#include <algorithm>

#include "view/reading_order.h"

namespace vaelo::view {
namespace {

// The reading range of the unit around the character at reading position `at`.
ReadingRange UnitAround(const content::Document& document, std::uint16_t at, SelectUnit unit,
                        bool backwards) {
    ReadingRange one{at, static_cast<std::uint16_t>(at + 1)};
    if (unit == SelectUnit::Character) return one;
    // A rule, a header byte or a position past the end selects only itself.
    const auto record = TextRecordAt(document, at);
    if (!record) return one;
    const std::uint16_t t = record->textOffset;
    const int n = record->textLength;
    if (unit == SelectUnit::Paragraph) return {t, static_cast<std::uint16_t>(t + n)};
    const std::uint8_t* text = document.data() + t;
    RecordOrder order;
    order.Make(text, n, backwards);
    int k = at - t;
    // At the record's closing zero, which TextRecordAt counts as the record's own, k equals n and
    // the single character is kept.
    if (k >= n) return one;
    auto space = [&](int reading) { return text[order.StoredAt(reading)] == ' '; };
    // A space under the pointer is a word of its own: the run of spaces.
    const bool onSpace = space(k);
    // Example: reading text "ab cd" with k = 1 moves a down to 0 and b up to 2, giving [t, t + 2).
    int a = k, b = k + 1;
    while (a > 0 && space(a - 1) == onSpace) --a;
    while (b < n && space(b) == onSpace) ++b;
    return {static_cast<std::uint16_t>(t + a), static_cast<std::uint16_t>(t + b)};
}

}  // namespace

ReadingRange SelectedRange(const content::Document& document, const Selection& selection,
                           bool backwards) {
    if (!selection.active || !document) return {};
    const ReadingRange a = UnitAround(document, selection.anchor, selection.unit, backwards);
    const ReadingRange f = UnitAround(document, selection.focus, selection.unit, backwards);
    const std::uint16_t limit =
        static_cast<std::uint16_t>(std::min<std::uint32_t>(document.length, 0xFFFF));
    // The end is capped at the document's length, and at 0xFFFF at most.
    return {std::min(a.begin, f.begin), std::min(std::max(a.end, f.end), limit)};
}

Selection SelectAll(const content::Document& document) {
    Selection all;
    if (!document || document.length == 0) return all;
    all.active = true;
    all.anchor = 0;
    all.focus = static_cast<std::uint16_t>(std::min<std::uint32_t>(document.length - 1, 0xFFFE));
    return all;
}

}  // namespace vaelo::view
