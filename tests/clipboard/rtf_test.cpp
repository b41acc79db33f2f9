// The rich-text writer: the body's escapes and spaces, the sizing pass as an upper bound, the
// font the document names, and appending to whatever the clipboard held.
#include "clipboard/rtf.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

namespace vaelo::clipboard {
namespace {

// Runs the sizing pass first (a null buffer returns an upper bound), fills one byte more than that
// bound with 0xA5 for the terminating zero, then trims to the count the writing pass returns.
std::string Body(std::u16string_view text) {
    std::string out(WriteRtfBody(text, nullptr) + 1, '\xA5');
    const std::size_t n = WriteRtfBody(text, reinterpret_cast<std::uint8_t*>(out.data()));
    out.resize(n);
    return out;
}

// Appends `text` to the bytes in `old` with the default font, and checks that the buffer exists
// and holds a zero just past `length`.
std::string Document(std::string_view old, std::u16string_view text) {
    RtfDocument doc =
        BuildRtfDocument({reinterpret_cast<const std::uint8_t*>(old.data()), old.size()}, text);
    EXPECT_TRUE(doc.bytes);
    EXPECT_EQ(doc.bytes[doc.length], 0);
    return {reinterpret_cast<const char*>(doc.bytes.get()), doc.length};
}

// Each body ends with this group. Every run of line-end characters gives one group, and the end of
// the text gives one more, so "12\n\r\r3" becomes "12" + kEnd + "3" + kEnd.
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
    // Streams the actual body so that a failure shows it.
    for (const auto& c : cases) EXPECT_EQ(Body(c.text), c.body) << Body(c.text);
}

// The fixed seed makes every run draw the same 20000 texts, each under 64 units long.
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
        // Adds 16 guard bytes past the bound and terminator. The checks that follow require the
        // writer to stay within the bound, end with a zero it wrote itself, put no zero earlier
        // and touch none of the guard bytes.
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

// With nothing held before, the document is the header, the body and a closing brace with CR LF.
TEST(RtfDocument, CopyMakesHeaderBodyAndTrailer) {
    const std::string doc = Document("", u"\u05D0");
    EXPECT_EQ(doc, RtfHeader() + "\\u1488" + kEnd + "}\r\n");
    EXPECT_TRUE(WellFormed(doc));
}

// The reader's pixels in half points: × 3 / 2 (a 1/96-inch pixel, a 1/72-inch point), rounded.
TEST(RtfFont, PixelsBecomeHalfPoints) {
    // Examples: 17 px is 25.5 half points, rounded to 26; 13 px is 19.5, rounded to 20. Here 5000
    // px gives 1500, and 0 and -16 both give 20.
    const std::pair<int, int> cases[] = {{1, 2},       {10, 15},  {13, 20},   {16, 24},
                                         {17, 26},     {72, 108}, {200, 300}, {1000, 1500},
                                         {5000, 1500}, {0, 20},   {-16, 20}};
    for (const auto& [pixels, halfPoints] : cases)
        EXPECT_EQ(HalfPointsForPixels(pixels), halfPoints) << pixels;
}

// An empty face, or one left empty once characters are dropped, becomes "David". A zero unit ends
// the name. A negative pixel count is taken as its size: -20 gives 30. INT_MIN still gives 1500.
TEST(RtfFont, TheReadersFaceAndSizeAsTheDocumentNamesThem) {
    struct Case {
        std::u16string face;
        int pixels;
        std::string fontTable;  // the entry's name
        int halfPoints;
    };
    const Case cases[] = {
        {u"Noto Serif Hebrew", 16, "Noto Serif Hebrew", 24},
        {u"", 16, "David", 24},
        {std::u16string(u"Frank\0junk", 10), -20, "Frank", 30},  // a character height
        {u"Face", std::numeric_limits<int>::min(), "Face", 1500},
        // What a name cannot hold is escaped or left out; beyond ASCII, escapes with '?'.
        {u"\u05D3\u05D5\u05D3 {1}\\x", 13, "\\u1491?\\u1493?\\u1491? \\{1\\}\\\\x", 20},
        {u"A;B\tC\x7F", 13, "ABC", 20},
        {u";\t ", 13, "David", 20},
    };
    for (const auto& c : cases) {
        const RtfFont font = RtfFontFor(c.face, c.pixels);
        EXPECT_EQ(font.halfPoints, c.halfPoints) << c.fontTable;
        const std::string n = std::to_string(c.halfPoints);
        const std::string header = RtfHeader(font);
        EXPECT_NE(header.find("{\\fonttbl{\\f0\\fcharset177\\cpg1255 " + c.fontTable + ";}}"),
                  std::string::npos)
            << header;
        // The right-to-left size (\afs) and the left-to-right size (\fs) both take the reader's
        // size.
        EXPECT_NE(header.find("\\rtlch\\af0\\afs" + n + "\\ltrch\\f0\\fs" + n + "\\uc0\r\n"),
                  std::string::npos)
            << header;
        // The separator is centred, bold and in colour 2 at 72 half points. It then returns to
        // right alignment, colour 0 and the reader's size, so that the appended text reads like
        // the rest.
        EXPECT_EQ(RtfSeparator(font),
                  "\\qc\\cf2\\fs72\\b*  *  *  *  *\\b0\\par\\par\\qr\\rtlch\\afs" + n +
                      "\\ltrch\\fs" + n + "\\cf0\r\n");
        // A header closed by a single brace must balance on its own.
        EXPECT_TRUE(WellFormed(header + "}\r\n")) << header;
    }
}

TEST(RtfDocument, AppendingCutsTheOldDocumentBackToItsClosingBrace) {
    const std::string sep = RtfSeparator();
    const std::string tail = "\\u1488" + kEnd + "}\r\n";
    const std::string header = RtfHeader();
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

// The other program's text is escaped exactly like a body. Lone surrogates are written as their
// values (0xDC00 as 56320), and the following '5' takes a delimiting space.
TEST(RtfDocument, AnotherProgramsTextComesFirstEscaped) {
    const RtfFont font{u"Noto Serif Hebrew", 24};
    const std::string tail = RtfSeparator(font) + "\\u1488" + kEnd + "}\r\n";
    const std::pair<std::u16string, std::string> cases[] = {
        {u"caf\u00E9 {1}", "caf\\u233  \\{1\\}" + kEnd},
        {u"\u05D0\u05D1\r\n\r\nx}", "\\u1488\\u1489" + kEnd + "x\\}" + kEnd},
        {std::u16string(u"\xDC00\xD800"
                        u"5"),
         "\\u56320\\u55296 5" + kEnd},
    };
    for (const auto& [previous, body] : cases) {
        const RtfDocument doc = BuildRtfDocumentAfterText(previous, u"\u05D0", font);
        ASSERT_TRUE(doc.bytes);
        const std::string bytes(reinterpret_cast<const char*>(doc.bytes.get()), doc.length);
        EXPECT_EQ(bytes, RtfHeader(font) + body + tail);
        EXPECT_TRUE(WellFormed(bytes));
    }
    // Nothing before: the document Copy makes.
    const RtfDocument alone = BuildRtfDocumentAfterText(u"", u"\u05D0", font);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(alone.bytes.get()), alone.length),
              RtfHeader(font) + "\\u1488" + kEnd + "}\r\n");
}

TEST(RtfDocument, AnyTextBeforeGivesOneWellFormedDocument) {
    // Units that matter to the writer, lone surrogates among them, and a text of megabytes.
    const std::u16string pool = u"{}\\\r\n \t\x01 09a\u00E9\u05D0\uFB2C\xD800\xDC00\uFFFF";
    std::mt19937 rng(11);
    for (int i = 0; i < 2000; ++i) {
        std::u16string previous;
        // The first text holds 3 << 20 units, 3,145,728; the others hold fewer than 200.
        const std::size_t n = i == 0 ? 3u << 20 : rng() % 200;
        for (std::size_t k = 0; k < n; ++k) previous.push_back(pool[rng() % pool.size()]);
        // Uses a face with a brace in it, so the name's escaping is part of every well-formed
        // check.
        const RtfDocument doc = BuildRtfDocumentAfterText(previous, u"\u05D0 1", {u"x{", 30});
        ASSERT_TRUE(doc.bytes);
        ASSERT_EQ(doc.bytes[doc.length], 0);
        ASSERT_TRUE(WellFormed({reinterpret_cast<const char*>(doc.bytes.get()), doc.length})) << i;
    }
}

TEST(RtfDocument, AnyOldContentGivesOneWellFormedDocument) {
    // Bytes that matter to the cut-back, and documents of every size up to megabytes.
    const std::string pool("{}\\\r\n \t\0ab\x80\xFF", 12);
    std::mt19937 rng(3);
    for (int i = 0; i < 3000; ++i) {
        // Odd iterations start like a real document. The first two iterations, one with the header
        // and one without, are megabytes long. The pool contains a zero byte and non-ASCII bytes.
        std::string old = i % 2 ? "{\\rtf1" : "";
        const std::size_t n = i < 2 ? 3u << 20 : rng() % 200;
        for (std::size_t k = 0; k < n; ++k) old.push_back(pool[rng() % pool.size()]);
        ASSERT_TRUE(WellFormed(Document(old, u"\u05D0 1"))) << i;
    }
}

}  // namespace
}  // namespace vaelo::clipboard
