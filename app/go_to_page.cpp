/*
 * Builds the Go to Page list from the table of contents, narrows it as the user types, and opens
 * the chosen page as a jump. GoToPageCommand loads the index article, fills a GoToPage run with
 * PageEntries and points g_running at it for the modal dialog; Handler, Refill and Choose reach
 * the run only through that pointer. Page n is article 2n - 1. MatchPages takes a valid page
 * number first and otherwise matches title prefixes.
 */
#include "app/go_to_page.h"

#include <algorithm>

#include "app/article_loading.h"
#include "app/main_window.h"
#include "app/reader_state.h"
#include "app/wayfinding.h"
#include "content/article_store.h"
#include "index/index_format.h"
#include "platform/dialogs.h"
#include "platform/platform.h"

namespace vaelo {
namespace {

// Pages are the odd articles, so there are half of kLastArticle of them, rounded down.
constexpr int kPages = content::kLastArticle / 2;
constexpr const char16_t* kNothingFound = u"No page has that number or a title that starts so";

// Only the space character is trimmed; tabs and other blanks stay.
std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    return text;
}

// The digits are ASCII, so each one widens to char16_t unchanged.
std::u16string Number(int n) {
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

// What one run of the dialog works with.
struct GoToPage {
    std::vector<PageEntry> entries;
    std::vector<int> shown;  // indexes of the entries the list shows, in its order
    // Stays 0 unless Choose found an article; 0 means nothing was chosen.
    std::uint16_t chosen = 0;
};
// Points at the run only while RunModal is in progress; Handler does nothing while it is null.
GoToPage* g_running = nullptr;

void Refill(platform::WindowId dialog) {
    GoToPage& run = *g_running;
    auto* dialogs = platform::Current().dialogs;
    const platform::WindowId list = dialogs->Item(dialog, kGoToPageList);
    // Reads at most 64 characters, the limit the edit is given at kInitDialog.
    const std::u16string typed = dialogs->ItemText(dialogs->Item(dialog, kGoToPageEdit), 64);
    run.shown = MatchPages(run.entries, typed);
    dialogs->ListClear(list);
    for (int i : run.shown) dialogs->ListAdd(list, run.entries[static_cast<std::size_t>(i)].label);
    // What Enter would open is chosen in the list already; nothing typed chooses nothing.
    dialogs->ListSelect(list, Trimmed(typed).empty() || run.shown.empty() ? -1 : 0);
    // Clears an earlier nothing-found note as soon as the text changes.
    dialogs->SetItemText(dialogs->Item(dialog, kGoToPageNote), u"");
}

void Choose(platform::WindowId dialog) {
    GoToPage& run = *g_running;
    auto* dialogs = platform::Current().dialogs;
    const std::u16string typed = dialogs->ItemText(dialogs->Item(dialog, kGoToPageEdit), 64);
    const int selected = dialogs->ListSelection(dialogs->Item(dialog, kGoToPageList));
    // The typed number is the fallback; a selected row overrides it. Typing "17" with no row
    // selected opens article 33.
    std::uint16_t article = PageNumberArticle(typed);
    if (selected >= 0 && static_cast<std::size_t>(selected) < run.shown.size())
        article = run.entries[static_cast<std::size_t>(run.shown[static_cast<std::size_t>(selected)])].article;
    if (article == 0) {
        // Nothing to open: say so, and leave the text to be mended.
        dialogs->SetItemText(dialogs->Item(dialog, kGoToPageNote), kNothingFound);
        dialogs->FocusItem(dialogs->Item(dialog, kGoToPageEdit));
        return;
    }
    run.chosen = article;
    dialogs->End(dialog, 1);
}

std::intptr_t Handler(platform::WindowId dialog, unsigned message, std::uintptr_t value, std::intptr_t) {
    if (!g_running) return 0;
    auto* dialogs = platform::Current().dialogs;
    switch (message) {
        case platform::msg::kInitDialog:
            dialogs->LimitItemText(dialogs->Item(dialog, kGoToPageEdit), 64);
            Refill(dialog);
            dialogs->FocusItem(dialogs->Item(dialog, kGoToPageEdit));
            return 1;
        case platform::msg::kCommand: {
            // The low 16 bits carry the control id, the high 16 the notification code.
            const int id = static_cast<int>(value & 0xFFFF);
            const unsigned note = static_cast<unsigned>(value >> 16);
            if (id == kGoToPageEdit && note == platform::notify::kEditChanged) Refill(dialog);
            else if (id == 1 && note == 0) Choose(dialog);
            else if (id == 2) dialogs->End(dialog, 2);
            return 1;
        }
    }
    return 0;
}

}  // namespace

std::vector<PageEntry> PageEntries(std::span<const std::uint8_t> indexList) {
    std::vector<PageEntry> entries;
    index::WalkIndex(indexList, [&](const index::IndexRecord& r) {
        const std::uint16_t article = index::KeyNumber(r.key);
        // Keeps only link records whose key number is odd and no greater than kLastArticle.
        if (index::IsLink(r.key) && article % 2 == 1 && article <= content::kLastArticle) {
            PageEntry e;
            e.article = article;
            e.title = std::u16string(Trimmed(ReadingOrderText(indexList.data() + r.titleOffset, r.titleLength)));
            // Article 33 gives the label "17  " followed by its title.
            e.label = Number((article + 1) / 2) + u"  " + e.title;
            entries.push_back(std::move(e));
        }
        return true;
    });
    return entries;
}

std::uint16_t PageNumberArticle(std::u16string_view typed) {
    typed = Trimmed(typed);
    // Longer than four characters is no number, so n cannot overflow; "0017" is still page 17.
    if (typed.empty() || typed.size() > 4) return 0;
    int n = 0;
    for (char16_t c : typed) {
        if (c < u'0' || c > u'9') return 0;
        n = n * 10 + (c - u'0');
    }
    // "17" gives 2 × 17 - 1 = 33; "0", or a page beyond kPages, gives 0.
    return n >= 1 && n <= kPages ? static_cast<std::uint16_t>(2 * n - 1) : 0;
}

std::vector<int> MatchPages(const std::vector<PageEntry>& entries, std::u16string_view typed) {
    typed = Trimmed(typed);
    std::vector<int> shown;
    const std::uint16_t numbered = PageNumberArticle(typed);
    // A valid number shows at most one entry and skips the title match, so typing "5" never lists
    // titles that start with "5"; a number beyond the pages, such as "999", falls through to the
    // title match.
    if (numbered != 0) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].article == numbered) {
                shown.push_back(static_cast<int>(i));
                break;
            }
        return shown;
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (std::u16string_view(entries[i].title).starts_with(typed)) shown.push_back(static_cast<int>(i));
    return shown;
}

int GoToPageCommand(platform::WindowId window, unsigned) {
    ReaderState& s = Reader();
    auto* dialogs = platform::Current().dialogs;
    if (!dialogs || !s.mainView) return 0;
    GoToPage run;
    const content::Document index = LoadArticleOrReport(content::kIndexArticleNumber);
    // A failed index load leaves the list empty; the dialog still runs and only a typed number can
    // open a page.
    if (index) run.entries = PageEntries(std::span<const std::uint8_t>(index.data(), index.length));
    // The run lives on this stack frame, so the pointer is cleared as soon as RunModal returns.
    g_running = &run;
    const int code = dialogs->RunModal(kGoToPageDialog, window, Handler, 0);
    g_running = nullptr;
    // The reader may have shut down while the dialog was open; then nothing is opened.
    if (code != 1 || run.chosen == 0 || s.shutDownDone) return 0;
    // Choosing the page already shown records no place to return to and reloads nothing.
    if (run.chosen == s.currentArticle) return 0;
    RememberPlaceBeforeJump();
    SwitchArticle(window, run.chosen);
    return 0;
}

}  // namespace vaelo
