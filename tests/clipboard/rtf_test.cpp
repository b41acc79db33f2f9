// The rich-text writer: the body's escapes and spaces, the sizing pass as an upper bound, and
// appending to whatever the clipboard held under the rich-text format.
#include "clipboard/rtf.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vaelo::clipboard {
namespace {

std::string Body(std::u16string_view text) {
    std::string out(WriteRtfBody(text, nullptr) + 1, '\xA5');
    const std::size_t n = WriteRtfBody(text, reinterpret_cast<std::uint8_t*>(out.data()));
    out.resize(n);
    return out;
}

std::string Document(std::string_view old, std::u16string_view text) {
    RtfDocument doc =
        BuildRtfDocument({reinterpret_cast<const std::uint8_t*>(old.data()), old.size()}, text);
    EXPECT_TRUE(doc.bytes);
    EXPECT_EQ(doc.bytes[doc.length], 0);
    return {reinterpret_cast<const char*>(doc.bytes.get()), doc.length};
}

const std::string kEnd = "\\par\\par\r\n";

TEST(RtfBody, CharactersBecomeTextEscapesAndParagraphs) {
    struct Case {
        std::u16string text;
        std::string body;
    };
    const Case cases[] = {
        {u"", kEnd},
        // Line-end runs are one paragraph group; spaces after a plain character stay as many.
        {u"AB  C\r\n\r\n", "AB  C" + kEnd + kEnd},
        {u"\u05D05", "\\u1488 5" + kEnd},
        {u"\u05D0 ", "\\u1488  " + kEnd},
        {u"\u05D0  x", "\\u1488   x" + kEnd},
        {u"\u05D0\u05D1", "\\u1488\\u1489" + kEnd},
        {u"\uFB2C", "\\u1513\\u1468\\u1473" + kEnd},
        {u"\uFB2C7", "\\u1513\\u1468\\u1473 7" + kEnd},
        {u"\uFB4B\uFB29", "\\u1493\\u1465\\u64297" + kEnd},
        {u"\u00E9\t", "\\u233\\u9" + kEnd},
        {u"{a}\\", "\\{a\\}\\\\" + kEnd},
        {u"\u05D0}", "\\u1488\\}" + kEnd},
        {u"\U0001F600", "\\u55357\\u56832" + kEnd},
        {u"12\n\r\r3", "12" + kEnd + "3" + kEnd},
    };
    for (const auto& c : cases) EXPECT_EQ(Body(c.text), c.body) << Body(c.text);
}

TEST(RtfBody, TheSizingPassBoundsTheWritingPassOnRandomTexts) {
    // Every kind of character the sizing counts differently, surrogates (paired and lone) and
    // characters above 9999 among them.
    const std::u16string pool =
        u"  \r\n\r\n09ab{}\\~\t\x01\x7F\u00E9\u03E7\u03E8\u05D0\u05EA\uFB2C\uFB4B\uFB29\u2710"
        u"\u270F\u4E00\uFFFF\xD83D\xDE00\xDBFF";
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::u16string text;
        const int n = static_cast<int>(rng() % 64);
        for (int k = 0; k < n; ++k) text.push_back(pool[rng() % pool.size()]);
        const std::size_t bound = WriteRtfBody(text, nullptr);
        std::string out(bound + 1 + 16, '\xA5');
        const std::size_t written = WriteRtfBody(text, reinterpret_cast<std::uint8_t*>(out.data()));
        ASSERT_LE(written, bound);
        ASSERT_EQ(out[written], '\0');
        ASSERT_EQ(out.find('\0'), written);
        ASSERT_EQ(out.find_first_not_of('\xA5', bound + 1), std::string::npos);
    }
}

// A document whose groups all close, the last brace closing the first, and nothing after.
::testing::AssertionResult WellFormed(const std::string& doc) {
    if (doc.rfind("{\\rtf1", 0) != 0) return ::testing::AssertionFailure() << "no header";
    long depth = 0;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        if (doc[i] == '\\')
            ++i;
        else if (doc[i] == '{')
            ++depth;
        else if (doc[i] == '}' && --depth == 0 && doc.substr(i) != "}\r\n")
            return ::testing::AssertionFailure() << "closed at " << i << " of " << doc.size();
        if (depth < 0) return ::testing::AssertionFailure() << "unbalanced at " << i;
    }
    if (depth != 0) return ::testing::AssertionFailure() << depth << " groups left open";
    return ::testing::AssertionSuccess();
}

TEST(RtfDocument, CopyMakesHeaderBodyAndTrailer) {
    EXPECT_EQ(kRtfHeader.size(), 180u);
    EXPECT_EQ(kRtfSeparator.size(), 52u);
    const std::string doc = Document("", u"\u05D0");
    EXPECT_EQ(doc, std::string(kRtfHeader) + "\\u1488" + kEnd + "}\r\n");
    EXPECT_TRUE(WellFormed(doc));
}

TEST(RtfDocument, AppendingCutsTheOldDocumentBackToItsClosingBrace) {
    const std::string sep(kRtfSeparator);
    const std::string tail = "\\u1488" + kEnd + "}\r\n";
    const std::string header(kRtfHeader);
    struct Case {
        const char* name;
        std::string old;
        std::string expected;
    };
    const Case cases[] = {
        {"brace, CR LF and spaces", header + "x" + kEnd + "}\r\n  \t ",
         header + "x" + kEnd + sep + tail},
        {"only the closing brace goes", "{\\rtf1 {\\b x}}", "{\\rtf1 {\\b x}" + sep + tail},
        {"an escaped brace closes nothing", "{\\rtf1 a\\}}", "{\\rtf1 a\\}" + sep + tail},
        {"bytes after the document are dropped", "{\\rtf1 x}}\r\nzz", "{\\rtf1 x" + sep + tail},
        {"cut off inside a group", "{\\rtf1 {\\b x", "{\\rtf1 {\\b x}" + sep + tail},
        {"cut off after a backslash", "{\\rtf1 x\\", "{\\rtf1 x" + sep + tail},
        {"a zero byte ends the old one", std::string("{\\rtf1 x}\0{\\rtf1 y}", 20),
         "{\\rtf1 x" + sep + tail},
        {"only spaces: a new document", "  \r\n ", header + tail},
        {"only a brace: kept as text", "}", header + "\\}" + kEnd + sep + tail},
        {"not rich text: kept as text", "caf\xC3\xA9", header + "caf\\u233" + kEnd + sep + tail},
        {"not UTF-8 either: bytes as they are", "\xE0\xE1",
         header + "\\u224\\u225" + kEnd + sep + tail},
    };
    for (const auto& c : cases) {
        const std::string doc = Document(c.old, u"\u05D0");
        EXPECT_EQ(doc, c.expected) << c.name;
        EXPECT_TRUE(WellFormed(doc)) << c.name;
    }
}

TEST(RtfDocument, AnyOldContentGivesOneWellFormedDocument) {
    // Bytes that matter to the cut-back, and documents of every size up to megabytes.
    const std::string pool("{}\\\r\n \t\0ab\x80\xFF", 12);
    std::mt19937 rng(3);
    for (int i = 0; i < 3000; ++i) {
        std::string old = i % 2 ? "{\\rtf1" : "";
        const std::size_t n = i < 2 ? 3u << 20 : rng() % 200;
        for (std::size_t k = 0; k < n; ++k) old.push_back(pool[rng() % pool.size()]);
        ASSERT_TRUE(WellFormed(Document(old, u"\u05D0 1"))) << i;
    }
}

}  // namespace
}  // namespace vaelo::clipboard
