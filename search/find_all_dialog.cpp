/*
 * Builds the text of Find All's list and runs the dialog. HitEntryText composes each entry from
 * the page title, the pane, and the hit with its context, all turned into reading order by
 * ReadingText. FindAllDialog places the count and entries in a static ListState, because
 * FindAllProc, a plain function pointer, has no other way to reach them. It clears the state once
 * RunDialog returns.
 */
#include "search/find_all_dialog.h"

#include <algorithm>

#include "content/paragraphs.h"
#include "platform/modal.h"
#include "platform/platform.h"
#include "view/reading_order.h"

namespace vaelo::search {
namespace {

constexpr content::LetterOptions kReadingLetters{content::kBaseUnicode, false};

// A record's text in reading order, Unicode letters; order tells where each stored byte went.
std::u16string ReadingText(const std::uint8_t* text, int n, view::RecordOrder& order) {
    // Make lays out the record first, so that StoredAt can give the stored byte shown at each
    // reading position.
    order.Make(text, n, true);
    std::u16string out(static_cast<std::size_t>(n), u' ');
    for (int k = 0; k < n; ++k) {
        const char16_t c = content::DisplayCode(text[order.StoredAt(k)], content::kBaseUnicode);
        // Brackets read the other way round once the text is turned, outside the runs that
        // keep their direction.
        const bool turned = order.StoredAt(k) == n - 1 - k;
        char16_t shown = c;
        if (turned) {
            switch (c) {
                case u'(':
                    shown = u')';
                    break;
                case u')':
                    shown = u'(';
                    break;
                case u'[':
                    shown = u']';
                    break;
                case u']':
                    shown = u'[';
                    break;
                case u'{':
                    shown = u'}';
                    break;
                case u'}':
                    shown = u'{';
                    break;
                default:
                    break;
            }
        }
        out[static_cast<std::size_t>(k)] = shown;
    }
    return out;
}

std::u16string Title(const content::Document& document, int article) {
    const content::TitleRecords titles =
        content::FindTitleRecords(document.data(), document.length);
    // The second title record stands in when the first is missing.
    const auto& first = titles.first ? titles.first : titles.second;
    if (first && first->textLength > 0) {
        view::RecordOrder order;
        return ReadingText(document.data() + first->textOffset, first->textLength, order);
    }
    // Without a usable title, a commentary (an even article) is named after the page before it, so
    // article 8 gives "Page 7".
    const std::string n = std::to_string(article % 2 == 1 ? article : article - 1);
    return u"Page " + std::u16string(n.begin(), n.end());
}

// These pointers are valid only while FindAllDialog is inside RunDialog. They are null at other
// times.
struct ListState {
    const std::u16string* count = nullptr;
    const std::vector<std::u16string>* entries = nullptr;
    int chosen = -1;
};
ListState& State() {
    static ListState state;
    return state;
}

std::intptr_t FindAllProc(platform::WindowId dialog, unsigned message, std::uintptr_t value,
                          std::intptr_t) {
    auto& d = *platform::Current().dialogs;
    switch (message) {
        case platform::msg::kInitDialog: {
            d.SetItemText(d.Item(dialog, kFindAllCount), *State().count);
            const platform::WindowId list = d.Item(dialog, kFindAllList);
            for (const std::u16string& entry : *State().entries) d.ListAdd(list, entry);
            // The first entry is preselected so that Enter chooses a hit at once. An empty list is
            // left with nothing selected.
            if (!State().entries->empty()) d.ListSelect(list, 0);
            d.FocusItem(list);
            return 0;
        }
        case platform::msg::kSize: {
            // The count on one line at the top, the list under it to the edges.
            const int width = static_cast<int>(value & 0xFFFF);
            const int height = static_cast<int>((value >> 16) & 0xFFFF);
            const platform::WindowId count = d.Item(dialog, kFindAllCount);
            const Rect line = d.ItemRect(count);
            // The count's left edge from the template is used as the margin, but never less than
            // 4. With width 300, height 200 and a count line at left 6, top 6, bottom 20, the
            // count spans 6 to 294 and the list runs from 26 down to 194. The list keeps at least
            // one unit of height.
            const int margin = std::max(line.left, 4);
            d.MoveItem(count, {margin, line.top, width - margin, line.bottom});
            d.MoveItem(d.Item(dialog, kFindAllList),
                       {margin, line.bottom + margin, width - margin,
                        std::max(height - margin, line.bottom + margin + 1)});
            return 1;
        }
        case platform::msg::kCommand: {
            const int id = static_cast<int>(value & 0xFFFF);
            if (id == 1) {
                // Command 1 ends the dialog with code 1 and takes whatever the list reports as
                // selected. Command 2 ends it with code 2 and no choice.
                State().chosen = d.ListSelection(d.Item(dialog, kFindAllList));
                d.End(dialog, 1);
            } else if (id == 2) {
                State().chosen = -1;
                d.End(dialog, 2);
            }
            return 1;
        }
    }
    return 0;
}

}  // namespace

std::u16string HitCountText(std::size_t count) {
    if (count == 0) return u"No hits";
    const std::string n = std::to_string(count);
    return std::u16string(n.begin(), n.end()) + (count == 1 ? u" hit" : u" hits");
}

std::u16string HitEntryText(const content::Document& document, const Hit& hit, int context) {
    std::u16string entry = Title(document, hit.article);
    entry += hit.article % 2 == 1 ? u" \u2014 page \u2014 " : u" \u2014 commentary \u2014 ";
    const auto record = view::TextRecordAt(document, hit.first);
    if (!record) return entry;
    view::RecordOrder order;
    const std::u16string text =
        ReadingText(document.data() + record->textOffset, record->textLength, order);
    // The hit's characters in reading order: from the first to the last of them.
    int a = static_cast<int>(text.size()), b = 0;
    // s is the byte's offset within the record. Bytes of the hit that fall outside the record are
    // skipped, and if none fall inside, a stays at or above b and the entry shows no text.
    for (int s = hit.first - record->textOffset; s <= hit.last - record->textOffset; ++s) {
        if (s < 0 || s >= order.size()) continue;
        a = std::min(a, order.ReadingOf(s));
        b = std::max(b, order.ReadingOf(s) + 1);
    }
    if (a >= b) return entry;
    // Context is clamped to the text. With 50 characters, a = 30, b = 35 and a context of 20, the
    // entry is an ellipsis, then characters 10 to 29, then «30 to 34», then 35 to 49, with no
    // closing ellipsis.
    const int from = std::max(0, a - context);
    const int to = std::min(static_cast<int>(text.size()), b + context);
    if (from > 0) entry += u"\u2026";
    entry += text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(a - from));
    entry += u"\u00AB" + text.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)) +
             u"\u00BB";
    entry += text.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(to - b));
    if (to < static_cast<int>(text.size())) entry += u"\u2026";
    return entry;
}

int FindAllDialog(platform::WindowId owner, const std::u16string& count,
                  const std::vector<std::u16string>& entries) {
    ListState& s = State();
    s.count = &count;
    s.entries = &entries;
    s.chosen = -1;
    // The chosen index counts only when the dialog ended with code 1. Any other ending yields -1.
    const int code = platform::RunDialog(kFindAllTemplate, owner, FindAllProc, 0);
    s.count = nullptr;
    s.entries = nullptr;
    return code == 1 ? s.chosen : -1;
}

}  // namespace vaelo::search
