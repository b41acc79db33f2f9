#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/matcher.h"
#include "tests/support/book_bytes.h"

namespace vaelo::search {
namespace {

using testing::Bytes;

Pattern P(const std::string& s) { return *Pattern::FromBytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}); }

// A document of text records (flags 0x20, indent 0), then the end marker.
content::Document Doc(const std::vector<std::string>& paragraphs) {
    Bytes bytes;
    for (const auto& p : paragraphs) {
        bytes.push_back(0x20);
        bytes.push_back(0);
        bytes.insert(bytes.end(), p.begin(), p.end());
        bytes.push_back(0);
    }
    bytes.push_back(0);
    return testing::DocumentFromBytes(bytes);
}

struct Row {
    const char* pattern;
    const char* text;
    int last;    // index in the text of the match's last byte; -1: no match
    int length;
};

// Each text is one paragraph, searched from its last byte.
TEST(MatchBackward, FollowsTheStepsOfTheMatcher) {
    const Row rows[] = {
        {"ab", "xabyab", 5, 2},      // the highest end wins
        {"a?c", "abc", 2, 3},
        {"a?c", "a?c", 2, 3},
        {"abc?", "abcd", -1, 0},     // the anchor is a plain byte, wildcard or not
        {"a*c", "abbbc", 4, 5},
        {"a*c", "ac", 1, 2},         // the empty run
        {"a*c", "acbc", 3, 4},       // anchor the last c, the nearest a below it
        {"a*c", "xc", -1, 0},
        {"*ab", "xab", -1, 0},       // the part before a leading * is empty: found nowhere
        {"ab*", "abc", -1, 0},
        {"ab*", "xab*", 3, 3},       // ...the * in last place matches only itself
        // Consequences of the steps.
        {"a*c", "abac", 3, 2},       // a * takes the shortest run
        {"a?*c", "abxc", -1, 0},     // the byte before a * anchors the inner search: plain
        {"a?*c", "a?xc", 3, 4},
        {"*ab", "x*ab", 3, 3},       // a text * facing the pattern's * is just that byte
        {"a", "bab", 1, 1},
        {"*", "a*b", 1, 1},          // alone, * is only an anchor
        {"a*b*c", "xaxbxxcx", 6, 6},
        {"a*b*c", "bac", -1, 0},
        {"b?a", "ba", -1, 0},        // the text runs out below the text start
        {"??", "ab", -1, 0},         // the anchor ? is plain
        {"??", "a??", 2, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.pattern) + " in " + r.text);
        const std::string text = r.text;
        const std::string pattern = r.pattern;
        int length = -7;
        const int last = MatchBackward(reinterpret_cast<const std::uint8_t*>(text.data()), 0,
                                       reinterpret_cast<const std::uint8_t*>(pattern.data()),
                                       static_cast<int>(pattern.size()), static_cast<int>(text.size()) - 1, &length);
        EXPECT_EQ(last, r.last == -1 ? kNoMatch : r.last);
        EXPECT_EQ(length, r.last == -1 ? -7 : r.length);  // written only on a match

        // The same through FindNext over a one-paragraph document: offsets 2 bytes on.
        const auto found = FindNext(Doc({text}), P(pattern), 0);
        ASSERT_EQ(found.has_value(), r.last != -1);
        if (found) {
            EXPECT_EQ(found->last, r.last + 2);
            EXPECT_EQ(found->length, r.length);
        }
    }
}

TEST(MatchBackward, ASearchFromBelowAMatchFindsTheOneBeneath) {
    const std::string text = "xabyab";
    int length = 0;
    EXPECT_EQ(MatchBackward(reinterpret_cast<const std::uint8_t*>(text.data()), 0,
                            reinterpret_cast<const std::uint8_t*>("ab"), 2, 4, &length),
              2);
    EXPECT_EQ(length, 2);
    // A text start above the first ab leaves it out.
    EXPECT_EQ(MatchBackward(reinterpret_cast<const std::uint8_t*>(text.data()), 2,
                            reinterpret_cast<const std::uint8_t*>("ab"), 2, 4, &length),
              kNoMatch);
}

TEST(FindNext, SearchesTheStartParagraphDownThenEachLaterOneWhole) {
    // Offsets: paragraph 1 at 0 (text 2..6, zero at 7), paragraph 2 at 8 (text 10..14, zero
    // at 15), paragraph 3 at 16 (text 18..22, zero at 23), end marker at 24.
    const auto doc = Doc({"ab.ab", "ab.ab", "ab.ab"});
    struct Case {
        std::uint16_t start;
        int last;
    } cases[] = {
        {0, 6},    // the whole document: paragraph 1, its highest match
        {13, 11},  // inside paragraph 2 below its second ab: the first ab of paragraph 2
        {14, 14},  // on the last byte of a match
        {10, 22},  // below every match of paragraph 2: on to paragraph 3, whole
        {15, 14},  // on paragraph 2's closing zero: that byte never matches, the rest below does
        {8, 14},   // on a flags byte: that paragraph whole
        {19, 19},
        {18, -1},  // the text above the start is left for the search from 0
        {24, -1},  // the end marker
        {60000, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const auto found = FindNext(doc, P("ab"), c.start);
        ASSERT_EQ(found.has_value(), c.last != -1);
        if (found) {
            EXPECT_EQ(found->last, c.last);
        }
    }
}

TEST(FindNext, NeverJoinsTwoParagraphs) {
    for (const char* pattern : {"ab", "a*b", "a?b", "b a"}) {
        SCOPED_TRACE(pattern);
        EXPECT_FALSE(FindNext(Doc({"xa", "bx"}), P(pattern), 0));
        EXPECT_FALSE(FindNext(Doc({"xxb ", "a"}), P(pattern), 0));
    }
    EXPECT_FALSE(FindNext(Doc({}), P("a"), 0));
    EXPECT_FALSE(FindNext(content::Document{}, P("a"), 0));
    // The last text byte of the last paragraph.
    const auto found = FindNext(Doc({"x", "yyab"}), P("ab"), 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->last, 9);
    EXPECT_EQ(found->first(), 8);
}

TEST(FindNext, HeaderBytesAndAnIndentOfZeroAreNeverText) {
    // The flags and indent bytes spell the pattern's letters; they must not take part.
    const auto doc = testing::DocumentFromBytes(Bytes{'a', 'b', 'x', 0, 'b', 0, 'c', 0, 0});
    EXPECT_FALSE(FindNext(doc, P("ab"), 0));
    EXPECT_FALSE(FindNext(doc, P("b"), 0));
    const auto c = FindNext(doc, P("c"), 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->last, 6);
    // A record cut short by the block's end: the text ends at the block's zero.
    const auto cut = testing::DocumentFromBytes(Bytes{0x20, 0, 'a', 'b'});
    ASSERT_TRUE(FindNext(cut, P("ab"), 0));
    EXPECT_FALSE(FindNext(testing::DocumentFromBytes(Bytes{0x20}), P("a"), 0));
}

// The steps read literally: a list of paragraphs, a byte-by-byte backward loop, the pattern
// cut at each `*`. The matcher's scans must find exactly what this finds.
int LiteralMatch(const Bytes& t, int start, std::string p, int from, int* length) {
    const int n = static_cast<int>(p.size());
    const std::uint8_t anchor = n == 0 ? 0 : static_cast<std::uint8_t>(p[n - 1]);
    for (int e = from; e >= start; --e) {
        if (t[e] != anchor) continue;
        int tt = e - 1;
        bool failed = false;
        for (int k = n - 2; k >= 0; --k, --tt) {
            if (tt < start) {
                failed = true;
                break;
            }
            const auto pk = static_cast<std::uint8_t>(p[k]);
            if (pk == t[tt]) continue;
            if (pk == '*') {
                int m = 0;
                const int r = LiteralMatch(t, start, p.substr(0, k), tt, &m);
                if (r < 0) return -1;
                *length = e - r + m;
                return e;
            }
            if (pk == '?') continue;
            failed = true;
            break;
        }
        if (!failed) {
            *length = e - tt;
            return e;
        }
    }
    return -1;
}

std::optional<std::pair<int, int>> LiteralFindNext(const Bytes& doc, const std::string& p, int s) {
    std::vector<std::pair<int, int>> segments;  // flags byte, closing zero
    for (std::size_t i = 0; i + 1 < doc.size() && doc[i] != 0;) {
        std::size_t end = i + 2;
        while (doc[end] != 0) ++end;
        segments.emplace_back(static_cast<int>(i), static_cast<int>(end));
        i = end + 1;
    }
    for (auto [start, end] : segments) {
        if (end < s) continue;
        int length = 0;
        const int from = s >= start + 2 ? s : end - 1;
        const int r = LiteralMatch(doc, start + 2, p, from, &length);
        if (r >= 0) return std::make_pair(r, length);
    }
    return std::nullopt;
}

TEST(FindNext, FindsWhatTheStepsReadLiterallyFind) {
    std::mt19937 random(20261211);
    const char alphabet[] = "ab*?";
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 20000; ++round) {
        Bytes bytes;
        for (int p = pick(8); p > 0; --p) {
            bytes.push_back(static_cast<std::uint8_t>("ab\x20\x91"[pick(4)]));  // flags, some spelling letters
            bytes.push_back(static_cast<std::uint8_t>("\0ab*"[pick(4)]));       // indent, 0 included
            for (int k = pick(24); k > 0; --k) bytes.push_back(static_cast<std::uint8_t>(alphabet[pick(4)]));
            bytes.push_back(0);
        }
        bytes.push_back(0);
        std::string pattern;
        for (int k = 1 + pick(6); k > 0; --k) pattern += alphabet[pick(4)];
        const int start = pick(static_cast<int>(bytes.size()) + 2);

        Bytes padded = bytes;
        padded.push_back(0);
        const auto want = LiteralFindNext(padded, pattern, start);
        const auto got = FindNext(testing::DocumentFromBytes(bytes), P(pattern), static_cast<std::uint16_t>(start));
        ASSERT_EQ(got.has_value(), want.has_value()) << pattern << " from " << start << " round " << round;
        if (got) {
            ASSERT_EQ(got->last, want->first) << pattern << " round " << round;
            ASSERT_EQ(got->length, want->second) << pattern << " round " << round;
        }
    }
}

}  // namespace
}  // namespace vaelo::search
