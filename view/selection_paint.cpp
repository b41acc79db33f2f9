/*
 * Finds, line by line, which glyphs of the page's drawn strings fall inside the view's selection.
 * The constructor works out the selected reading range once. Find is then called for each line in
 * page order. It keeps the current record and its RecordOrder between calls and remakes them only
 * when a line starts outside that record. RecordAt walks the records from where the last one it
 * found began, so the page costs one pass rather than one per line.
 */
#include "view/selection_paint.h"

#include "content/paragraphs.h"

namespace vaelo::view {

SelectionRuns::SelectionRuns(TextView& view) : view_(view), letters_(ViewLetters(view)) {
    if (!view.selection.active || !view.document) return;
    backwards_ = ReadsBackwards(letters_.options);
    range_ = SelectedRange(view.document, view.selection, backwards_);
    mirrored_ = DrawnMirrored(letters_);
}

std::optional<content::Paragraph> SelectionRuns::RecordAt(std::uint32_t offset) {
    for (const content::Paragraph& p :
         content::Paragraphs(view_.document.data(), view_.document.length, walkFrom_)) {
        if (offset < p.textOffset) return std::nullopt;
        if (offset <= static_cast<std::uint32_t>(p.textOffset) + p.textLength) {
            walkFrom_ = p.offset;
            return p.IsRule() ? std::nullopt : std::optional(p);
        }
    }
    return std::nullopt;
}

void SelectionRuns::Find(const ViewLine& line, const Segment* parts, int count,
                         std::vector<SelectedRun>& out) {
    if (!Active()) return;
    const std::uint8_t* doc = view_.document.data();
    const LineText span = LineSpanOnly(line);
    if (!record_ || span.begin < record_->textOffset ||
        span.begin > record_->textOffset + record_->textLength) {
        record_ = RecordAt(span.begin);
        // When the walk from walkFrom_ finds nothing, the record is looked up again from the
        // document's start.
        if (!record_) record_ = TextRecordAt(view_.document, span.begin);
        if (!record_) return;
        // Only a record that meets the range needs its order.
        if (range_.end <= record_->textOffset ||
            range_.begin >= record_->textOffset + record_->textLength) {
            // An empty order marks a record outside the range. Its size differs from the length of
            // any record with text, so this line and the record's later lines stop at the size
            // check below.
            order_.Make(doc, 0, false);
            return;
        }
        order_.Make(doc + record_->textOffset, record_->textLength, backwards_);
    }
    if (order_.size() != record_->textLength) return;
    platform::Surface& surface = *view_.surface;
    for (int k = 0; k < count; ++k) {
        const Segment& s = parts[k];
        if (s.count <= 0) continue;
        auto selected = [&](int glyph) {
            // A mirrored segment draws its bytes last to first, so glyph g comes from byte count −
            // 1 − g.
            const int byte = mirrored_ ? s.count - 1 - glyph : glyph;
            const int stored = static_cast<int>(s.bytes + byte - doc) - record_->textOffset;
            if (stored < 0 || stored >= order_.size()) return false;
            return range_.Holds(
                static_cast<std::uint16_t>(record_->textOffset + order_.ReadingOf(stored)));
        };
        platform::HeapArray<char16_t> owned;
        const char16_t* str =
            content::ConvertLetterCode(s.bytes, nullptr, s.count, letters_.options, &owned);
        if (str == nullptr) return;
        // Each pass takes one maximal run of selected glyphs. Its x is the width of the glyphs
        // before it, and its width is that of the run itself.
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
            const std::uint8_t* from = mirrored_ ? s.bytes + (s.count - e) : s.bytes + g;
            out.push_back({k, from, e - g, x, w});
            g = e;
        }
    }
}

}  // namespace vaelo::view
