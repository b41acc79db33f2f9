#include "app/search_commands.h"

#include <algorithm>

#include "app/article_loading.h"
#include "app/desktop.h"
#include "app/main_window.h"
#include "app/panes.h"
#include "app/reader_state.h"
#include "app/settings.h"
#include "app/wayfinding.h"
#include "platform/message_box.h"
#include "platform/modal.h"
#include "search/book_search.h"
#include "search/search_dialog.h"
#include "view/layout.h"
#include "view/scroll.h"
#include "view/title_box.h"

namespace vaelo {
namespace {

// The match in the panes: its pane active, the other pane reloaded when it must follow, the
// match's line at the top, the highlight and the title box.
void ShowMatch(int startArticle, search::BookMatch& match) {
    ReaderState& s = Reader();
    const platform::WindowId window = s.mainWindow;
    const int a = match.article;
    const int start = startArticle;
    const std::uint16_t pageBefore = s.currentArticle;
    RememberPlaceBeforeJump();  // Back returns to where the search started from
    if (a != start) SetCurrentArticle(static_cast<std::uint16_t>(a));
    if (a % 2 == 1) {
        s.activeView = s.mainView.get();
        s.activeScrollBar = s.mainScrollBar;
        if (start != a && start != a + 1) {
            LoadCommentary(window);
            if (s.bottomView) s.bottomView->topRow = 0;
        }
    } else {
        s.activeView = s.bottomView.get();
        s.activeScrollBar = s.bottomScrollBar;
        s.currentArticle = static_cast<std::uint16_t>(a - 1);
        if (start != a - 1 && start != a) SwitchArticle(window, ReloadMarker);
    }
    view::TextView* v = s.activeView;
    if (!v) return;
    // A match in the hidden bottom pane brings it back at the split it last had, laid out
    // at that size before the match is scrolled to its top.
    if (v == s.bottomView.get() && s.commentaryProportion == 1) ShowBottomPaneAgain(window);
    if (a != start) view::LayoutDocument(v, std::move(match.document), true);
    view::ScrollToOffset(v, match.last);
    RequestRepaint(window, RepaintAll);
    v->markStart = match.first;
    v->markEnd = static_cast<std::uint16_t>(match.last + 1);
    RequestRepaint(window, RepaintBothPanes);
    RefreshBookmarkCheck(window, true);
    // On another page, as after any page change: the title names it and the settings hold
    // the new place at once, rows included.
    if (s.currentArticle != pageBefore) {
        UpdateTitle(window);
        SaveReaderState();
    }
    view::ShowTitleBox(v);
}

// Puts a pattern in force: the reader's SearchString, zero-filled to its end as the settings
// write it.
void KeepPattern(const search::Pattern& pattern) {
    std::uint8_t* const stored = Reader().searchString;
    std::fill(stored, stored + kSearchStringSize, std::uint8_t{0});
    std::copy(pattern.bytes().begin(), pattern.bytes().end(), stored);
}

}  // namespace

int SearchAgain(platform::WindowId owner) {
    ReaderState& s = Reader();
    const search::Pattern pattern = search::Pattern::FromStored(s.searchString);
    if (pattern.empty()) return 0;
    view::TextView* active = s.activeView ? s.activeView : s.mainView.get();
    search::BookSearch walk;
    walk.startArticle = s.activeView && s.activeView == s.bottomView.get() ? s.currentArticle + 1 : s.currentArticle;
    walk.skipCommentaries = s.commentaryProportion < 10;
    if (active && active->document && active->lines) {
        walk.startDocument = &active->document;
        walk.startOffset = view::SearchStartOffset(*active);
    }
    std::vector<int> failedLoads;
    auto match = search::FindInBook(pattern, walk, &failedLoads);
    // A damaged article on the way says so, as it would had the walk shown it.
    for (int status : failedLoads) ReportLoadStatus(status);
    if (!match) {
        platform::ShowMessage(owner, "Not Found!", std::string("Vaelo"), platform::mb::kOk);
        return 0;
    }
    ShowMatch(walk.startArticle, *match);
    return 1;
}

int OpenSearchDialog(platform::WindowId window) {
    ReaderState& s = Reader();
    search::SearchDialogSetup setup;
    setup.pattern = search::Pattern::FromStored(s.searchString);
    setup.letters = s.LetterOptions();
    setup.fieldFont = s.mainView ? s.mainView->fontSpec : s.fontSpec;
    // The search runs while the dialog is open: "Not Found!" stands over it, and it stays.
    setup.search = [](platform::WindowId owner, const search::Pattern& pattern) {
        KeepPattern(pattern);
        return SearchAgain(owner) != 0;
    };
    const search::SearchDialogResult result = search::SearchDialog(window, setup);
    if (result.pattern) KeepPattern(*result.pattern);
    return result.code;
}

}  // namespace vaelo
