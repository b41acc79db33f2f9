// The plain-text rendition: lines, rules, indents and blank lines, the letter options a copy
// converts with, and the size rule that every rendition has to fit.
#include "clipboard/plain_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/clipboard/clipboard_fixture.h"

namespace vaelo::clipboard {
namespace {

using testing::Bytes;
using testing::CopyText;
using testing::DocumentBytes;

constexpr content::LetterOptions kLatin{content::kBaseLatin, false};

struct LinesCase {
    const char* name;
    Bytes doc;
    std::u16string expected;
};

// Indent spaces follow the text, and only the low bits of the indent byte count (0x45 gives five
// spaces). A rule record draws that many dashes up to 160, while 161 gives two and 255 gives 190.
// Flag 0xA1 adds a blank line after its record. An empty document gives an empty string.
TEST(PlainText, RecordsBecomeLinesWithIndentsRulesAndBlankLines) {
    const LinesCase cases[] = {
        {"indent 5 follows the text", DocumentBytes({{0x21, 5, "abc"}}), u"abc     \r\n"},
        {"hang bits are no indent", DocumentBytes({{0x21, 0x45, "ab"}}), u"ab     \r\n"},
        {"empty text keeps its indent", DocumentBytes({{0x21, 3, ""}}), u"   \r\n"},
        {"rule 0 is an empty line", DocumentBytes({{0x07, 0, ""}}), u"\r\n"},
        {"rule 160", DocumentBytes({{0x27, 160, ""}}), std::u16string(160, u'-') + u"\r\n"},
        {"rule 161", DocumentBytes({{0x27, 161, ""}}), u"--\r\n"},
        {"rule 255", DocumentBytes({{0x27, 255, ""}}), std::u16string(190, u'-') + u"\r\n"},
        {"blank after the last record too", DocumentBytes({{0x21, 0, "a"}, {0xA1, 0, "b"}}),
         u"a\r\nb\r\n\r\n"},
        {"three records, three lines",
         DocumentBytes({{0x21, 0, "a"}, {0x21, 0, "b c"}, {0x21, 0, "12"}}), u"a\r\nb c\r\n12\r\n"},
        {"no records", DocumentBytes({}), u""},
    };
    for (const auto& c : cases) EXPECT_EQ(CopyText(c.doc, kLatin), c.expected) << c.name;
}

TEST(PlainText, TheUnicodeBaseInvertsReverseAndTheSettingsStayAsTheyWere) {
    // One record: letters, a bracket and an indent of 2.
    const Bytes doc = DocumentBytes({{0x31, 2, "ab(c"}});
    struct Case {
        std::int32_t base;
        bool reverse;  // in the settings
        std::u16string expected;
    };
    // Bases 97 and 224 take the reverse setting as it is: at 224, reversed text runs backwards and
    // the bracket turns round. At 1488, the Unicode base, the setting is inverted, so unreversed
    // settings give reversed text. The two indent spaces stay at the end either way.
    const Case cases[] = {
        {97, false, u"ab(c  \r\n"},
        {97, true, u"ab(c  \r\n"},
        {224, false, u"\u00E0\u00E1(\u00E2  \r\n"},
        {224, true, u"\u00E2)\u00E1\u00E0  \r\n"},
        {1488, false, u"\u05D2)\u05D1\u05D0  \r\n"},
        {1488, true, u"\u05D0\u05D1(\u05D2  \r\n"},
    };
    for (const auto& c : cases) {
        const content::LetterOptions settings{c.base, c.reverse};
        EXPECT_EQ(CopyText(doc, settings), c.expected) << c.base << " reverse " << c.reverse;
        // The settings are copied in as a const value; the check shows the caller's reverse flag
        // is the same after the copy.
        EXPECT_EQ(settings.reverse, c.reverse);
    }
}

// Renders into a block of exactly `size` bytes with guard bytes after it.
RenderResult RenderInto(const Bytes& doc, std::size_t size, std::vector<std::uint8_t>& memory) {
    // The 64 bytes past `size` are guards filled with 0xA5; bytes inside the block start with the
    // same value.
    memory.assign(size + 64, 0xA5);
    // The length leaves out the last zero byte, as CopyText does, and the copy's own letter
    // options are used.
    return RenderPlainText(doc.data(), static_cast<std::uint32_t>(doc.size() - 1),
                           CopyLetterOptions({1488, false}),
                           reinterpret_cast<char16_t*>(memory.data()), size);
}

bool GuardIntact(const std::vector<std::uint8_t>& memory, std::size_t size) {
    for (std::size_t i = size; i < memory.size(); ++i)
        if (memory[i] != 0xA5) return false;
    return true;
}

// Every flags byte and text byte is nonzero, so no record or list ends early. Rule records carry
// no text. The final zero is the one that callers' lengths leave out.
Bytes RandomDocument(std::mt19937& rng) {
    Bytes out;
    const int records = static_cast<int>(rng() % 40);
    for (int r = 0; r < records; ++r) {
        std::uint8_t flags = static_cast<std::uint8_t>(1 + rng() % 255);
        out.push_back(flags);
        out.push_back(static_cast<std::uint8_t>(rng()));
        if (!content::IsRule(flags)) {
            const int n = static_cast<int>(rng() % 300);
            for (int k = 0; k < n; ++k) out.push_back(static_cast<std::uint8_t>(1 + rng() % 255));
        }
        out.push_back(0);
    }
    out.push_back(0);
    return out;
}

// MeasurePlainText's size must be enough for all 260 demo articles and 300 random documents: each
// renders as Fitted into exactly that many bytes, with the guards untouched.
TEST(PlainText, TheSizeRuleLeavesRoomForEveryDemoArticleAndRandomDocuments) {
    testing::DemoBook book;
    std::vector<Bytes> docs;
    for (int n = 1; n <= 260; ++n) docs.push_back(book.Article(n));
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) docs.push_back(RandomDocument(rng));
    std::vector<std::uint8_t> memory;
    for (const Bytes& doc : docs) {
        const std::size_t size =
            MeasurePlainText(doc.data(), static_cast<std::uint32_t>(doc.size() - 1));
        ASSERT_EQ(RenderInto(doc, size, memory), RenderResult::Fitted);
        ASSERT_TRUE(GuardIntact(memory, size));
    }
}

TEST(PlainText, ABlockTooSmallIsRefusedAndNothingIsWrittenPastIt) {
    const Bytes doc = DocumentBytes({{0xA1, 3, "abc 12"}, {0x27, 170, ""}});
    const std::u16string text = CopyText(doc, {1488, false});
    // Two bytes per UTF-16 unit, plus the terminator: for N units, exact is 2N + 2.
    const std::size_t exact = 2 * (text.size() + 1);
    std::vector<std::uint8_t> memory;
    for (std::size_t size = 0; size < exact; ++size) {
        EXPECT_EQ(RenderInto(doc, size, memory), RenderResult::Overflow) << size;
        EXPECT_TRUE(GuardIntact(memory, size)) << size;
    }
    EXPECT_EQ(RenderInto(doc, exact, memory), RenderResult::Fitted);
    // Comparing exact bytes also checks the terminating zero, because c_str supplies it.
    EXPECT_EQ(std::memcmp(memory.data(), text.c_str(), exact), 0);
    // An odd last byte is never used.
    EXPECT_EQ(RenderInto(doc, exact - 1, memory), RenderResult::Overflow);
}

}  // namespace
}  // namespace vaelo::clipboard
