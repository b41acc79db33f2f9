#include "view/selection_paint.h"

#include "content/paragraphs.h"
#include "view/hit_test.h"
#include "view/paint.h"
#include "view/reading_order.h"

namespace vaelo::view {

void PaintSelection(TextView& view) {
    if (!view.selection.active || !view.document) return;
    const Letters letters = ViewLetters(view);
    const bool backwards = ReadsBackwards(letters.options);
    const ReadingRange range = SelectedRange(view.document, view.selection, backwards);
    if (range.empty()) return;
    const bool mirrored = DrawnMirrored(letters);
    const std::uint8_t* doc = view.document.data();
    platform::Surface& surface = *view.surface;

    std::optional<content::Paragraph> record;
    RecordOrder order;
    // The page's lines come record after record, so the walk for each line's record goes on
    // from the one before instead of from the document's start.
    std::uint32_t walkFrom = 0;
    auto recordAt = [&](std::uint32_t offset) -> std::optional<content::Paragraph> {
        for (const content::Paragraph& p :
             content::Paragraphs(doc, view.document.length, walkFrom)) {
            if (offset < p.textOffset) return std::nullopt;
            if (offset <= static_cast<std::uint32_t>(p.textOffset) + p.textLength) {
                walkFrom = p.offset;
                return p.IsRule() ? std::nullopt : std::optional(p);
            }
        }
        return std::nullopt;
    };
    ForEachPageLine(view, [&](const ViewLine& line, int y, const Segment* parts, int count) {
        const LineText span = LineSpanOnly(line);
        if (!record || span.begin < record->textOffset ||
            span.begin > record->textOffset + record->textLength) {
            record = recordAt(span.begin);
            if (!record) record = TextRecordAt(view.document, span.begin);
            if (!record) return;
            // Only a record that meets the range needs its order.
            if (range.end <= record->textOffset ||
                range.begin >= record->textOffset + record->textLength) {
                order.Make(doc, 0, false);
                return;
            }
            order.Make(doc + record->textOffset, record->textLength, backwards);
        }
        if (order.size() != record->textLength) return;
        for (int k = 0; k < count; ++k) {
            const Segment& s = parts[k];
            if (s.count <= 0) continue;
            auto selected = [&](int glyph) {
                const int byte = mirrored ? s.count - 1 - glyph : glyph;
                const int stored = static_cast<int>(s.bytes + byte - doc) - record->textOffset;
                if (stored < 0 || stored >= order.size()) return false;
                return range.Holds(
                    static_cast<std::uint16_t>(record->textOffset + order.ReadingOf(stored)));
            };
            platform::HeapArray<char16_t> owned;
            const char16_t* str =
                content::ConvertLetterCode(s.bytes, nullptr, s.count, letters.options, &owned);
            if (str == nullptr) return;
            for (int g = 0; g < s.count;) {
                if (!selected(g)) {
                    ++g;
                    continue;
                }
                int e = g + 1;
                while (e < s.count && selected(e)) ++e;
                const int x = s.x + (g > 0 ? surface.TextExtent(str, g).cx : 0);
                const int w = surface.TextExtent(str + g, e - g).cx;
                // The glyphs [g, e) of a mirrored string are the stored bytes that end the segment.
                const std::uint8_t* from = mirrored ? s.bytes + (s.count - e) : s.bytes + g;
                DrawTextBoxColored(surface, letters, from, e - g, x, y, w, line.height,
                                   view.selectionColours.text, view.selectionColours.background);
                g = e;
            }
        }
    });
}

}  // namespace vaelo::view
