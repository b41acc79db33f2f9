// Reading the lines of a right-to-left record one after another gives the record's text in
// reading order, at every width. The records are compiled from reading order as the book
// compiler does (FriBidi), and each laid-out line is read back the way a reader reads what is
// drawn: its stored bytes, as displayed, turned into reading order by FriBidi again. Numbers,
// ranges and Latin phrases are the trap: the layout fills lines from a reversed copy, in which
// each of them stands turned around.
#include <gtest/gtest.h>

#include <string>

#include "tests/view/view_fixture.h"
#include "tools/book/letters.h"
#include "view/line_walk.h"
#include "view/paint.h"

namespace vaelo::view {
namespace {

using testing::ViewTest;

std::vector<std::uint8_t> Stored(std::u32string_view reading) {
    std::string why;
    auto bytes = booktool::EncodeText(reading, {.bidi = true}, &why);
    EXPECT_TRUE(bytes) << why;
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// What a reader reads in `n` displayed bytes of a right-to-left record.
std::u32string Read(const std::uint8_t* shown, int n) {
    if (n == 0) return {};
    const auto reading = booktool::DecodeText({shown, shown + n}, {.bidi = true});
    if (!reading) {
        ADD_FAILURE() << "no reading order displays as '" << std::string(shown, shown + n) << "'";
        return {};
    }
    return *reading;
}

std::u32string WithoutSpaces(std::u32string s) {
    std::erase(s, U' ');
    return s;
}

struct OrderCase {
    const char* what;
    std::u32string reading;
    std::uint8_t indent = 0;  // 0x80: the first word hangs
};

const OrderCase kOrderCases[] = {
    {"a range in brackets", U"יש דרך חשובה בין ההרים (בשנים 1784-1956). השירים השלמים"},
    {"numbers apart", U"ועיין עוד (כמו שכתוב בפרק 35, סעיף 5) שם [עמוד 271]."},
    {"a Latin phrase", U"כתב NEW YORK CITY HALL בשנה ההיא"},
    {"a Latin word with its number", U"ראה WINDOWS 10 בבית הספר"},
    {"a decimal, a percent and a prefix", U"עלה ב-3.5% בשנים 1999-2000 בערך"},
    {"a number wider than the line", U"המספר 12345678901234567890 ארוך"},
    {"a Latin phrase wider than the line", U"נאמר THE QUICK BROWN FOX JUMPS OVER שם"},
    {"hyphenated words", U"בית-הספר הגדול-מאוד פתוח"},
    {"a hanging label before a range", U"י\"ב. הפרק (1784-1956) כאן ושם", 0x80},
    {"a hanging record whose text starts with a long number", U"א. 1234567890123456 שם", 0x80},
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.what; }

class LineOrder : public ViewTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(LineOrder, LinesReadInOrderAtEveryWidth) {
    const OrderCase& c = GetParam();
    const std::vector<std::uint8_t> stored = Stored(c.reading);
    const std::string text(stored.begin(), stored.end());
    // Plain text is 6 px a character: one more character a step, so every byte of the text
    // is a line end at some width.
    for (int width = 6; width <= 6 * static_cast<int>(stored.size()) + 6; width += 6) {
        Open(width, 400);
        ASSERT_EQ(Layout({{0x31, c.indent, text}}), ViewResult::Ok);
        const std::uint8_t* doc = view->document.data();
        std::u32string joined;
        std::vector<std::string> shown;
        for (int j = 0; !IsTableEnd(view->lines[j]); ++j) {
            const LineText line = ReadLine(doc, view->lines[j]);
            if (line.hangWord) joined += Read(line.hangWord, line.hangLength) + U" ";
            joined += Read(line.text, line.length) + U" ";
            shown.emplace_back(line.text, line.text + line.length);
        }
        EXPECT_EQ(booktool::EncodeUtf8(WithoutSpaces(joined)),
                  booktool::EncodeUtf8(WithoutSpaces(c.reading)))
            << c.what << ", " << width
            << " px; lines as stored: " << ::testing::PrintToString(shown);
    }
}

INSTANTIATE_TEST_SUITE_P(View, LineOrder, ::testing::ValuesIn(kOrderCases));

// A run wider than the line takes lines of its own, cut in reading order; painting draws each
// part as stored, so each line shows its part the right way round.
TEST_F(ViewTest, RunWiderThanTheLineIsCutInReadingOrderAndPaintedAsStored) {
    // Stored (display order) "b 123456789012345 a": the letters read a, then the number, then b.
    Open(60, 100);
    ASSERT_EQ(Layout({{0x31, 0, "b 123456789012345 a"}}), ViewResult::Ok);
    EXPECT_EQ(testing::Lines(*view),
              (std::vector<std::string>{"20+1 x=54 w=6 h=12 f=0x31", "4+10 x=0 w=60 h=12 f=0x31",
                                        "14+5 x=30 w=30 h=12 f=0x31", "2+1 x=54 w=6 h=12 f=0x31"}));
    surface.ClearLog();
    PaintView(view.get(), false);
    std::vector<std::string> texts;
    for (const std::string& line : Drawn())
        if (line.starts_with("DrawText"))
            texts.push_back(line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1));
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "1234567890", "12345", "b"}));
}

}  // namespace
}  // namespace vaelo::view
