// Damaged books made from the built demo book, for the tests and the seed corpus of the book
// check fuzzer: each kind of damage that the book check and the reader must judge alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vaelo::booktool::testing {

using Bytes = std::vector<std::uint8_t>;

enum class Damage {
    CutFile,           // the container file cut short
    CutResource,       // one article's or the index's resource cut short
    ArticleBytes,      // bytes of one article's resource changed, its header included
    IndexBytes,        // bytes of the index's resource changed, its header included
    BadLink,           // an index link to an article the book lacks
    EmptyGroup,        // an index group with no deeper entry after it
    FirstRecordBlank,  // an article whose first record the layout cannot show
};

struct DamagedBook {
    std::string name;  // kind and number, a file name for the seed corpus
    Damage damage;
    int article = 0;   // the article touched (content::kIndexArticleNumber for the index), 0 for the file
    Bytes bytes;       // the container file
};

// `perKind` books of every kind, the same ones for the same demo book on every run.
std::vector<DamagedBook> DamagedBooks(const Bytes& demo, int perKind);

}  // namespace vaelo::booktool::testing
