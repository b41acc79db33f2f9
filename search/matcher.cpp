#include "search/matcher.h"

#include <cstring>

#include "content/paragraphs.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vaelo::search {
namespace {

// The first place at or after `from` where `run` (at least one byte) occurs among the first
// `size` bytes of d, or `size`. Sixteen places are tested at a time for the run's first and
// last byte together, and only where both agree are the bytes between compared: a run that
// is not in the text costs little more than reading the text once.
std::uint32_t FindRun(const std::uint8_t* d, std::uint32_t size, std::uint32_t from, const std::uint8_t* run,
                      std::uint32_t m) {
    if (from >= size || m > size - from) return size;
    std::uint32_t i = from;
#if defined(__SSE2__)
    if (m >= 2) {
        const __m128i first = _mm_set1_epi8(static_cast<char>(run[0]));
        const __m128i last = _mm_set1_epi8(static_cast<char>(run[m - 1]));
        // Both loads stay below `size`.
        for (; i + m - 1 + 16 <= size; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + m - 1));
            auto mask = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            while (mask != 0) {
                const std::uint32_t at = i + static_cast<std::uint32_t>(__builtin_ctz(mask));
                if (std::memcmp(d + at + 1, run + 1, m - 2) == 0) return at;
                mask &= mask - 1;
            }
        }
    }
#endif
    const void* at = memmem(d + i, size - i, run, m);
    return at ? static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(at) - d) : size;
}

}  // namespace

namespace {

// The part of a pattern right of its last `*` (all of it before the anchor when it has none)
// sits at fixed distances below the anchor, so whether it matches does not depend on the order
// of its comparisons: only its plain bytes can fail, and they are all that is compared.
struct FixedPart {
    int star = -1;   // index of the last `*` before the anchor, or -1
    int reach = 0;   // distance below the anchor of the lowest byte the fixed part needs
    int count = 0;   // plain bytes to compare
    std::uint8_t distance[kPatternMax] = {};
    std::uint8_t byte[kPatternMax] = {};
};

FixedPart MakeFixedPart(const std::uint8_t* pattern, int n) {
    FixedPart f;
    for (int k = n - 2; k >= 0; --k) {
        if (pattern[k] == kAnyRun) {
            f.star = k;
            break;
        }
        if (pattern[k] != kAnyByte) {
            f.distance[f.count] = static_cast<std::uint8_t>(n - 1 - k);
            f.byte[f.count++] = pattern[k];
        }
    }
    f.reach = f.star >= 0 ? n - 1 - f.star : n - 1;
    return f;
}

// The fixed parts of the pattern and of each part before one of its `*`, by length: made once
// for a search, not once per nested search.
struct Plan {
    FixedPart parts[kPatternMax + 1];
};

void MakePlan(Plan& plan, const std::uint8_t* pattern, int n) {
    plan.parts[n] = MakeFixedPart(pattern, n);
    for (int k = 1; k < n; ++k)
        if (pattern[k] == kAnyRun) plan.parts[k] = MakeFixedPart(pattern, k);
}

// The nearest position at or below e, not below `lowest`, that holds the anchor, or -1. A
// common anchor lies a few bytes away, where a call to the library scan costs more than the
// look itself, so the first few bytes are looked at here.
inline int PreviousAnchor(const std::uint8_t* text, int lowest, int e, std::uint8_t anchor) {
    const int near = e - 8 > lowest ? e - 8 : lowest;
    for (; e >= near; --e)
        if (text[e] == anchor) return e;
    if (e < lowest) return -1;
    const void* hit = memrchr(text + lowest, anchor, static_cast<std::size_t>(e - lowest + 1));
    return hit ? static_cast<int>(static_cast<const std::uint8_t*>(hit) - text) : -1;
}

int Match(const std::uint8_t* text, int textStart, const std::uint8_t* pattern, int n, const Plan& plan,
          int from, int* length) {
    if (n <= 0) return kNoMatch;  // an empty part: its anchor would be a zero byte
    const FixedPart& fixed = plan.parts[n];
    const std::uint8_t anchor = pattern[n - 1];
    // Below `lowest` the pattern runs out of text before any `*` is reached: no match ends there.
    const int lowest = textStart + fixed.reach;
    for (int e = from; e >= lowest; --e) {
        // The next end position is the nearest anchor byte at or below e.
        e = PreviousAnchor(text, lowest, e, anchor);
        if (e < 0) return kNoMatch;

        int i = 0;
        while (i < fixed.count && text[e - fixed.distance[i]] == fixed.byte[i]) ++i;
        if (i < fixed.count) continue;
        if (fixed.star < 0) {
            if (length) *length = n;
            return e;
        }
        // From the last `*` on, byte by byte: a text `*` facing it is just that byte; any other
        // byte hands the part before it to a search of its own, whose answer is final.
        int t = e - fixed.reach;
        int k = fixed.star;
        for (; k >= 0; --k, --t) {
            if (t < textStart) break;
            const std::uint8_t p = pattern[k];
            if (p == text[t] || p == kAnyByte) continue;
            if (p == kAnyRun) {
                int partLength = 0;
                const int partEnd = Match(text, textStart, pattern, k, plan, t, &partLength);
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

// One walk over a document's paragraphs for a pattern: the matcher's plan, and where the
// pattern's required run next occurs. A paragraph that holds none of the run from its text on
// cannot hold a match, so it is passed over without a look at its bytes, and a document
// without the run is done with in one scan.
struct Scan {
    Scan(const std::uint8_t* d, std::uint32_t size, const Pattern& pattern)
        : d(d), size(size), run(pattern.RequiredRun()) {
        MakePlan(plan, pattern.data(), static_cast<int>(pattern.size()));
        runAt = NextRun(0);
    }
    std::uint32_t NextRun(std::uint32_t from) const {
        return FindRun(d, size, from, run.data(), static_cast<std::uint32_t>(run.size()));
    }
    // Whether the text [textStart, end) may hold a match (a run holds no zero, so one that
    // starts past the text lies in no later byte of it).
    bool MayHold(std::uint32_t textStart, std::uint32_t end) {
        if (runAt < textStart) runAt = NextRun(textStart);
        return runAt < end;
    }
    const std::uint8_t* d;
    std::uint32_t size;
    std::span<const std::uint8_t> run;
    std::uint32_t runAt = 0;
    Plan plan;
};

}  // namespace

int MatchBackward(const std::uint8_t* text, int textStart, const std::uint8_t* pattern, int patternSize, int from,
                  int* length) {
    if (patternSize <= 0 || patternSize > static_cast<int>(kPatternMax)) return kNoMatch;
    Plan plan;
    MakePlan(plan, pattern, patternSize);
    return Match(text, textStart, pattern, patternSize, plan, from, length);
}

std::optional<FoundMatch> FindNext(const content::Document& document, const Pattern& pattern, std::uint16_t start) {
    if (!document) return std::nullopt;
    return FindNext(document.data(), document.length, pattern, start);
}

std::optional<FoundMatch> FindNext(const std::uint8_t* d, std::uint32_t size, const Pattern& pattern,
                                   std::uint16_t start) {
    if (pattern.empty() || d == nullptr) return std::nullopt;
    Scan scan(d, size, pattern);
    for (auto record = content::Paragraphs(d, size).begin(); record; ++record) {
        if (scan.runAt >= size) return std::nullopt;
        const std::uint32_t end = record.TextEnd();
        if (end < start) continue;
        const std::uint32_t textStart = record.Position() + 2;
        if (!scan.MayHold(textStart, end)) continue;
        const std::uint32_t from = start >= textStart ? start : end - 1;
        int length = 0;
        const int last = Match(d, static_cast<int>(textStart), pattern.data(), static_cast<int>(pattern.size()),
                               scan.plan, static_cast<int>(from), &length);
        if (last != kNoMatch)
            return FoundMatch{static_cast<std::uint16_t>(last), static_cast<std::uint16_t>(length)};
        scan.runAt = scan.NextRun(end + 1);
    }
    return std::nullopt;
}

void ForEachMatch(const std::uint8_t* d, std::uint32_t size, const Pattern& pattern,
                  const std::function<void(const FoundMatch&)>& visit) {
    if (pattern.empty() || d == nullptr) return;
    Scan scan(d, size, pattern);
    for (auto record = content::Paragraphs(d, size).begin(); record; ++record) {
        if (scan.runAt >= size) return;
        const std::uint32_t end = record.TextEnd();
        const std::uint32_t textStart = record.Position() + 2;
        if (!scan.MayHold(textStart, end)) continue;
        // Within the paragraph, as FindNext resumed one below each match: from its last text
        // byte down, until a search finds nothing or the paragraph's text is used up.
        int from = static_cast<int>(end) - 1;
        while (from >= static_cast<int>(textStart)) {
            int length = 0;
            const int last = Match(d, static_cast<int>(textStart), pattern.data(), static_cast<int>(pattern.size()),
                                   scan.plan, from, &length);
            if (last == kNoMatch) break;
            const FoundMatch found{static_cast<std::uint16_t>(last), static_cast<std::uint16_t>(length)};
            visit(found);
            from = found.first() - 1;
        }
        scan.runAt = scan.NextRun(end + 1);
    }
}

}  // namespace vaelo::search
