#include "content/paragraphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaelo::content {
namespace {

using Bytes = std::vector<std::uint8_t>;

// "offset+textLength" for each record the walk yields, then "|" and the refusal's message.
// The data is held in a block of exactly its own size, so a read past it is a sanitizer error.
template <Reading mode>
std::string Walk(const Bytes& data, std::uint32_t from = 0) {
    std::string out;
    auto p =
        BasicParagraphs<mode>(data.data(), static_cast<std::uint32_t>(data.size()), from).begin();
    for (; p; ++p) {
        out += (out.empty() ? "" : " ") + std::to_string(p.Position()) + "+" +
               std::to_string(p->textLength);
        EXPECT_EQ(p->offset, p.Position());
        EXPECT_EQ(p->textOffset + p->textLength, p.TextEnd());
    }
    return out + "|" + RefusalMessage(p.Refusal());
}

TEST(Paragraphs, LenientAndStrictReadingsOfDamagedRecords) {
    struct Case {
        const char* what;
        Bytes data;
        std::uint32_t from;
        const char* lenient;
        const char* strict;
    } const cases[] = {
        {"whole records and their own zero flags byte",
         {0x01, 0, 'a', 0, 0x07, 10, 0, 0},
         0,
         "0+1 4+0|",
         "0+1 4+0|"},
        {"whole records, the data's end ends them",
         {0x01, 0, 'a', 0, 0x01, 0, 0},
         0,
         "0+1 4+0|",
         "0+1 4+0|"},
        {"no data", {}, 0, "|", "|"},
        {"a lone zero flags byte", {0}, 0, "|", "|"},
        {"a zero flags byte with bytes after it",
         {0x01, 0, 'a', 0, 0, 0x01, 0, 'b', 0},
         0,
         "0+1|",
         "0+1|an end record at offset 4 with 4 bytes after it that are never read"},
        {"a zero flags byte first",
         {0, 0x01, 0, 0},
         0,
         "|",
         "|an end record at offset 0 with 3 bytes after it that are never read"},
        {"a text cut short without its zero",
         {0x01, 0, 'a', 0, 0x01, 0, 'b', 'c'},
         0,
         "0+1 4+2|",
         "0+1|the text of the record at offset 4 has no zero byte of its own"},
        {"a record of flags and indent only",
         {0x01, 0},
         0,
         "0+0|",
         "|the text of the record at offset 0 has no zero byte of its own"},
        {"a flags byte with no indent after it",
         {0x01, 0, 'a', 0, 0x01},
         0,
         "0+1|",
         "0+1|the record at offset 4 is cut short before its indent"},
        {"a walk started past the end",
         {0x01, 0, 'a', 0},
         9,
         "|",
         "|the record at offset 9 lies past the end of the data (4 bytes)"},
        {"a walk started at the end", {0x01, 0, 'a', 0}, 4, "|", "|"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Walk<Reading::Lenient>(c.data, c.from), c.lenient) << c.what;
        EXPECT_EQ(Walk<Reading::Strict>(c.data, c.from), c.strict) << c.what;
    }
}

TEST(Paragraphs, ContinueAtMovesTheWalkAndAWalkStopsWhereTheRecordsEnd) {
    // A rule without length whose text the caller skips by a fixed count: the walk goes on
    // where it is sent, even inside what the record called its text.
    const Bytes data{0x07, 0, 'x', 0x01, 0, 'a', 0, 0, 0xEE};
    auto p = Paragraphs(data).begin();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->next, 5);
    p.ContinueAt(3);
    ++p;
    ASSERT_TRUE(p);
    EXPECT_EQ(p->offset, 3);
    EXPECT_EQ(p->textLength, 1);
    ++p;
    EXPECT_FALSE(p);
    EXPECT_EQ(p.Position(), 7u);  // the zero flags byte

    auto strict = StrictParagraphs(data).begin();
    strict.ContinueAt(100);
    ++strict;
    EXPECT_EQ(strict.Refusal().kind, RecordRefusal::Kind::PastEnd);
}

TEST(Paragraphs, PositionsBeyondSixteenBitsStayExact) {
    // Data longer than a document can be (the book tool reads any file): the 16-bit offsets of
    // a record wrap, the walk's own positions do not.
    Bytes data;
    while (data.size() < 70000) {
        data.push_back(0x01);
        data.push_back(0);
        data.insert(data.end(), 997, 'a');
        data.push_back(0);
    }
    std::uint32_t records = 0, last = 0;
    auto p = StrictParagraphs(data).begin();
    for (; p; ++p, ++records) last = p.Position();
    EXPECT_EQ(p.Refusal().kind, RecordRefusal::Kind::None);
    EXPECT_EQ(records, 70u);
    EXPECT_EQ(last, 69000u);
}

}  // namespace
}  // namespace vaelo::content
