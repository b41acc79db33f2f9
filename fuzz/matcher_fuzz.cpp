// A pattern and a document from the input through the matcher: every match FindNext reports
// lies inside the document and inside one paragraph's text. The first byte is the pattern's
// length (up to 33), then the pattern, then the document (the loader's zero is added).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "search/matcher.h"
#include "search/pattern.h"
#include "tests/support/book_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vaelo;
    if (size < 1 || size > 1 + 33 + 65000) return 0;
    static platform::headless::HeadlessPlatform* installed = new platform::headless::HeadlessPlatform;
    (void)installed;
    const std::size_t patternSize = data[0] % 34;
    if (size < 1 + patternSize) return 0;
    const auto pattern = search::Pattern::FromBytes({data + 1, patternSize});
    if (!pattern || pattern->empty()) return 0;
    const std::vector<std::uint8_t> bytes(data + 1 + patternSize, data + size);
    const content::Document document = testing::DocumentFromBytes(bytes);
    std::uint16_t start = 0;
    for (int step = 0; step < 64; ++step) {
        const auto found = search::FindNext(document, *pattern, start);
        if (!found) break;
        // A match lies within the text and never takes in a paragraph's closing zero.
        if (found->length == 0 || found->last >= document.length || found->first() > found->last) std::abort();
        for (std::uint32_t i = found->first(); i <= found->last; ++i)
            if (document.block[i] == 0) std::abort();
        if (found->last + 1u >= document.length) break;
        start = static_cast<std::uint16_t>(found->last + 1);
    }
    return 0;
}
