#include "search/fold.h"

#include <algorithm>
#include <array>

namespace vaelo::search {
namespace {

// Each final letter of the letter code stands just before its regular letter.
constexpr std::array<std::uint8_t, 256> MakeFoldTable() {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<std::uint8_t>(b);
    for (std::uint8_t final : {'k', 'n', 'p', 't', 'v'})
        table[final] = static_cast<std::uint8_t>(final + 1);
    return table;
}
constexpr std::array<std::uint8_t, 256> kFold = MakeFoldTable();

}  // namespace

std::uint8_t FoldFinal(std::uint8_t byte) { return kFold[byte]; }

Pattern FoldFinals(const Pattern& pattern) {
    std::array<std::uint8_t, kPatternMax> bytes{};
    std::transform(pattern.bytes().begin(), pattern.bytes().end(), bytes.begin(), FoldFinal);
    // Folding never makes a zero byte, so the folded bytes are a pattern whenever the
    // original was.
    return *Pattern::FromBytes({bytes.data(), pattern.size()});
}

const std::uint8_t* SearchText::Bytes(const content::Document& document) {
    if (!fold_ || !document) return document.data();
    const std::uint8_t* d = document.data();
    copy_.resize(document.length + 1);
    std::transform(d, d + document.length + 1, copy_.begin(), FoldFinal);
    return copy_.data();
}

}  // namespace vaelo::search
