// The book source compiler on any text, as an article (first byte even) or as the index: a
// source that compiles is checked like a built book's article and written back as source,
// which compiles to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/book/book_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vaelo::booktool;
    if (size == 0) return 0;
    const bool index = data[0] & 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string why;
    const auto doc = index ? CompileIndex(text, "fuzz.txt", &why) : CompileArticle(text, "fuzz.txt", &why);
    if (!doc) return 0;
    const auto warnings = index ? IndexWarnings(*doc) : DocumentWarnings(*doc);
    (void)warnings;
    (index ? DescribeIndex(*doc) : DescribeArticle(*doc));
    const auto source = index ? IndexSource(*doc, &why) : ArticleSource(*doc, &why);
    if (!source) return 0;
    const auto again = index ? CompileIndex(*source, "again.txt", &why) : CompileArticle(*source, "again.txt", &why);
    if (!again || *again != *doc) __builtin_trap();
    return 0;
}
