#include "search/find_all.h"

#include "content/article_store.h"
#include "content/paragraphs.h"
#include "search/fold.h"

namespace vaelo::search {

std::uint32_t ResumeAfter(const std::uint8_t* d, std::uint32_t size, const FoundMatch& match) {
    for (auto record = content::Paragraphs(d, size).begin(); record; ++record) {
        if (record.TextEnd() < match.last) continue;
        // One below the match's first byte is the paragraph's indent byte when the match opens
        // the text: a search from there would take the whole paragraph again.
        if (match.first() > record.Position() + 2) return match.first() - 1u;
        return record.TextEnd() + 1;
    }
    return size;
}

void FindAllInDocument(const std::uint8_t* d, std::uint32_t size, const Pattern& pattern, int article,
                       std::vector<Hit>* hits) {
    std::uint32_t start = 0;
    while (start <= 0xFFFF) {
        const auto found = FindNext(d, size, pattern, static_cast<std::uint16_t>(start));
        if (!found) return;
        hits->push_back(Hit{article, found->first(), found->last});
        start = ResumeAfter(d, size, *found);
    }
}

std::vector<Hit> FindAll(const Pattern& pattern, const FindAllRequest& request, std::vector<int>* failedLoads,
                         const HitVisitor& visit) {
    std::vector<Hit> hits;
    if (pattern.empty()) return hits;
    const Pattern searched = request.foldFinals ? FoldFinals(pattern) : pattern;
    SearchText text(request.foldFinals);
    for (int i = content::kFirstArticle; i <= content::kLastArticle; ++i) {
        if (request.skipCommentaries && i % 2 == 0) continue;
        int status = 0;
        const content::Document document = content::LoadArticle(i, &status);
        if (!document) {
            if (failedLoads && status != 0) failedLoads->push_back(status);
            continue;
        }
        const std::size_t before = hits.size();
        FindAllInDocument(text.Bytes(document), document.length, searched, i, &hits);
        if (visit && hits.size() > before) visit(document, before, hits);
    }
    return hits;
}

}  // namespace vaelo::search
