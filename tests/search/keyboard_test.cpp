#include <gtest/gtest.h>

#include "search/keyboard.h"
#include "search/pattern.h"

namespace vaelo::search {
namespace {

TEST(KeyFromPoint, FindsTheKeyUnderATap) {
    // Base units 6 and 13 put the picture's corner at (10, 115): 7 × 6 / 4 = 10.5 and
    // 71 × 13 / 8 = 115.4, both cut toward zero.
    constexpr int kX = 10, kY = 115;
    struct Case {
        int dx, dy, key;
    } cases[] = {
        {136, 0, 1},      // the top row's rightmost key
        {152, 24, 1},
        {0, 0, 9},        // its leftmost
        {16, 24, 9},
        {17, 25, 17},     // second row, second column from the left
        {136, 74, 19},    // third row, rightmost
        {0, 50, 27},
        {153, 0, kNoKey}, // the rightmost pixel column is no key
        {153, 60, kNoKey},
        {34, 75, 0},      // the space bar: columns 2 to 6 of the fourth band
        {118, 94, 0},
        {33, 80, kNoKey},
        {119, 80, kNoKey},
        {-1, 10, kNoKey}, // off the picture
        {10, -1, kNoKey},
        {10, 95, kNoKey},
        {154, 10, kNoKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(KeyFromPoint(kX + c.dx, kY + c.dy, 6, 13), c.key);
    }
}

TEST(KeyCharacter, TypesTheLettersInKeyOrder) {
    EXPECT_EQ(KeyCharacter(0, 1488), u' ');
    EXPECT_EQ(KeyCharacter(1, 1488), u'\u05D0');
    EXPECT_EQ(KeyCharacter(11, 1488), u'\u05DB');  // kaf before its final form
    EXPECT_EQ(KeyCharacter(12, 1488), u'\u05DA');
    EXPECT_EQ(KeyCharacter(27, 1488), u'\u05EA');
    EXPECT_EQ(KeyCharacter(27, 224), char16_t{0xFA});
    EXPECT_EQ(KeyCharacter(15, 97), u'n');  // final mem
    EXPECT_FALSE(KeyCharacter(28, 1488));
    EXPECT_FALSE(KeyCharacter(-1, 1488));
}

FieldText TapAll(std::initializer_list<int> keys, std::int32_t base) {
    FieldText field;
    for (int k : keys) EXPECT_TRUE(TypeCharacter(field, *KeyCharacter(k, base)));
    return field;
}

TEST(TypeCharacter, KeepsTheCaretLeftOfEachNewCharacter) {
    const FieldText field = TapAll({1, 2, 3}, 1488);
    EXPECT_EQ(field.text, u"\u05D2\u05D1\u05D0");
    EXPECT_EQ(field.selectionStart, 0u);
    EXPECT_EQ(field.selectionEnd, 0u);

    // A selection is replaced, and the caret stands before the new character.
    FieldText selected{u"abcd", 1, 3};
    ASSERT_TRUE(TypeCharacter(selected, u'x'));
    EXPECT_EQ(selected.text, u"axd");
    EXPECT_EQ(selected.selectionStart, 1u);
    EXPECT_EQ(selected.selectionEnd, 1u);

    // A full field takes nothing more and keeps its caret; with all of it selected it does.
    FieldText full{std::u16string(kFieldMax, u'a'), 4, 4};
    EXPECT_FALSE(TypeCharacter(full, u'b'));
    EXPECT_EQ(full.text.size(), kFieldMax);
    EXPECT_EQ(full.selectionStart, 4u);
    full.selectionStart = 0;
    full.selectionEnd = kFieldMax;
    ASSERT_TRUE(TypeCharacter(full, u'b'));
    EXPECT_EQ(full.text, u"b");

    // Rubbing out takes the character typed last, the one after the caret.
    FieldText typed = TapAll({1, 2, 3}, 1488);
    ASSERT_TRUE(EraseTyped(typed));
    EXPECT_EQ(typed.text, u"\u05D1\u05D0");
    FieldText end{u"ab", 2, 2};
    EXPECT_FALSE(EraseTyped(end));
}

TEST(TypedCharacter, AWordTypedInReadingOrderFindsWhatItsKeysFind) {
    // The word shin, lamed, vav, final mem, typed on the computer's keyboard in reading order
    // and tapped on the picture in the same order.
    const std::u16string word = u"\u05E9\u05DC\u05D5\u05DD";
    for (std::int32_t base : {1488, 224, 97}) {
        SCOPED_TRACE(base);
        FieldText typed;
        for (char16_t c : word) ASSERT_TRUE(TypeCharacter(typed, *TypedCharacter(c, base)));
        const FieldText tapped = TapAll({26, 13, 6, 15}, base);
        EXPECT_EQ(typed.text, tapped.text);
        const auto pattern = PatternFromText(typed.text, base);
        EXPECT_FALSE(pattern.refused);
        // Stored text is in display order: the word's last letter first.
        EXPECT_EQ(std::string(pattern.pattern.bytes().begin(), pattern.pattern.bytes().end()), "nfmz");
    }
}

// What is typed in reading order, '<' standing for Backspace, and the field it leaves in
// display order (the caret as '|'): letters run right to left, numbers left to right, as the
// book's stored text holds them.
TEST(TypeCharacter, NumbersKeepTheirReadingOrderAmongLetters) {
    struct Case {
        std::u16string typed, field;
    } cases[] = {
        {u"291", u"291|"},
        {u"אב", u"|בא"},
        {u"א 12", u"12| א"},
        {u"12 א", u"|א 12"},          // a letter after a number goes to its left
        {u"12 34", u"34| 12"},
        {u"א12ב", u"|ב12א"},
        {u"291<", u"29|"},                        // Backspace takes the digit typed last
        {u"12א<", u"12|"},                   // and after a letter the caret goes back to the number's end
        {u"12א<3", u"123|"},
        {u"12א<ב", u"|ב12"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        FieldText field;
        for (char16_t k : c.typed) {
            if (k == u'<')
                EraseTyped(field);
            else
                TypeCharacter(field, k);
        }
        std::u16string shown = field.text;
        ASSERT_EQ(field.selectionStart, field.selectionEnd);
        shown.insert(field.selectionStart, 1, u'|');
        EXPECT_TRUE(shown == c.field);
    }
    // Digits over a selection replace it; a letter typed over a selection right of a number
    // goes to the number's left.
    FieldText selected{u"12ab", 2, 4};
    ASSERT_TRUE(TypeCharacter(selected, u'x'));
    EXPECT_TRUE(selected.text == u"x12");
    EXPECT_EQ(selected.selectionStart, 0u);
}

TEST(TypedCharacter, RefusesWhatNoPatternByteStandsFor) {
    struct Case {
        char32_t typed;
        std::int32_t base;
        int want;  // -1: refused
    } cases[] = {
        {U'\u05D0', 224, 0xE0},
        {U'\u05EA', 97, '{'},
        {U'?', 1488, '?'},
        {U'*', 1488, '*'},
        {U'7', 1488, '7'},
        {U' ', 1488, ' '},
        {char32_t{0xE5}, 224, 0xE5},  // already a letter's display code
        {U'\u0100', 1488, -1},        // low 8 bits zero: would end the pattern
        {U'\u0200', 224, -1},
        {U'\u0141', 1488, -1},        // would become the byte 0x41
        {U'\u05EB', 1488, -1},        // just past the letters
        {U'\u05C3', 1488, -1},
        {U'\t', 1488, -1},
        {char32_t{0x7F}, 1488, -1},
        {char32_t{0xE5}, 1488, -1},   // a letter only under the code-page base
        {U'\U0001F600', 1488, -1},
        {U'a', 1488, -1},             // would search for alef while the field shows a
        {U'a', 97, 'a'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.typed));
        const auto got = TypedCharacter(c.typed, c.base);
        if (c.want < 0) {
            EXPECT_FALSE(got);
        } else {
            ASSERT_TRUE(got);
            EXPECT_EQ(*got, static_cast<char16_t>(c.want));
        }
    }
}

}  // namespace
}  // namespace vaelo::search
