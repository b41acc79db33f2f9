// The walk of Search Again through the book, without windows: the document the active pane
// shows first, from the offset where the search resumes; then each following article, loaded
// with LoadArticle and searched whole, wrapping after 260; last the start article again from
// its beginning, which also covers what lay before the resume offset.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "content/document.h"
#include "search/matcher.h"
#include "search/pattern.h"

namespace vaelo::search {

struct BookMatch {
    int article = 0;
    std::uint16_t first = 0;  // offsets of the match's first and last byte
    std::uint16_t last = 0;
    // The loaded document that holds the match; empty when the match lies in the start
    // document, which the caller already has.
    content::Document document;
};

struct BookSearch {
    int startArticle = 1;                                 // the article the active pane shows
    const content::Document* startDocument = nullptr;     // its document; none: the pane is empty
    std::uint16_t startOffset = 0;                        // where the search resumes in it
    bool skipCommentaries = false;                        // the bottom pane is hidden
    bool foldFinals = false;                              // final letters match regular ones
};

// The first match in the walk's order, or nullopt when there is none or the pattern is empty.
// An article that cannot be loaded is passed over, and its load status is added to
// *failedLoads (when given), in the walk's order: the messages of those statuses are the
// caller's to show. At most one loaded document is held at a time: one without a match is
// released before the next is loaded.
std::optional<BookMatch> FindInBook(const Pattern& pattern, const BookSearch& search,
                                    std::vector<int>* failedLoads = nullptr);

}  // namespace vaelo::search
