/*
 * Finds the next match for Search Again. InStart searches the document the caller already holds
 * from a given offset. FindInBook tries that document first, then loads and searches each
 * following article whole, and last searches the start document again from 0. The pattern is
 * folded once, and a SearchText made with the same setting supplies every document's bytes, so
 * both sides fold alike.
 */
#include "search/book_search.h"

#include "content/article_store.h"
#include "search/fold.h"

namespace vaelo::search {
namespace {

std::optional<BookMatch> InStart(const Pattern& pattern, const BookSearch& search, SearchText& text,
                                 std::uint16_t offset) {
    // With no start document, or an empty one, there is nothing to search here, and the walk moves
    // on to the other articles.
    if (search.startDocument == nullptr || !*search.startDocument) return std::nullopt;
    const content::Document& start = *search.startDocument;
    const auto found = FindNext(text.Bytes(start), start.length, pattern, offset);
    if (!found) return std::nullopt;
    return BookMatch{search.startArticle, found->first(), found->last, {}};
}

}  // namespace

std::optional<BookMatch> FindInBook(const Pattern& pattern, const BookSearch& search,
                                    std::vector<int>* failedLoads) {
    if (pattern.empty()) return std::nullopt;
    const Pattern searched = search.foldFinals ? FoldFinals(pattern) : pattern;
    SearchText text(search.foldFinals);
    if (auto match = InStart(searched, search, text, search.startOffset)) return match;

    const int s = search.startArticle;
    int i = s;
    // Each other article once: the count bounds the walk even for a start outside 1..260.
    for (int step = 1; step < content::kLastArticle; ++step) {
        // Wraps from kLastArticle to kFirstArticle. For a start at 259, with 260 last, the walk
        // visits 260, then 1 through 258, and the step count runs out there.
        i = i >= content::kLastArticle ? content::kFirstArticle : i + 1;
        if (i == s) break;
        if (search.skipCommentaries && i % 2 == 0) continue;
        int status = 0;
        content::Document document = content::LoadArticle(i, &status);
        if (!document) {
            // A failed load that reports status 0 is passed over without a record.
            if (failedLoads && status != 0) failedLoads->push_back(status);
            continue;
        }
        if (const auto found = FindNext(text.Bytes(document), document.length, searched, 0))
            return BookMatch{i, found->first(), found->last, std::move(document)};
    }
    // Searching from offset 0 this time also reaches the matches that lie before the resume
    // offset.
    return InStart(searched, search, text, 0);
}

}  // namespace vaelo::search
