/*
 * Builds the Choose Section request from the reader state, runs the dialog and switches article
 * when the choice differs. It also toggles the current article's bookmark, asking first when the
 * toggle hands back a question, then refreshes the check mark and the title's mark. The index and
 * the letter settings are passed as functions, so they are read when the dialog calls them, not
 * when the request is made.
 */
#include "app/table_of_contents.h"

#include <span>

#include "app/article_loading.h"
#include "app/main_window.h"
#include "app/reader_state.h"
#include "app/panes.h"
#include "app/wayfinding.h"
#include "app/view_options.h"
#include "bookmarks/bookmark_group.h"
#include "bookmarks/bookmark_toggle.h"
#include "content/article_store.h"
#include "index/choose_section.h"
#include "platform/modal.h"

namespace vaelo {

int ChooseSectionCommand(platform::WindowId window, unsigned) {
    ReaderState& s = Reader();
    index::ChooseSectionRequest request;
    request.article = s.currentArticle;
    request.fontSpec = &s.fontSpec;
    // With no entries the bookmark list gives an empty span, so the merge gets the index alone.
    request.source = [] {
        const BookmarkList& list = Reader().bookmarks;
        const std::span<const std::uint16_t> bookmarks =
            list.entries ? std::span<const std::uint16_t>(list.entries.get(), list.count)
                         : std::span<const std::uint16_t>();
        return bookmarks::MergeBookmarks(bookmarks, LoadArticleOrReport(content::kIndexArticleNumber));
    };
    // Only loaded index icons get a bitmap; the other slots of the three stay as the request made
    // them.
    for (int k = 0; k < 3; ++k)
        if (s.indexIcons[k]) request.icons.bitmaps[k] = index::SmallBitmapOf(*s.indexIcons[k]);
    request.letters = [] { return Reader().LetterOptions(); };
    request.colours = &ColoursInForce();
    const std::uint16_t chosen = index::RunChooseSection(window, request);
    // OK gives back the current article and Cancel 0: neither changes anything.
    if (chosen != 0 && chosen != s.currentArticle) {
        RememberPlaceBeforeJump();
        SwitchArticle(window, chosen);
    }
    return 0;
}

int BookmarkCommand(platform::WindowId window, unsigned) {
    ReaderState& s = Reader();
    const std::uint16_t article = s.currentArticle;
    // Taken once before either call, so the second call, carrying the answer, acts on the state
    // the question was asked about.
    const bool present = IsBookmarked(s.bookmarks, article);
    // Removing may ask first: the question comes back, and the answer goes in with a second call.
    if (const auto question = ToggleBookmark(s.bookmarks, article, present))
        ToggleBookmark(s.bookmarks, article, present, platform::ShowMessage(window, *question));
    RefreshBookmarkCheck(window, true);
    RequestRepaint(window, RepaintMainErased);  // the mark beside the title comes or goes
    return 0;
}

}  // namespace vaelo
