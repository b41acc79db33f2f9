// The pattern matcher: the next place in one unpacked document where the pattern occurs. It
// knows nothing of articles, panes or the screen. Matching is byte for byte on the stored
// codes, and a match never reaches across the end of a paragraph.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "content/document.h"
#include "search/pattern.h"

namespace vaelo::search {

constexpr int kNoMatch = -1;

// The matcher proper, for the text from textStart up: looks for a match whose last byte lies
// at `from` or below, trying end positions from `from` downwards, and returns the position of
// the last byte of the first match found, or kNoMatch. *length (when given) gets the match's
// length, and is written only on a match.
//
// The last pattern byte is the anchor and is compared as a plain byte, wildcard or not. The
// rest is compared from right to left; a pattern byte equal to the text byte always matches
// (so a `?` or `*` facing the same byte is simply that byte), a `?` matches any byte, and a `*`
// hands the part before it to a search of its own from the text byte it faces downwards: the
// nearest place where that part ends wins, so a `*` takes the shortest run, and when the part
// is nowhere the whole search ends with no lower end position tried. An empty part (a `*` in
// first place) is found nowhere, since its anchor would be the zero byte no text holds.
int MatchBackward(const std::uint8_t* text, int textStart, const std::uint8_t* pattern, int patternSize, int from,
                  int* length);

struct FoundMatch {
    std::uint16_t last = 0;    // offset of the match's last byte; never 0
    std::uint16_t length = 0;  // bytes the match covers: last − length + 1 up to last
    std::uint16_t first() const { return static_cast<std::uint16_t>(last - length + 1); }
};

// Searches the document from offset `start`: the paragraph holding it (or the first one after
// it) from `start` down to the beginning of that paragraph's text, then every later paragraph
// whole, each from its last text byte down to its first. Paragraphs before the start one, and
// the start paragraph's text above `start`, are left for a later search from offset 0.
std::optional<FoundMatch> FindNext(const content::Document& document, const Pattern& pattern, std::uint16_t start);
// Every match FindNext finds in the document, one search after the other, each next search
// starting one below the match before it (at the next paragraph when the match opened its
// paragraph's text): in one pass over the document, in that order.
void ForEachMatch(const std::uint8_t* d, std::uint32_t size, const Pattern& pattern,
                  const std::function<void(const FoundMatch&)>& visit);

// The same over `size` bytes of document text at d (the byte at d[size] is the closing zero):
// a folded copy of a document is searched through this one.
std::optional<FoundMatch> FindNext(const std::uint8_t* d, std::uint32_t size, const Pattern& pattern,
                                   std::uint16_t start);

}  // namespace vaelo::search
