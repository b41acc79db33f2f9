#include "clipboard/pane_text.h"

#include <algorithm>

#include "content/ltr_runs.h"
#include "content/paragraphs.h"
#include "view/layout.h"

namespace vaelo::clipboard {
namespace {

constexpr std::uint8_t kSpace = 0x20;

// A stored control byte would reach a reader as an invisible character; a space keeps the
// offsets of everything after it.
char16_t Readable(char16_t c) { return c < 0x20 || c == 0x7F ? u' ' : c; }

// The n stored bytes at s in reading order: as they stand for a left-to-right record, turned
// round (brackets mirrored, numbers and Latin runs kept as they read) for a right-to-left one.
void AppendReading(std::u16string& out, const std::uint8_t* s, int n, bool reversed,
                   const content::LetterOptions& options, content::ConversionBuffer& buffer) {
    if (n <= 0) return;
    content::LetterOptions stored = options;
    stored.reverse = false;
    const char16_t* chars = content::ConvertLetterCode(s, &buffer, n, stored);
    if (chars == nullptr) return;
    const std::size_t from = out.size();
    out.append(chars, static_cast<std::size_t>(n));
    char16_t* added = out.data() + from;
    if (reversed) {
        content::ReverseMirrored(added, n);
        content::RestoreLeftToRightRuns(s, added, n);
    }
    for (int i = 0; i < n; ++i) added[i] = Readable(added[i]);
}

// The stored index, within the n bytes a line draws, of the character read at `index`.
int StoredIndex(const std::uint8_t* s, int n, bool reversed, int index,
                content::LeftToRightRunFinder& finder) {
    if (!reversed) return index;
    for (const content::LeftToRightRun& run : finder.Find(s, n))
        if (index >= run.first && index < run.last) return n - run.first - run.last + index;
    return n - 1 - index;
}

// The hang word of a line that has one: [*first, *end) of the document.
bool HangWord(const std::uint8_t* doc, const view::ViewLine& line, int textEnd, bool reversed,
              int* first, int* end) {
    if (line.hang == 0) return false;
    if (reversed) {
        // After the line's own bytes: past the end of the word there, then over the spaces.
        int p = line.textOffset + line.length;
        while (p < textEnd && doc[p] != kSpace) ++p;
        while (p < textEnd && doc[p] == kSpace) ++p;
        *first = p;
        *end = textEnd;
    } else {
        int p = line.textOffset;
        while (p < textEnd && doc[p] != kSpace) ++p;
        *first = line.textOffset;
        *end = p;
    }
    return *end > *first;
}

}  // namespace

PaneText ReadPaneText(const view::TextView& view, const content::LetterOptions& settings) {
    PaneText pane;
    const std::uint8_t* doc = view.document.data();
    if (doc == nullptr || !view.lines) return pane;
    content::ConversionBuffer buffer;
    auto record = content::Paragraphs(doc, view.document.length).begin();
    int recordStart = -1;  // offset of the record whose lines are being joined
    for (int i = 0; i < view.lineCount && !view::IsTableEnd(view.lines[i]); ++i) {
        const view::ViewLine& line = view.lines[i];
        // The record this line belongs to: its text holds the line's first byte.
        while (record && line.textOffset > record->textOffset + record->textLength) ++record;
        if (!record) break;
        const content::Paragraph& para = *record;
        if (recordStart == para.offset) {
            pane.text += u' ';
        } else {
            if (recordStart >= 0) pane.text += u'\n';
            recordStart = para.offset;
        }
        PaneLine out;
        out.start = static_cast<int>(pane.text.size());
        out.tableOffset = line.textOffset;
        out.drawnStored = line.textOffset;
        if (!para.IsRule()) {
            const bool reversed = (para.flags & content::ParaReversed) != 0;
            const int textEnd = para.textOffset + para.textLength;
            out.reversed = reversed;
            int hangFirst = 0, hangEnd = 0;
            if (HangWord(doc, line, textEnd, reversed, &hangFirst, &hangEnd)) {
                AppendReading(pane.text, doc + hangFirst, hangEnd - hangFirst, reversed, settings,
                              buffer);
                out.hangStored = hangFirst;
                out.hangCount = hangEnd - hangFirst;
                if (!reversed) {
                    // The line's own text starts after the word and its spaces.
                    int p = hangEnd;
                    while (p < textEnd && doc[p] == kSpace) ++p;
                    out.drawnStored = p;
                }
                if (line.length > 0) pane.text += u' ';
            }
            const int count =
                std::clamp<int>(line.length, 0, std::max(0, textEnd - out.drawnStored));
            AppendReading(pane.text, doc + out.drawnStored, count, reversed, settings, buffer);
            out.count = count;
        }
        pane.lines.push_back(out);
    }
    if (recordStart >= 0) pane.text += u'\n';
    pane.readingPosition = ReadingPosition(view, pane);
    return pane;
}

int ReadingPosition(const view::TextView& view, const PaneText& pane) {
    int row = 0;
    for (std::size_t i = 0; i < pane.lines.size() && i < view.lineCount; ++i) {
        if (row >= view.topRow) return pane.lines[i].start;
        row += view::HasBlankAfter(view.lines[i]) ? 2 : 1;
    }
    return static_cast<int>(pane.text.size());
}

Rect PaneCharacterBox(view::TextView& view, const PaneText& pane, int offset) {
    if (!view.surface || !view.lines || offset < 0) return {};
    // The line that holds the offset.
    auto after = std::upper_bound(pane.lines.begin(), pane.lines.end(), offset,
                                  [](int o, const PaneLine& l) { return o < l.start; });
    if (after == pane.lines.begin()) return {};
    const std::size_t index = static_cast<std::size_t>(after - pane.lines.begin()) - 1;
    const PaneLine& at = pane.lines[index];
    if (index >= view.lineCount || view.lines[index].textOffset != at.tableOffset) return {};
    const view::ViewLine& line = view.lines[index];

    // The line's top: rows of the lines before it, counted from the pane's top row.
    int row = 0, y = 0, topY = -1;
    for (std::size_t i = 0; i <= index; ++i) {
        const view::ViewLine& l = view.lines[i];
        if (topY < 0 && row >= view.topRow) topY = y;
        if (i == index) break;
        y += l.height;
        ++row;
        if (view::HasBlankAfter(l)) {
            if (topY < 0 && row >= view.topRow) topY = y;
            y += l.height;
            ++row;
        }
    }
    if (topY < 0) return {};  // above the page
    const int top = view.top + y - topY;
    if (top + line.height > view.top + view.height) return {};  // below it

    const int inLine = offset - at.start;
    const bool inHang = at.hangCount > 0 && inLine < at.hangCount;
    const int ownStart = at.hangCount > 0 ? at.hangCount + (at.count > 0 ? 1 : 0) : 0;
    if (!inHang && (inLine < ownStart || inLine - ownStart >= at.count)) return {};

    const std::uint8_t* doc = view.document.data();
    const std::uint8_t* s = doc + (inHang ? at.hangStored : at.drawnStored);
    const int n = inHang ? at.hangCount : at.count;
    content::LeftToRightRunFinder finder;
    const int k = StoredIndex(s, n, at.reversed, inHang ? inLine : inLine - ownStart, finder);

    view::StyleSelection style(view);
    style.Select(line.flags);
    const view::Letters letters = view::ViewLetters(view);
    auto widthOf = [&](int count) {
        int width = 0x7FFF, fit = count;
        view::MeasureFit(*view.surface, letters, s, &width, &fit);
        return width;
    };
    int x = line.x;
    if (inHang) x = at.reversed ? line.x + line.width + line.hang - widthOf(n) : line.x - line.hang;
    const int left = x + widthOf(k);
    const int right = x + widthOf(k + 1);
    return {left, top, std::max(right, left + 1), top + line.height};
}

}  // namespace vaelo::clipboard
