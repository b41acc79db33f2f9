/*
 * Lists every match in the book. FindAll loads each article in turn, collects its hits with
 * FindAllInDocument, and tells the visitor about the article while it is still loaded. The pattern
 * and the text bytes are folded with the same setting.
 */
#include "search/find_all.h"

#include "content/article_store.h"
#include "content/paragraphs.h"
#include "search/fold.h"

namespace vaelo::search {

void FindAllInDocument(const std::uint8_t* d, std::uint32_t size, const Pattern& pattern,
                       int article, std::vector<Hit>* hits) {
    ForEachMatch(d, size, pattern, [&](const FoundMatch& found) {
        // The hits are appended in the order ForEachMatch reports them, which is the order Search
        // Again steps through them.
        hits->push_back(Hit{article, found.first(), found.last});
    });
}

std::vector<Hit> FindAll(const Pattern& pattern, const FindAllRequest& request,
                         std::vector<int>* failedLoads, const HitVisitor& visit) {
    std::vector<Hit> hits;
    if (pattern.empty()) return hits;
    const Pattern searched = request.foldFinals ? FoldFinals(pattern) : pattern;
    SearchText text(request.foldFinals);
    for (int i = content::kFirstArticle; i <= content::kLastArticle; ++i) {
        if (request.skipCommentaries && i % 2 == 0) continue;
        int status = 0;
        const content::Document document = content::LoadArticle(i, &status);
        if (!document) {
            // A status of 0 is not recorded.
            if (failedLoads && status != 0) failedLoads->push_back(status);
            continue;
        }
        const std::size_t before = hits.size();
        FindAllInDocument(text.Bytes(document), document.length, searched, i, &hits);
        // The visitor is called only when this article added hits. `before` marks where the
        // article's own hits begin, and the document is released when the loop moves on.
        if (visit && hits.size() > before) visit(document, before, hits);
    }
    return hits;
}

}  // namespace vaelo::search
