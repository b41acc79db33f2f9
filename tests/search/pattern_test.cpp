#include <gtest/gtest.h>

#include <string>

#include "content/letter_code.h"
#include "search/pattern.h"

namespace vaelo::search {
namespace {

std::string Text(const Pattern& p) { return {p.bytes().begin(), p.bytes().end()}; }

TEST(PatternFromText, TurnsTheFieldIntoPatternBytesInFieldOrder) {
    struct Case {
        std::u16string field;
        std::int32_t base;
        std::string want;
    } cases[] = {
        {u"\u05D0\u05EA", 1488, "a{"},
        {u"\u00E0?*\u00FA", 224, "a?*{"},
        {u"ab", 97, "ab"},
        {u"a  b   c", 1488, "a b c"},  // runs of spaces become one space
        {u"   ", 1488, " "},           // only spaces: one space, and a search for it
        {u"", 1488, ""},
        {u"12-3", 1488, "12-3"},
        {std::u16string(40, u'\u05D1'), 1488, std::string(33, 'b')},  // the field holds 33
    };
    for (const auto& c : cases) {
        const auto got = PatternFromText(c.field, c.base);
        EXPECT_FALSE(got.refused);
        EXPECT_EQ(Text(got.pattern), c.want);
    }
}

TEST(PatternFromText, RefusesCharactersNoByteStandsFor) {
    for (char16_t bad : {u'\u0100', u'\u0161', u'\u05EB', u'\t'}) {
        const std::u16string field = std::u16string(u"\u05D0") + bad + u"\u05D1";
        const auto got = PatternFromText(field, 1488);
        ASSERT_TRUE(got.refused);
        EXPECT_EQ(*got.refused, 1u);
        EXPECT_TRUE(got.pattern.empty());
    }
    // Past the 33 characters the field holds, nothing is read.
    EXPECT_FALSE(PatternFromText(std::u16string(33, u'a') + u'\u0100', 97).refused);
}

TEST(PatternFromText, TakesAReversedShowingAsItStands) {
    // With Reverse on, the field shows the stored pattern reversed with its brackets
    // mirrored; OK without a change stores the characters in that shown order.
    const std::uint8_t stored[] = {'(', 'a', 'b', 0};
    platform::HeapArray<char16_t> owned;
    const char16_t* shown = content::ConvertLetterCode(stored, nullptr, 3, {1488, true}, &owned);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::u16string(shown), u"\u05D1\u05D0)");
    EXPECT_EQ(Text(PatternFromText(shown, 1488).pattern), "ba)");
}

TEST(Pattern, AStoredValueIsReadSafely) {
    const std::uint8_t noZero[40] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n',
                                     'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', 'a',
                                     'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm'};
    EXPECT_EQ(Text(Pattern::FromStored(noZero)), std::string(reinterpret_cast<const char*>(noZero), 33));
    const std::uint8_t early[] = {'a', 'b', 0, 'c'};
    EXPECT_EQ(Text(Pattern::FromStored(early)), "ab");
    EXPECT_TRUE(Pattern::FromStored({}).empty());
    const std::uint8_t zeroFirst[] = {0, 'a'};
    EXPECT_TRUE(Pattern::FromStored(zeroFirst).empty());
    EXPECT_EQ(Pattern::FromStored(early).c_str()[2], 0);

    EXPECT_FALSE(Pattern::FromBytes(noZero));
    EXPECT_FALSE(Pattern::FromBytes(early));
}

}  // namespace
}  // namespace vaelo::search
