#include "app/search_commands.h"

#include "app/main_window.h"
#include "app/panes.h"
#include "app/reader_state.h"
#include "app/settings.h"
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
        s.lesson = static_cast<std::uint16_t>(a - 1);
        if (start != a - 1 && start != a) SwitchArticle(window, ReloadMarker);
    }
    view::TextView* v = s.activeView;
    if (!v) return;
    if (a != start) view::LayoutDocument(v, std::move(match.document), true);
    view::ScrollToOffset(v, match.last);
    RequestRepaint(window, RepaintAll);
    v->markStart = match.first;
    v->markEnd = static_cast<std::uint16_t>(match.last + 1);
    RequestRepaint(window, RepaintBothPanes);
    RefreshBookmarkCheck(window, true);
    view::ShowTitleBox(v);
}

}  // namespace

int SearchAgain(platform::WindowId owner) {
    ReaderState& s = Reader();
    const search::Pattern pattern = search::Pattern::FromStored(s.searchString);
    if (pattern.empty()) return 0;
    view::TextView* active = s.activeView ? s.activeView : s.mainView.get();
    search::BookSearch walk;
    walk.startArticle = s.activeView && s.activeView == s.bottomView.get() ? s.lesson + 1 : s.lesson;
    walk.skipCommentaries = s.bottomSection < 10;
    if (active && active->document && active->lines) {
        walk.startDocument = &active->document;
        walk.startOffset = view::SearchStartOffset(*active);
    }
    auto match = search::FindInBook(pattern, walk);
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
    setup.searchString = s.searchString;
    setup.letters = s.LetterOptions();
    setup.fieldFont = s.mainView ? s.mainView->fontSpec : s.fontSpec;
    setup.searchAgain = SearchAgain;
    return search::SearchDialog(window, setup);
}

}  // namespace vaelo
