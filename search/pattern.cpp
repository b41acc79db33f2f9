/*
 * Builds search patterns from raw bytes, from stored settings values or from edit-field
 * characters, and records for each its longest stretch of plain bytes so the matcher can skip text
 * that lacks it. FromBytes and FromStored both fill the fixed array, set size_ and only then call
 * FindRequiredRun, which reads size_. PatternFromText maps each character through PatternByte,
 * squeezes repeated spaces, and on an unmappable character returns an empty pattern with that
 * character's index.
 */
#include "search/pattern.h"

namespace vaelo::search {

std::optional<Pattern> Pattern::FromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kPatternMax) return std::nullopt;
    Pattern p;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 0) return std::nullopt;
        p.bytes_[i] = bytes[i];
    }
    p.size_ = static_cast<std::uint8_t>(bytes.size());
    p.FindRequiredRun();
    return p;
}

Pattern Pattern::FromStored(std::span<const std::uint8_t> stored) {
    Pattern p;
    std::size_t n = 0;
    while (n < kPatternMax && n < stored.size() && stored[n] != 0) {
        p.bytes_[n] = stored[n];
        ++n;
    }
    p.size_ = static_cast<std::uint8_t>(n);
    p.FindRequiredRun();
    return p;
}

void Pattern::FindRequiredRun() {
    runStart_ = runSize_ = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < size_; ++i) {
        // The last byte counts as plain even when it is a wildcard; for "a?bc" the run becomes
        // "bc" (start 2, size 2).
        const bool plain = i + 1 == size_ || (bytes_[i] != kAnyByte && bytes_[i] != kAnyRun);
        if (!plain) {
            start = i + 1;
            continue;
        }
        // Ties go to the later run: it lies nearer the anchor.
        if (i + 1 - start >= runSize_) {
            runStart_ = static_cast<std::uint8_t>(start);
            runSize_ = static_cast<std::uint8_t>(i + 1 - start);
        }
    }
}

std::optional<std::uint8_t> PatternByte(char16_t c, std::int32_t fontAsciiBase) {
    // With base B, the character B + 1 becomes 0x62; neither branch yields zero.
    if (c >= fontAsciiBase && c < fontAsciiBase + 27) return static_cast<std::uint8_t>(c - fontAsciiBase + 0x61);
    if (c >= 0x20 && c <= 0x7E) return static_cast<std::uint8_t>(c);
    return std::nullopt;
}

TextPattern PatternFromText(std::u16string_view text, std::int32_t fontAsciiBase) {
    if (text.size() > kPatternMax) text = text.substr(0, kPatternMax);
    std::array<std::uint8_t, kPatternMax> bytes{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = PatternByte(text[i], fontAsciiBase);
        if (!byte) return {Pattern{}, i};
        // Of a run of spaces only the last is kept: "a␣␣b" gives a, space, b.
        if (*byte == ' ' && i + 1 < text.size() && text[i + 1] == u' ') continue;
        bytes[n++] = *byte;
    }
    // At most 33 nonzero bytes, so FromBytes cannot refuse them.
    return {*Pattern::FromBytes({bytes.data(), n}), std::nullopt};
}

bool WildcardAtAnEnd(std::u16string_view text) {
    auto wild = [](char16_t c) { return c == kAnyByte || c == kAnyRun; };
    return !text.empty() && (wild(text.front()) || wild(text.back()));
}

}  // namespace vaelo::search
