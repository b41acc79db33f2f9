#include "search/matcher.h"

#include <cstring>

namespace vaelo::search {

int MatchBackward(const std::uint8_t* text, int textStart, const std::uint8_t* pattern, int patternSize, int from,
                  int* length) {
    if (patternSize <= 0 || from < textStart) return kNoMatch;
    const std::uint8_t anchor = pattern[patternSize - 1];
    for (int e = from; e >= textStart; --e) {
        // The next end position is the nearest anchor byte at or below e.
        const void* hit = memrchr(text + textStart, anchor, static_cast<std::size_t>(e - textStart + 1));
        if (hit == nullptr) return kNoMatch;
        e = static_cast<int>(static_cast<const std::uint8_t*>(hit) - text);

        int t = e - 1;
        int k = patternSize - 2;
        for (; k >= 0; --k, --t) {
            if (t < textStart) break;
            const std::uint8_t p = pattern[k];
            if (p == text[t] || p == kAnyByte) continue;
            if (p == kAnyRun) {
                // The part before the `*` must end at t or below; the run between is the rest.
                int partLength = 0;
                const int partEnd = MatchBackward(text, textStart, pattern, k, t, &partLength);
                if (partEnd == kNoMatch) return kNoMatch;
                if (length) *length = e - partEnd + partLength;
                return e;
            }
            break;
        }
        if (k < 0) {
            if (length) *length = e - t;  // t stands one below the match's first byte
            return e;
        }
    }
    return kNoMatch;
}

std::optional<ParagraphSegment> SegmentAt(const content::Document& document, std::uint32_t position) {
    const std::uint8_t* d = document.data();
    // A record needs its flags and indent bytes before the block's zero at `length`.
    if (d == nullptr || position + 1 >= document.length || d[position] == 0) return std::nullopt;
    const std::uint32_t text = position + 2;
    // The block holds a zero at `length`, so the search always ends inside it.
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(d + text, 0, document.length + 1 - text));
    return ParagraphSegment{position, static_cast<std::uint32_t>(zero - d)};
}

std::optional<FoundMatch> FindNext(const content::Document& document, const Pattern& pattern, std::uint16_t start) {
    if (pattern.empty() || !document) return std::nullopt;
    const std::uint8_t* d = document.data();
    const std::uint32_t size = document.length;

    // Where the pattern's required run next occurs: a paragraph that holds none of it from
    // its text on cannot hold a match, so it is passed over without a look at its bytes, and
    // a document without the run is done with in one scan.
    const auto run = pattern.RequiredRun();
    auto nextRun = [&](std::uint32_t from) -> std::uint32_t {
        if (from >= size) return size;
        const void* at = memmem(d + from, size - from, run.data(), run.size());
        return at ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(at) - d) : size;
    };
    std::uint32_t runAt = nextRun(0);

    for (auto segment = SegmentAt(document, 0); segment; segment = SegmentAt(document, segment->end + 1)) {
        if (runAt >= size) return std::nullopt;
        if (segment->end < start) continue;
        const std::uint32_t textStart = segment->start + 2;
        if (runAt < textStart) runAt = nextRun(textStart);
        if (runAt >= segment->end) continue;  // a run holds no zero: none lies in this text
        const std::uint32_t from = start >= textStart ? start : segment->end - 1;
        int length = 0;
        const int last = MatchBackward(d, static_cast<int>(textStart), pattern.data(), static_cast<int>(pattern.size()),
                                       static_cast<int>(from), &length);
        if (last != kNoMatch)
            return FoundMatch{static_cast<std::uint16_t>(last), static_cast<std::uint16_t>(length)};
        runAt = nextRun(segment->end + 1);
    }
    return std::nullopt;
}

}  // namespace vaelo::search
