// Numbers and Latin words inside right-to-left records come out of a copy in reading order.
// The book compiler stores such records in display order (reordered with FriBidi); a copy must
// give back a reading order that displays as that same stored text.
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "tests/clipboard/clipboard_fixture.h"
#include "tools/book/letters.h"

namespace vaelo::clipboard {
namespace {

using testing::Bytes;

constexpr content::LetterOptions kUnicode{content::kBaseUnicode, false};

std::u32string Widen(std::u16string_view s) { return {s.begin(), s.end()}; }

// Reading order → stored bytes, as the book compiler stores a right-to-left record.
Bytes Stored(std::u32string_view logical) {
    std::string why;
    auto bytes = booktool::EncodeText(logical, {.bidi = true}, &why);
    EXPECT_TRUE(bytes) << why;
    return bytes ? *bytes : Bytes{};
}

// The stored bytes as the characters they show, in stored (display) order.
std::u32string Shown(const Bytes& stored) {
    std::u32string out;
    for (std::uint8_t b : stored) out.push_back(*booktool::CharOfLetterCode(b));
    return out;
}

// What Copy makes of one right-to-left record holding `stored`, without its line end.
std::u32string Copied(const Bytes& stored) {
    const std::string text(stored.begin(), stored.end());
    std::u16string line = testing::CopyText(testing::DocumentBytes({{0x31, 0, text}}), kUnicode);
    EXPECT_GE(line.size(), 2u);
    line.resize(line.size() - 2);
    return Widen(line);
}

TEST(LeftToRightRuns, NumbersKeepTheirOrder) {
    const std::u32string cases[] = {
        U"שער 17",
        U"הספר (ראה שער 12) חדש.",
        U"בשנים 1871-1961 היה",
        U"כמו שכתוב בפרק 12, סעיף 11",
        U"סעיף 1: על החכמה",
        U"יש 50% מהם ו-3.5 מהאחרים",
        U"[עמוד 125]",
        U"12 34 56",
    };
    for (const auto& logical : cases)
        EXPECT_EQ(Copied(Stored(logical)), logical) << booktool::EncodeUtf8(logical);
}

// A number beside a Latin word may belong to its run or stand alone: both display the same,
// so the copy keeps the number with the word.
TEST(LeftToRightRuns, ALatinWordKeepsItsOrderAndTheNumberAfterIt) {
    const std::pair<std::u32string, std::u32string> cases[] = {
        {U"ABC DEF שלום", U"ABC DEF שלום"},
        {U"שלום ABC 12 עולם", U"שלום ABC 12 עולם"},
        {U"AB 3", U"AB 3"},
        {U"שלום 12 ABC", U"שלום ABC 12"},
    };
    for (const auto& [logical, copied] : cases) {
        const Bytes stored = Stored(logical);
        EXPECT_EQ(Copied(stored), copied) << booktool::EncodeUtf8(logical);
        EXPECT_EQ(booktool::LogicalToVisual(copied), Shown(stored));
    }
}

TEST(LeftToRightRuns, EveryRightToLeftRecordOfTheDemoBookComesOutInItsReadingOrder) {
    testing::DemoBook book;
    int records = 0;
    for (int n = 1; n <= 260; ++n) {
        const Bytes doc = book.Article(n);
        std::uint32_t offset = 0;
        while (auto p = content::ReadParagraph(
                   doc.data(), static_cast<std::uint32_t>(doc.size() - 1), offset)) {
            offset = p->next;
            if (p->IsRule() || !(p->flags & content::ParaReversed) || p->textLength == 0) continue;
            const Bytes stored(doc.begin() + p->textOffset,
                               doc.begin() + p->textOffset + p->textLength);
            const auto logical = booktool::VisualToLogical(Shown(stored));
            ASSERT_TRUE(logical) << "article " << n << " offset " << p->offset;
            ASSERT_EQ(Copied(stored), *logical) << "article " << n << " offset " << p->offset;
            ++records;
        }
    }
    EXPECT_GT(records, 1000);
}

// Where the stored text has more than one reading order (a number beside a Latin word may
// belong to it or stand alone, and both display the same), any of them is right: the copy
// must display as the stored text does.
TEST(LeftToRightRuns, RandomTextsComeBackToAReadingOrderThatDisplaysTheSame) {
    // Brackets and Latin letters are kept apart: a bracket pair around Latin text takes the
    // direction of the text before it, which the run finder does not follow.
    const std::u32string withBrackets = U"אבגדהוזחטיכלמנסעפצקרשת   0123456789.,:-%/()[]!?";
    const std::u32string withLatin = U"אבגדהוזחטיכלמנסעפצקרשת   0123456789.,:-%/ABCXYZ!?";
    std::mt19937 rng(5);
    for (int i = 0; i < 20000; ++i) {
        const std::u32string& alphabet = i % 2 ? withBrackets : withLatin;
        std::u32string logical;
        const int n = 1 + static_cast<int>(rng() % 24);
        for (int k = 0; k < n; ++k) logical.push_back(alphabet[rng() % alphabet.size()]);
        const Bytes stored = Stored(logical);
        const std::u32string copied = Copied(stored);
        ASSERT_EQ(booktool::LogicalToVisual(copied), Shown(stored))
            << booktool::EncodeUtf8(logical) << " came back as " << booktool::EncodeUtf8(copied);
    }
}

}  // namespace
}  // namespace vaelo::clipboard
