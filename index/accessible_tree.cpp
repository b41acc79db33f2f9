/*
 * Turns the index view's laid-out rows into accessible tree items for assistive tools.
 * SectionItems walks the line table once and skips hidden rows. It gives each entry one item,
 * named by its stored title, and places it on the page from the view's top row and height.
 * PublishSectionItems builds that list only while a tool listens, then hands it to the platform
 * for the dialog.
 */
#include "index/accessible_tree.h"

#include <algorithm>

#include "content/ltr_runs.h"
#include "index/index_format.h"
#include "platform/optional.h"

namespace vaelo::index {
namespace {

bool IsEnd(const IndexLine& line) { return line.flags == 0; }
bool IsVisible(const IndexLine& line) { return (line.flags & kFlagVisible) != 0; }

// A stored title (right to left, in display order) in reading order.
std::u16string Title(const IndexView& view, const IndexLine& first) {
    const std::uint8_t* doc = view.document.data();
    const std::uint8_t* text = doc + first.textOffset;
    // The scan for the title's zero stops at the document's end, and an offset past the end gives
    // an empty title rather than a read beyond it.
    const std::uint32_t room =
        view.document.length > first.textOffset ? view.document.length - first.textOffset : 0;
    int n = 0;
    while (static_cast<std::uint32_t>(n) < room && text[n] != 0) ++n;
    content::LetterOptions options = view::ViewLetters(view).options;
    options.reverse = false;
    content::ConversionBuffer buffer;
    const char16_t* chars = content::ConvertLetterCode(text, &buffer, n, options);
    if (chars == nullptr) return {};
    std::u16string title(chars, static_cast<std::size_t>(n));
    if (n > 0) {
        content::ReverseMirrored(title.data(), n);
        content::RestoreLeftToRightRuns(text, title.data(), n);
    }
    // Control characters 0x00 to 0x1F and 0x7F become spaces in the item's name.
    for (char16_t& c : title)
        if (c < 0x20 || c == 0x7F) c = u' ';
    return title;
}

}  // namespace

platform::AccessibleItems SectionItems(const IndexView& view, int cursor) {
    platform::AccessibleItems out;
    out.kind = platform::AccessibleItems::Kind::kTree;
    out.name = u"Sections";
    if (!view.document || !view.lines) return out;
    // Rows above the page get no place; the page's rows stack from the top while they fit.
    unsigned passed = 0;
    int y = view.top, remaining = view.height;
    bool onPage = false;
    platform::AccessibleItem* item = nullptr;
    std::uint16_t lastKey = 0;
    // A row whose flags are 0 ends the table even before lineCount is reached.
    for (int i = 0; i < view.lineCount && !IsEnd(view.lines[i]); ++i) {
        const IndexLine& line = view.lines[i];
        if (!IsVisible(line)) continue;
        // `passed` counts the visible rows above the page: with topRow 2, the first two visible
        // rows stay off it and the third starts it.
        if (!onPage && passed >= view.topRow) onPage = true;
        Rect row;
        if (onPage && remaining >= line.height) {
            const int right = view.left + view.width - RowIndent(view, line);
            // The rectangle runs from the indented right edge leftwards by the title's width, with
            // the icon area added to its right.
            row = {right - line.width, y, right + kIconArea, y + line.height};
            y += line.height;
            remaining -= line.height;
        } else if (onPage) {
            remaining = -1;  // the page ended: no later row shows
        }
        if (!onPage) ++passed;
        // A new item starts at the first row and whenever the key changes; rows that follow with
        // the same key widen that item instead.
        if (!item || line.key != lastKey) {
            lastKey = line.key;
            platform::AccessibleItem entry;
            entry.name = Title(view, line);
            // The record's level byte stands just before its title (the book counts from 1).
            entry.level = line.textOffset >= 1 ? view.document.data()[line.textOffset - 1] : 0;
            entry.expandable = IsGroup(line.key);
            entry.expanded = (line.flags & kFlagExpanded) != 0;
            // Only an entry's first row makes an item, so the cursor matches when it names that
            // row.
            entry.current = i == cursor;
            entry.rect = row;
            out.items.push_back(std::move(entry));
            item = &out.items.back();
        } else if (!row.Empty()) {
            // A title of several rows: its place takes them all.
            if (item->rect.Empty()) item->rect = row;
            // The empty check above keeps an empty rectangle out of the union when an entry's
            // first row lay off the page.
            item->rect = {std::min(item->rect.left, row.left), std::min(item->rect.top, row.top),
                          std::max(item->rect.right, row.right),
                          std::max(item->rect.bottom, row.bottom)};
        }
    }
    return out;
}

void PublishSectionItems(platform::WindowId dialog, const IndexView* view, int cursor) {
    platform::Accessibility* accessibility = platform::ListeningAccessibility();
    // Returning here means SectionItems never runs while no tool listens or the view or dialog is
    // missing.
    if (!accessibility || !view || dialog == platform::kNoWindow) return;
    accessibility->PublishItems(dialog, SectionItems(*view, cursor));
}

}  // namespace vaelo::index
