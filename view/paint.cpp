#include "view/paint.h"

#include <algorithm>
#include <vector>

#include "platform/types.h"
#include "view/layout.h"
#include "view/line_walk.h"
#include "view/selection_paint.h"

namespace vaelo::view {
namespace {

// Where the page starts: the top line, the y of its top edge and the height left below it.
struct Page {
    std::uint16_t index = 0;
    std::uint16_t y = 0;
    int remaining = 0;
};

Page FirstVisible(TextView& view) {
    if (view.topRow > view.rowCount) view.topRow = view.maxTopRow;
    const TopLine top = FindTopLine(view, view.topRow);
    return {top.index, static_cast<std::uint16_t>(view.top + top.blankAbove),
            view.height - top.blankAbove};
}

// Moves the page down past a line and, with ParaBlankAfter, its blank row too (also when that
// row no longer fits).
int Advance(Page& page, const ViewLine& line) {
    const int rows = HasBlankAfter(line) ? 2 : 1;
    page.y = static_cast<std::uint16_t>(page.y + rows * line.height);
    page.remaining -= rows * line.height;
    return rows;
}

unsigned StyleOf(const ViewLine& line) {
    return content::IsRule(line.flags) ? content::ParaSizeNormal : line.flags;
}

int ConvertedLength(const char16_t* s, int n) {
    int k = 0;
    while (k < n && s[k] != 0) ++k;
    return k;
}

// A segment drawn as DrawTextBox draws it, except inside the boxes its selected runs fill: the
// highlight covers those, so the glyphs under it are drawn once, in the highlight's colours.
void DrawAroundRuns(platform::Surface& surface, const Letters& letters, const Segment& part, int y,
                    int height, const SelectedRun* runs, int count) {
    const char16_t* s =
        content::ConvertLetterCode(part.bytes, letters.buffer, part.count, letters.options);
    if (s == nullptr)
        return DrawTextBox(surface, letters, part.bytes, part.count, part.x, y, part.width, height);
    const int n = ConvertedLength(s, part.count);
    const Size size = surface.TextExtent(s, n);
    // A font lower than its row leaves the top and bottom of a run's box unfilled, where the
    // line's own glyphs still show: then the whole line goes down first, as a box draws it.
    if (n <= 0 || size.cy < height)
        return DrawTextBox(surface, letters, part.bytes, part.count, part.x, y, part.width, height);
    // Where DrawTextCentered puts the string in the segment's box.
    const Point at{part.x + (part.width - size.cx) / 2, y + (height - size.cy) / 2};
    const int right = part.x + part.width;
    int left = part.x;
    for (int k = 0; k <= count && left < right; ++k) {
        const int end = k < count ? std::min(runs[k].x, right) : right;
        if (end > left) surface.DrawTextClipped(at, Rect{left, y, end, y + height}, s, n);
        if (k < count) left = std::max(left, runs[k].x + runs[k].width);
    }
}

// One text line's segments, then its selected runs on the highlight.
void DrawLine(TextView& view, const Letters& letters, const ViewLine& line, int y,
              const Segment* parts, int count, const std::vector<SelectedRun>& runs) {
    platform::Surface& surface = *view.surface;
    std::size_t first = 0;
    for (int k = 0; k < count; ++k) {
        std::size_t end = first;
        while (end < runs.size() && runs[end].segment == k) ++end;
        if (end == first) {
            DrawTextBox(surface, letters, parts[k].bytes, parts[k].count, parts[k].x, y,
                        parts[k].width, line.height);
        } else {
            DrawAroundRuns(surface, letters, parts[k], y, line.height, runs.data() + first,
                           static_cast<int>(end - first));
        }
        first = end;
    }
    for (const SelectedRun& run : runs)
        DrawTextBoxColored(surface, letters, run.from, run.count, run.x, y, run.width, line.height,
                           view.selectionColours.text, view.selectionColours.background);
}

}  // namespace

HangPlace PlaceHangWord(platform::Surface& surface, const Letters& letters, const ViewLine& line,
                        const LineText& text) {
    HangPlace place;
    place.start = text.hangWord;
    place.count = text.hangLength;
    place.width = line.hang;
    MeasureFit(surface, letters, text.hangWord, &place.width, &place.count);
    // The layout widens the column to the word, so only a word wider than the whole line is
    // cut here. A reversed record's word is read from its last stored byte: keep that end.
    if ((line.flags & content::ParaReversed) && place.count < text.hangLength) {
        for (int keep = place.count; keep >= 0; --keep) {
            place.start = text.hangWord + (text.hangLength - keep);
            place.count = keep;
            place.width = line.hang;
            MeasureFit(surface, letters, place.start, &place.width, &place.count);
            if (place.count == keep) break;
        }
    }
    place.x = (line.flags & content::ParaReversed) ? line.x + line.width + line.hang - place.width
                                                   : line.x - line.hang;
    return place;
}

void DrawTextBox(platform::Surface& surface, const Letters& letters, const std::uint8_t* text,
                 int n, int x, int y, int w, int h) {
    if (n <= 0) return;
    const char16_t* s = content::ConvertLetterCode(text, letters.buffer, n, letters.options);
    if (s == nullptr) return;
    surface.DrawTextCentered(Rect{x, y, x + w, y + h}, s, ConvertedLength(s, n));
}

void DrawTextBoxColored(platform::Surface& surface, const Letters& letters,
                        const std::uint8_t* text, int n, int x, int y, int w, int h,
                        Color textColor, Color backgroundColor) {
    const auto mode = surface.SetBackgroundMode(platform::BackgroundMode::Opaque);
    const Color oldText = surface.SetTextColor(textColor);
    const Color oldBackground = surface.SetBackgroundColor(backgroundColor);
    DrawTextBox(surface, letters, text, n, x, y, w, h);
    surface.SetBackgroundColor(oldBackground);
    surface.SetTextColor(oldText);
    surface.SetBackgroundMode(mode);
}

void FillViewRect(platform::Surface& surface, int left, int top, int width, int height,
                  platform::StockBrush brush) {
    surface.FillRect(Rect{left, top, left + width, top + height}, surface.GetStockBrush(brush));
}

void FillViewRect(platform::Surface& surface, int left, int top, int width, int height, Color paper) {
    // White stays the stock brush: nothing to make or delete on the light page.
    if (paper == kWhite) return FillViewRect(surface, left, top, width, height, platform::StockBrush::White);
    platform::SurfaceObject brush(surface, surface.CreateSolidBrush(paper));
    if (brush) surface.FillRect(Rect{left, top, left + width, top + height}, brush.Get());
}

void DrawRule(platform::Surface& surface, const Rect& rect, Color colour) {
    if (colour == kBlack) {
        // The surface's own pen is black: the light page's rule needs no objects of its own.
        platform::SelectScope brush(surface, surface.GetStockBrush(platform::StockBrush::Black));
        surface.DrawRectangle(rect);
        return;
    }
    platform::SurfaceObject pen(surface, surface.CreatePen(colour));
    platform::SurfaceObject fill(surface, surface.CreateSolidBrush(colour));
    if (!pen || !fill) return;
    platform::SelectScope keepPen(surface, pen.Get());
    platform::SelectScope keepBrush(surface, fill.Get());
    surface.DrawRectangle(rect);
}

ViewResult PaintView(TextView* view, bool clear) {
    if (view == nullptr || !view->document || !view->lines) return ViewResult::Missing;
    platform::Surface& surface = *view->surface;
    view->paintedRows = 0;
    Page page = FirstVisible(*view);
    const ViewLine* lines = view->lines.get();
    const std::uint8_t* doc = view->document.data();
    const Letters letters = ViewLetters(*view);

    SelectionRuns selection(*view);
    std::vector<SelectedRun> runs;
    unsigned style = StyleOf(lines[page.index]);
    const Color oldColor = surface.GetTextColor();
    // Text on an opaque background stands on the page's own paper.
    const Color oldPaper = surface.SetBackgroundColor(view->colours->paper);
    {
        StyleSelection fonts(*view);
        fonts.Select(style | StyleSetsColour);
        if (clear) FillViewRect(surface, view->left, view->top, view->width, view->height, view->colours->paper);
        // On a pane just cleared every pixel under the text is paper already: an opaque run
        // would fill it a second time, which at a high pixel ratio is a third of the paint.
        const platform::BackgroundMode mode =
            clear ? surface.SetBackgroundMode(platform::BackgroundMode::Transparent) : platform::BackgroundMode::Opaque;

        for (std::uint16_t j = page.index; !IsTableEnd(lines[j]); ++j) {
            const ViewLine& line = lines[j];
            // Only whole lines are drawn.
            if (page.remaining < line.height) break;
            if (content::IsRule(line.flags)) {
                DrawRule(surface, Rect{line.x, page.y + line.height / 2, line.x + line.width,
                                       page.y + line.height / 2 + 1},
                         view->colours->rule);
            } else {
                if (content::StyleKey(static_cast<std::uint8_t>(line.flags ^ style)) != 0)
                    fonts.Select(line.flags | StyleSetsColour);
                style = line.flags;
                const LineText text = ReadLine(doc, line);
                Segment parts[2];
                int count = 0;
                if (text.hangWord != nullptr) {
                    const HangPlace hang = PlaceHangWord(surface, letters, line, text);
                    parts[count++] = {hang.start, hang.count, hang.x, hang.width};
                }
                parts[count++] = {text.text, text.length, line.x, line.width};
                runs.clear();
                selection.Find(line, parts, count, runs);
                DrawLine(*view, letters, line, page.y, parts, count, runs);
            }
            view->paintedRows += Advance(page, line);
        }
        if (clear) surface.SetBackgroundMode(mode);
    }
    surface.SetTextColor(oldColor);
    surface.SetBackgroundColor(oldPaper);
    if (view->markStart != 0 || view->markEnd != 0) return PaintMatch(view);
    return ViewResult::Ok;
}

ViewResult PaintMatch(TextView* view) {
    if (view == nullptr || !view->document || !view->lines) return ViewResult::Missing;
    platform::Surface& surface = *view->surface;
    Page page = FirstVisible(*view);
    const ViewLine* lines = view->lines.get();
    const std::uint8_t* doc = view->document.data();
    const Letters letters = ViewLetters(*view);

    unsigned style = StyleOf(lines[page.index]);
    StyleSelection fonts(*view);
    fonts.Select(style);
    for (std::uint16_t j = page.index; !IsTableEnd(lines[j]); ++j) {
        const ViewLine& line = lines[j];
        if (page.remaining < line.height) break;
        Page next = page;
        Advance(next, line);
        if (content::IsRule(line.flags)) {
            page = next;
            continue;
        }
        // The line's whole span counts, its hang word included, so a match anywhere in what
        // the line shows is drawn on it.
        const LineText text = ReadLine(doc, line);
        if (view->markEnd < text.begin || view->markStart > text.end) {
            page = next;
            continue;
        }
        if (content::StyleKey(static_cast<std::uint8_t>(line.flags ^ style)) != 0)
            fonts.Select(line.flags);
        style = line.flags;
        if (text.hangWord != nullptr) {
            const HangPlace hang = PlaceHangWord(surface, letters, line, text);
            PaintMatchSegment(*view, doc, hang.start, hang.count, hang.x, page.y);
        }
        PaintMatchSegment(*view, doc, text.text, text.length, line.x, page.y);
        page = next;
    }
    return ViewResult::Ok;
}

void PaintMatchSegment(TextView& view, const std::uint8_t* document, const std::uint8_t* s, int n,
                       int x, int y) {
    // The match relative to the segment, cut to it.
    const int at = static_cast<int>(s - document);
    const int a = std::max(view.markStart - at, 0);
    const int b = std::min(view.markEnd - at, n);
    if (b <= a) return;

    platform::Surface& surface = *view.surface;
    const Letters letters = ViewLetters(view);
    const char16_t* str = content::ConvertLetterCode(s, letters.buffer, n, letters.options);
    if (str == nullptr) return;
    // The segment is drawn as one converted string; with Reverse in force that string runs
    // backwards, so the matched bytes stand mirrored within it: the highlight goes where those
    // very characters are drawn.
    const bool mirrored =
        letters.options.reverse && letters.options.fontAsciiBase != content::kBaseLatin;
    const int from = mirrored ? n - b : a;
    const int count = b - a;
    const int offset = from > 0 ? surface.TextExtent(str, from).cx : 0;
    const Size size = surface.TextExtent(str + from, count);
    DrawTextBoxColored(surface, letters, s + a, count, x + offset, y, size.cx, size.cy,
                       view.colours->matchText, view.colours->matchPaper);
}

}  // namespace vaelo::view
