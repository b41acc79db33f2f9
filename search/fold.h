// Letter folding for the search: with it, the five final forms (ך ם ן ף ץ) match their
// regular letters (כ מ נ פ צ) and the other way round. Both the pattern and the text are
// folded and then matched byte for byte as ever, so a folded match covers the same offsets
// of the real text that its folded copy has, and wildcards keep their meaning.
#pragma once

#include <cstdint>
#include <vector>

#include "content/document.h"
#include "search/pattern.h"

namespace vaelo::search {

// A final letter's regular letter; every other byte as it is.
std::uint8_t FoldFinal(std::uint8_t byte);

// The pattern with its final letters folded.
Pattern FoldFinals(const Pattern& pattern);

// The bytes a search reads for a document: the document itself, or with folding a copy of it
// whose final letters are folded. The copy's storage is kept from one document to the next.
class SearchText {
  public:
    explicit SearchText(bool foldFinals) : fold_(foldFinals) {}
    bool folds() const { return fold_; }
    // Valid until the next call; the byte at [document.length] is the document's closing zero.
    const std::uint8_t* Bytes(const content::Document& document);

  private:
    bool fold_;
    std::vector<std::uint8_t> copy_;
};

}  // namespace vaelo::search
