// Find All: every match of a pattern in the book, in the order Search Again steps through
// them from the start of the book. Within a document that is the matcher's own order: the
// first paragraph that holds a match, from its highest match down, each next search starting
// just below the match before it, then the following paragraphs the same way. The list is
// made with the same matcher and the same start offsets, so stepping with Search Again from
// any hit of it reaches the next.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "content/document.h"
#include "search/matcher.h"
#include "search/pattern.h"

namespace vaelo::search {

struct Hit {
    int article = 0;
    std::uint16_t first = 0;  // offsets of the match's first and last byte
    std::uint16_t last = 0;
    friend bool operator==(const Hit&, const Hit&) = default;
};

struct FindAllRequest {
    bool skipCommentaries = false;  // the bottom pane is hidden: even articles are passed over
    bool foldFinals = false;        // final letters match their regular ones
};

// Appends the hits of one document (searched bytes d, of `size`) to *hits.
void FindAllInDocument(const std::uint8_t* d, std::uint32_t size, const Pattern& pattern,
                       int article, std::vector<Hit>* hits);

// Told of each document that holds hits, while it is loaded: the hits from `firstNew` on in
// `hits` are its own. The list can describe its hits without unpacking an article again.
using HitVisitor = std::function<void(const content::Document& document, std::size_t firstNew,
                                      const std::vector<Hit>& hits)>;

// Every hit of the book, articles 1 to 260 in order. An article that cannot be loaded is passed
// over and its load status added to *failedLoads (when given). One document is held at a time.
// Empty for an empty pattern.
std::vector<Hit> FindAll(const Pattern& pattern, const FindAllRequest& request,
                         std::vector<int>* failedLoads = nullptr, const HitVisitor& visit = {});

}  // namespace vaelo::search
