#include "index/index_view.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "index/index_format.h"
#include "platform/platform.h"
#include "platform/types.h"
#include "platform/ui_resources.h"
#include "view/layout.h"
#include "view/paint.h"

namespace vaelo::index {

using view::ViewResult;

namespace {

constexpr std::uint8_t kSpace = 0x20;
constexpr int kIconSide = platform::SmallBitmap::kSide;

std::span<const std::uint8_t> ListBytes(const content::Document& list) {
    // The loader's zero after the text belongs to the data; nothing past it does.
    if (!list) return {};
    return {list.data(), std::size_t{list.length} + 1};
}

// Titles take the text view's sizes and weights, but only larger bold ones a colour of their
// own: small titles keep the text colour.
Color StyleColour(const view::ColourSet& colours, std::uint8_t key) {
    return (key & kStyleLarger) && (key & kStyleBold) ? colours.title : colours.text;
}

// The stored icons are drawn in greys on white; on another paper or in another ink they take
// the row's colours, each pixel as far from the paper towards the ink as it was from white
// towards black, so a box never shows as a white square on a dark or highlighted row.
platform::SmallBitmap Inked(const platform::SmallBitmap& icon, Color ink, Color paper) {
    platform::SmallBitmap out = icon;
    auto mix = [](int from, int to, int cover) { return from + (to - from) * cover / 255; };
    for (Color& c : out.pixels) {
        const int cover = 255 - (ColorRed(c) + ColorGreen(c) + ColorBlue(c)) / 3;
        c = static_cast<Color>(mix(ColorRed(paper), ColorRed(ink), cover)) |
            static_cast<Color>(mix(ColorGreen(paper), ColorGreen(ink), cover)) << 8 |
            static_cast<Color>(mix(ColorBlue(paper), ColorBlue(ink), cover)) << 16;
    }
    return out;
}

// Rows b goes on with row a's title: a title's rows take its bytes from the end backwards.
bool SameEntry(const IndexLine& a, const IndexLine& b) { return b.key == a.key && b.textOffset < a.textOffset; }

bool IsEnd(const IndexLine& line) { return line.flags == 0; }
bool IsVisible(const IndexLine& line) { return (line.flags & kFlagVisible) != 0; }

// The row index after walking past `topRow` visible rows (and the hidden rows among them).
std::uint16_t FirstShownRow(const IndexView& view) {
    std::uint16_t i = 0;
    for (unsigned passed = 0; passed < view.topRow && !IsEnd(view.lines[i]); ++i)
        if (IsVisible(view.lines[i])) ++passed;
    return i;
}

// Right edge of a row's text: the view's right edge less the row's indent. Signed, so a row
// that overflows its room to the left keeps exact geometry.
int TextRight(const IndexView& view, const IndexLine& line) {
    return view.left + view.width - RowIndent(view, line);
}

void Show(IndexView& view, IndexLine& line, bool collapseGroups) {
    if (IsVisible(line)) return;
    line.flags |= kFlagVisible;
    ++view.visibleRows;
    if (collapseGroups && IsGroup(line.key)) line.flags &= static_cast<std::uint8_t>(~kFlagExpanded);
}

// Shows the run of rows that carry row p's key, from p in one direction.
void ShowRun(IndexView& view, int p, int step) {
    const std::uint16_t key = view.lines[p].key;
    for (int q = p; q >= 0 && q < view.lineCount && !IsEnd(view.lines[q]) && view.lines[q].key == key;
         q += step)
        Show(view, view.lines[q], true);
}

ViewResult Layout(IndexView& view, const std::uint8_t* doc, std::span<const std::uint8_t> bytes) {
    const view::Letters letters = view::ViewLetters(view);
    view::StyleSelection fonts(view);
    fonts.Select(kStylePlain);
    int textHeight = view.surface->GetTextMetrics().height;
    std::uint8_t previousStyle = kStylePlain;
    std::uint16_t i = 0;
    platform::HeapBytes copy;  // the reversed title; only grows
    std::size_t copySize = 0;

    std::uint32_t pos = 0;
    IndexRecord r;
    while (ReadIndexRecord(bytes, pos, &r) == RecordRead::Record) {
        pos = r.next;
        int indent = r.level * kLevelIndent;
        const int n = static_cast<int>(r.titleLength);
        if (((r.flags ^ previousStyle) & kStyleMask) != 0) {
            fonts.Select(r.flags);
            textHeight = view.surface->GetTextMetrics().height;
        }
        previousStyle = r.flags;
        if (indent >= view.width) indent = 0;
        if (n == 0) continue;  // an empty title has no rows

        if (copySize < static_cast<std::size_t>(n) + 1) {
            copy = platform::HeapAllocArray<std::uint8_t>(static_cast<std::size_t>(n) + 1);
            copySize = copy ? static_cast<std::size_t>(n) + 1 : 0;
            if (!copy) {
                view.lines[i] = IndexLine{};
                view.lineCount = i;
                return ViewResult::OutOfMemory;
            }
        }
        std::reverse_copy(doc + r.titleOffset, doc + r.titleOffset + n, copy.get());
        copy[n] = 0;
        const std::uint8_t* work = copy.get();

        int s = 0;
        for (;;) {
            while (s < n && work[s] == kSpace) ++s;
            if (s >= n) break;
            if (i == view.lineCapacity && view::GrowLines(view, i) != ViewResult::Ok) {
                view.lineCount = i;
                return ViewResult::OutOfMemory;
            }
            const int room = view.width - indent;
            int w = room;
            int c = n - s;
            if (!view::MeasureFit(*view.surface, letters, work + s, &w, &c)) {
                view.lines[i] = IndexLine{};
                view.lineCount = i;
                return ViewResult::OutOfMemory;
            }
            if (work[s + c] != 0 && work[s + c] != kSpace) {
                // The fit ends inside a word: stop before its space, unless the word is the
                // row's first, which is then cut at the width.
                int k = c - 1;
                while (k >= 1 && work[s + k] != kSpace) --k;
                if (k >= 1) {
                    c = k;
                    w = room;
                    view::MeasureFit(*view.surface, letters, work + s, &w, &c);
                }
            }
            if (c == 0) {
                // Not one byte fits: the row takes one anyway and overflows to the left, so
                // the layout always moves on.
                c = 1;
                w = INT_MAX / 2;
                view::MeasureFit(*view.surface, letters, work + s, &w, &c);
                c = 1;
            }
            IndexLine& line = view.lines[i];
            line.textOffset = static_cast<std::uint16_t>(r.titleOffset + n - s - c);
            line.length = static_cast<std::uint16_t>(c);
            // Kept modulo 2^16 like every row field, so RowIndent gives back the indent exactly.
            line.x = static_cast<std::uint16_t>(view.left + view.width - indent - w);
            line.width = static_cast<std::uint16_t>(w);
            line.height = static_cast<std::uint16_t>(textHeight);
            line.key = r.key;
            line.flags = r.flags;
            if (IsVisible(line)) ++view.visibleRows;
            s += c;
            ++i;
        }
    }
    view.lines[i] = IndexLine{};
    view.lineCount = i;
    return ViewResult::Ok;
}

ViewResult LayoutList(IndexView* view, content::Document* list) {
    view->visibleRows = 0;
    view->maxTopRow = 0;
    const auto bytes = ListBytes(*list);
    IndexRecord first;
    if (ReadIndexRecord(bytes, 0, &first) != RecordRead::Record || first.titleLength == 0) {
        // Refused: the view shows nothing.
        if (view->lines) view->lines[0] = IndexLine{};
        view->lineCount = 0;
        return ViewResult::EmptyDocument;
    }
    if (view::EnsureLines(*view) != ViewResult::Ok) return ViewResult::OutOfMemory;
    const ViewResult code = Layout(*view, list->data(), bytes);
    // The list stays even when the table could not grow: the rows made point into it.
    ComputeMaxTopRow(view);
    return code;
}

}  // namespace

std::optional<platform::SmallBitmap> SmallBitmapOf(platform::ResourceBytes bytes) {
    const auto bitmap = platform::DecodeBitmap(bytes);
    if (!bitmap || bitmap->width < kIconSide || bitmap->height < kIconSide) return std::nullopt;
    platform::SmallBitmap small;
    for (int y = 0; y < kIconSide; ++y)
        for (int x = 0; x < kIconSide; ++x)
            small.pixels[y * kIconSide + x] =
                bitmap->pixels[static_cast<std::size_t>(y) * bitmap->width + x];
    return small;
}

IndexIcons LoadIndexIcons() {
    IndexIcons icons;
    auto* resources = platform::Current().resources;
    if (resources == nullptr) return icons;
    for (int k = 0; k < 3; ++k)
        if (auto bytes = resources->Find(platform::ResourceType::Bitmap, kIconIds[k]))
            icons.bitmaps[k] = SmallBitmapOf(*bytes);
    return icons;
}

void ShowOpenSubtree(IndexView& view, int last) {
    IndexLine* lines = view.lines.get();
    if (IsEnd(lines[last + 1])) return;
    const int ref = RowIndent(view, lines[last + 1]);
    if (ref <= RowIndent(view, lines[last])) return;
    struct Parent {
        int indent;
        bool open;
    };
    std::vector<Parent> parents{{RowIndent(view, lines[last]), true}};
    for (int p = last + 1; !IsEnd(lines[p]); ++p) {
        const int d = RowIndent(view, lines[p]);
        if (d < ref) break;
        while (parents.size() > 1 && parents.back().indent >= d) parents.pop_back();
        const bool show = parents.back().open;
        if (show != IsVisible(lines[p])) {
            lines[p].flags ^= kFlagVisible;
            show ? ++view.visibleRows : --view.visibleRows;
        }
        parents.push_back({d, show && IsGroup(lines[p].key) && (lines[p].flags & kFlagExpanded) != 0});
    }
}

std::uint16_t RowIndent(const IndexView& view, const IndexLine& line) {
    return static_cast<std::uint16_t>(view.left + view.width - line.x - line.width);
}

IndexViewPtr CreateIndexView(platform::Surface* surface, const Rect* rect, const FontSpec& spec,
                             int capacity, IndexIcons icons, view::LetterSource letters) {
    if (surface == nullptr) return nullptr;
    IndexViewPtr view = view::HeapNew<IndexView>();
    if (!view) return nullptr;
    view::InitViewCore(*view, *surface, rect, spec, StyleColour, std::move(letters), nullptr);
    view->icons = std::move(icons);
    view::MakeLines(*view, capacity);
    return view;
}

ViewResult LayoutIndex(IndexView* view, content::Document list, bool releaseOld) {
    if (view == nullptr) return ViewResult::Missing;
    if (!list) {
        view->visibleRows = 0;
        view->maxTopRow = 0;
        if (releaseOld) {
            // The rows point into the list: they go with it.
            view->document = {};
            if (view->lines) view->lines[0] = IndexLine{};
            view->lineCount = 0;
        }
        return ViewResult::NothingToDo;
    }
    const ViewResult code = LayoutList(view, &list);
    if (code == ViewResult::EmptyDocument) return code;
    // Whether or not the old list is released by request, the view holds one list: the one its
    // rows point into.
    view->document = std::move(list);
    return code;
}

ViewResult ResizeIndexView(IndexView* view, int width, int height) {
    if (view == nullptr) return ViewResult::Missing;
    view->width = width;
    view->height = height;
    if (!view->document) {
        view->visibleRows = 0;
        view->maxTopRow = 0;
        return ViewResult::NothingToDo;
    }
    return LayoutList(view, &view->document);
}

ViewResult SetIndexFont(IndexView* view, const FontSpec* spec) {
    if (view == nullptr) return ViewResult::Missing;
    view::ApplyFontSpec(*view, spec);
    if (spec == nullptr) return ViewResult::Ok;
    const ViewResult code =
        view->document ? LayoutList(view, &view->document) : ViewResult::NothingToDo;
    if (code != ViewResult::Ok) return ViewResult::LayoutFailed;
    return PaintIndex(view, true);
}

void DestroyIndexView(IndexViewPtr& view) { view.reset(); }

int ComputeMaxTopRow(IndexView* view) {
    if (view == nullptr || !view->lines || view->visibleRows == 0 || view->lineCount == 0)
        return -1;
    int remaining = static_cast<std::int16_t>(view->height);
    unsigned fit = 0;
    for (int i = view->lineCount - 1; i >= 0; --i) {
        const IndexLine& line = view->lines[i];
        if (line.height > remaining) break;
        if (IsVisible(line)) {
            remaining -= line.height;
            ++fit;
        }
    }
    view->maxTopRow = static_cast<std::uint16_t>(view->visibleRows - fit);
    return view->maxTopRow;
}

ViewResult PaintIndex(IndexView* view, bool erase) {
    if (view == nullptr || !view->document || !view->lines) return ViewResult::Missing;
    view->paintedRows = 0;
    if (view->topRow > view->visibleRows) view->topRow = view->maxTopRow;
    platform::Surface& surface = *view->surface;
    const view::ColourSet& colours = *view->colours;
    const Color keptColour = surface.GetTextColor();
    const Color keptPaper = surface.SetBackgroundColor(colours.paper);
    if (erase) view::FillViewRect(surface, view->left, view->top, view->width, view->height, colours.paper);
    // The rows of the current entry: from its first row while the title goes on.
    int currentEnd = view->current;
    if (view->current >= 0 && view->current < view->lineCount) {
        currentEnd = view->current + 1;
        while (!IsEnd(view->lines[currentEnd]) && SameEntry(view->lines[currentEnd - 1], view->lines[currentEnd]))
            ++currentEnd;
    }
    {
        view::StyleSelection fonts(*view);
        const view::Letters letters = view::ViewLetters(*view);
        const std::uint8_t* doc = view->document.data();
        int y = view->top;
        int remaining = view->height;
        std::uint16_t lastKey = 0;
        int drawnStyle = -1;
        for (std::uint16_t i = FirstShownRow(*view); !IsEnd(view->lines[i]); ++i) {
            const IndexLine& line = view->lines[i];
            if (remaining < line.height) break;
            if (!IsVisible(line)) continue;
            const int style = line.flags & kStyleMask;
            const bool current = i >= view->current && i < currentEnd;
            if (style != drawnStyle || current) {
                fonts.Select(static_cast<unsigned>(style) | view::StyleSetsColour);
                drawnStyle = current ? -1 : style;  // the row after it takes its own colour again
            }
            const int right = TextRight(*view, line);
            Color paper = colours.paper;
            if (current) {
                paper = colours.currentPaper;
                view::FillViewRect(surface, right - line.width - 2, y, line.width + kIconArea + 4, line.height, paper);
                surface.SetTextColor(colours.currentText);
            }
            surface.SetBackgroundColor(paper);
            if (line.key != lastKey) {
                lastKey = line.key;
                const int which = IsGroup(line.key) ? ((line.flags & kFlagExpanded) ? 1 : 0) : 2;
                if (const auto& icon = view->icons.bitmaps[which]) {
                    const int lift = (line.height - kIconSide) / 2;
                    const Point at{right + kIconGap, lift > 0 ? y + lift : y};
                    const Color ink = current ? colours.currentText : colours.text;
                    if (ink == kBlack && paper == kWhite) surface.CopyBitmap(at, *icon);
                    else surface.CopyBitmap(at, Inked(*icon, ink, paper));
                }
            }
            view::DrawTextBox(surface, letters, doc + line.textOffset, line.length,
                              right - line.width, y, line.width, line.height);
            y += line.height;
            remaining -= line.height;
            ++view->paintedRows;
        }
    }
    surface.SetTextColor(keptColour);
    surface.SetBackgroundColor(keptPaper);
    return ViewResult::Ok;
}

ViewResult ScrollIndex(IndexView* view, int delta, bool repaint, bool clamp) {
    if (view == nullptr) return ViewResult::Missing;
    int row = view->topRow + delta;
    if (row < 0) {
        row = 0;
    } else if ((clamp || row > view->visibleRows) && row > view->maxTopRow) {
        row = view->maxTopRow;
    }
    if (row == view->topRow) return ViewResult::Unchanged;
    view->topRow = static_cast<std::uint16_t>(row);
    return repaint ? PaintIndex(view, true) : ViewResult::Moved;
}

std::int32_t HitTestIndex(IndexView* view, int x, int y) {
    if (view == nullptr || !view->document || !view->lines) return 0;
    if (x < view->left || x > view->left + view->width || y < view->top ||
        y > view->top + view->height)
        return 0;
    int bottom = view->top;
    int remaining = view->height;
    std::uint16_t i = FirstShownRow(*view);
    for (;; ++i) {
        const IndexLine& line = view->lines[i];
        if (IsEnd(line)) return kNoRow;
        if (remaining < line.height) return kNoRow;
        if (!IsVisible(line)) continue;
        remaining -= line.height;
        bottom += line.height;
        if (y <= bottom) break;
    }
    const IndexLine& line = view->lines[i];
    const int right = TextRight(*view, line);
    if (x >= right - line.width && x <= right + kIconArea) {
        if (IsLink(line.key)) return KeyNumber(line.key);
        return ToggleEntry(view, i);
    }
    if (IsGroup(line.key)) return ToggleEntry(view, i);
    return 0;
}

std::int32_t ToggleEntry(IndexView* view, std::uint16_t row) {
    if (view == nullptr || !view->lines || row >= view->lineCount) return 0;
    IndexLine* lines = view->lines.get();
    const std::uint16_t key = lines[row].key;
    const std::uint16_t own = RowIndent(*view, lines[row]);
    // The rows of the tapped entry toggle as one: its expanded bit changes on every row of the
    // title, so the box drawn beside whichever row comes first on the page is right, and the
    // rows stay as visible as they were.
    int first = row, last = row;
    while (first > 0 && lines[first - 1].key == key && RowIndent(*view, lines[first - 1]) == own)
        --first;
    while (!IsEnd(lines[last + 1]) && lines[last + 1].key == key &&
           RowIndent(*view, lines[last + 1]) == own)
        ++last;
    const bool collapsing = (lines[row].flags & kFlagExpanded) != 0;
    if (collapsing) {
        for (int k = first; k <= last; ++k) lines[k].flags &= static_cast<std::uint8_t>(~kFlagExpanded);
    } else {
        for (int k = first; k <= last; ++k) lines[k].flags |= kFlagExpanded;
    }

    const std::uint16_t before = view->visibleRows;
    const IndexLine& after = lines[last + 1];
    // Its subtree is what follows at a deeper indent. An entry followed at once by one of its
    // own level or above has none, and its toggle touches nothing else.
    if (!IsEnd(after) && RowIndent(*view, after) > own) {
        const std::uint16_t ref = RowIndent(*view, after);
        if (collapsing) {
            for (int p = last + 1; !IsEnd(lines[p]) && RowIndent(*view, lines[p]) >= ref; ++p) {
                if (IsVisible(lines[p])) {
                    lines[p].flags &= static_cast<std::uint8_t>(~kFlagVisible);
                    --view->visibleRows;
                }
            }
        } else {
            // Expanding shows the tree as it was left: the entries under it, and under each of
            // them that is an expanded group its own entries, and so on. Showing one level
            // only would leave a group under it with a minus box over hidden entries.
            ShowOpenSubtree(*view, last);
        }
    }
    if (view->visibleRows != before) ComputeMaxTopRow(view);
    PaintIndex(view, true);
    return -static_cast<std::int32_t>(KeyNumber(key));
}

ExpansionList SaveExpansion(IndexView* view) {
    if (view == nullptr || !view->document || !view->lines || IsEnd(view->lines[0])) return nullptr;
    std::size_t count = 0;
    std::uint16_t previous = 0;
    for (std::uint16_t i = 0; !IsEnd(view->lines[i]); ++i) {
        const IndexLine& line = view->lines[i];
        if (IsVisible(line) && line.key != previous) {
            ++count;
            previous = line.key;
        }
    }
    if (count == 0) return nullptr;
    ExpansionList saved = platform::HeapAllocArray<std::uint16_t>(2 * count + 1);
    if (!saved) return nullptr;
    std::size_t k = 0;
    previous = 0;
    for (std::uint16_t i = 0; !IsEnd(view->lines[i]); ++i) {
        const IndexLine& line = view->lines[i];
        if (IsVisible(line) && line.key != previous) {
            saved[k++] = line.key;
            saved[k++] = line.flags & kFlagExpanded;
            previous = line.key;
        }
    }
    saved[k] = 0;
    return saved;
}

ViewResult RestoreExpansion(IndexView* view, const std::uint16_t* saved) {
    if (view == nullptr || !view->document || !view->lines || saved == nullptr)
        return ViewResult::Missing;
    IndexLine* lines = view->lines.get();
    std::uint16_t cursor = 0;
    for (const std::uint16_t* pair = saved; pair[0] != 0; pair += 2) {
        std::uint16_t j = cursor;
        while (!IsEnd(lines[j]) && lines[j].key != pair[0]) ++j;
        if (IsEnd(lines[j])) {
            cursor = j;  // every later pair finds nothing either
            continue;
        }
        for (; !IsEnd(lines[j]) && lines[j].key == pair[0]; ++j) {
            if (!IsVisible(lines[j])) ++view->visibleRows;
            lines[j].flags |= static_cast<std::uint8_t>(kFlagVisible | (pair[1] & kFlagExpanded));
        }
        cursor = static_cast<std::uint16_t>(j - 1);
    }
    ComputeMaxTopRow(view);
    return ViewResult::Ok;
}

void RevealArticle(IndexView* view, std::uint16_t article) {
    if (view == nullptr || !view->document || !view->lines || article == 0) return;
    IndexLine* lines = view->lines.get();
    int e = 0;
    while (!IsEnd(lines[e]) && !(KeyNumber(lines[e].key) == article && !IsGroup(lines[e].key))) ++e;
    if (IsEnd(lines[e]) || IsVisible(lines[e])) return;
    ShowRun(*view, e, +1);
    int next = e;
    while (!IsEnd(lines[next]) && lines[next].key == lines[e].key) ++next;
    if (!IsEnd(lines[next])) ShowRun(*view, next, +1);
    std::uint16_t ref = RowIndent(*view, lines[e]);
    for (int p = e - 1; p >= 0; --p) {
        const std::uint16_t d = RowIndent(*view, lines[p]);
        if (d < ref) {
            ref = d;
            ShowRun(*view, p, -1);
        }
    }
    ComputeMaxTopRow(view);
}

}  // namespace vaelo::index
