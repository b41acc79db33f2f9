// Copy and Append to ClipBoard through the headless clipboard: which formats go there, what
// appending joins and keeps, and what happens when the clipboard or the memory is not to be had.
#include <gtest/gtest.h>

#include <cstring>

#include "clipboard/rtf.h"
#include "platform/headless/headless_clipboard.h"
#include "platform/headless/headless_platform.h"
#include "tests/clipboard/clipboard_fixture.h"

namespace vaelo::clipboard {
namespace {

using platform::ClipboardFormat;
using testing::Bytes;

// Writes each UTF-16 unit as its two raw bytes in host byte order, with no zero unit added; the
// memcpy is skipped for empty text so no possibly null pointer reaches it.
std::vector<std::uint8_t> UnitsOf(std::u16string_view text) {
    std::vector<std::uint8_t> out(text.size() * 2);
    if (!out.empty()) std::memcpy(out.data(), text.data(), out.size());
    return out;
}

// Keeps every byte, zeros included, so HeldRtf still ends in the clipboard block's trailing zero,
// which the tests append as '\0'.
std::string Chars(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// The RTF paragraph end expected after a copied line; text that itself ends in a line end gets it
// twice.
const std::string kEnd = "\\par\\par\r\n";

class Transfer : public ::testing::Test {
  protected:
    // Builds the document from all but the last byte of the prepared bytes, then copies or appends
    // it to the headless board.
    CopyResult Copy(const Bytes& bytes, content::LetterOptions settings, bool append,
                    const RtfFont& font = {}) {
        const content::Document doc =
            testing::DocumentFromBytes(Bytes(bytes.begin(), bytes.end() - 1));
        return CopyDocument(board, &doc, settings, append, font);
    }
    // The held Unicode text, without its zero unit.
    std::u16string HeldText() {
        // Dividing by two drops any odd last byte; the last unit must be the zero the clipboard
        // block ends with before it is removed.
        EXPECT_TRUE(board.Holds(ClipboardFormat::UnicodeText));
        const auto& d = board.HeldData(ClipboardFormat::UnicodeText);
        std::u16string s(d.size() / 2, u'\0');
        std::memcpy(s.data(), d.data(), s.size() * 2);
        EXPECT_EQ(s.back(), u'\0');
        s.pop_back();
        return s;
    }
    std::string HeldRtf() { return Chars(board.HeldData(ClipboardFormat::RichText)); }

    platform::headless::HeadlessPlatform platform;
    platform::headless::EventLog log;
    // Declared after log because the board is built with a reference to it; each put and get then
    // lands in log.lines.
    platform::headless::HeadlessClipboard board{log};
    const Bytes first = testing::DocumentBytes({{0x31, 0, "ab 1"}});
    const Bytes second = testing::DocumentBytes({{0x31, 2, "c"}});
};

// Both eight-bit bases run the same checks; log is cleared each round so only that round's three
// events are compared.
TEST_F(Transfer, AnEightBitBaseCopiesUnicodeTextAloneAndAppendJoinsItDirectly) {
    for (std::int32_t base : {97, 224}) {
        // Presetting RichText shows that a copy at an eight-bit base replaces any RTF already
        // held, leaving UnicodeText alone.
        board.Preset(ClipboardFormat::RichText, {'{', '}'});
        log.lines.clear();
        const char16_t a = static_cast<char16_t>(base), b = a + 1, c = a + 2;
        ASSERT_EQ(Copy(first, {base, false}, false), CopyResult::Copied);
        EXPECT_EQ(board.HeldFormats(), std::vector{ClipboardFormat::UnicodeText});
        // 14 bytes in the log: these six units plus the zero unit, seven units of two bytes; the
        // append's 24 bytes are eleven units plus the zero.
        EXPECT_EQ(HeldText(), (std::u16string{a, b, u' ', u'1', u'\r', u'\n'}));
        ASSERT_EQ(Copy(second, {base, false}, true), CopyResult::Copied);
        EXPECT_EQ(board.HeldFormats(), std::vector{ClipboardFormat::UnicodeText});
        EXPECT_EQ(HeldText(), (std::u16string{a, b, u' ', u'1', u'\r', u'\n', c} + u"  \r\n"));
        // The get between the two puts shows append reads the held text before writing the joined
        // text.
        EXPECT_EQ(log.lines, (std::vector<std::string>{
                                 "clipboard put unicode-text 14 bytes",
                                 "clipboard get unicode-text: 14 bytes",
                                 "clipboard put unicode-text 24 bytes",
                             }));
    }
}

const std::u16string kFirstText = u"1 \u05D1\u05D0\r\n";
const std::string kFirstBody = "1 \\u1489\\u1488\\par\\par\r\n\\par\\par\r\n";
const std::u16string kSecondText = u"\u05D2  \r\n";
const std::string kSecondBody = "\\u1490   \\par\\par\r\n\\par\\par\r\n";

TEST_F(Transfer, TheUnicodeBaseCopiesRichTextWithItsPlainTextAndAppendsBehindTheSeparators) {
    ASSERT_EQ(Copy(first, {1488, false}, false), CopyResult::Copied);
    EXPECT_EQ(board.HeldFormats(),
              (std::vector{ClipboardFormat::RichText, ClipboardFormat::UnicodeText}));
    const std::string one = RtfHeader() + kFirstBody + "}\r\n";
    EXPECT_EQ(HeldRtf(), one + '\0');
    EXPECT_EQ(HeldText(), kFirstText);

    ASSERT_EQ(Copy(second, {1488, false}, true), CopyResult::Copied);
    // Append cuts the held document's closing "}\r\n" (its last three characters before the zero),
    // then adds the separator, the new body and the closing again.
    EXPECT_EQ(HeldRtf(),
              one.substr(0, one.size() - 3) + RtfSeparator() + kSecondBody + "}\r\n" + '\0');
    EXPECT_EQ(HeldText(), kFirstText + u"\r\n*  *  *  *  *\r\n\r\n" + kSecondText);
}

// Text another program copied (no RTF beside it) stays: it becomes the new document's first
// part, escaped as any text is, and leads the plain text too.
TEST_F(Transfer, AppendAtTheUnicodeBaseKeepsAnotherProgramsPlainText) {
    const std::string header = RtfHeader(), separator = RtfSeparator();
    const std::u16string stars = u"\r\n*  *  *  *  *\r\n\r\n";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> held;  // Unicode text as another program left it
        std::string rtf;                 // the document, without the trailer and zero
        std::u16string text;             // the plain text beside it
    };
    const Case cases[] = {
        {"a word, no line end", UnitsOf(u"hello"), header + "hello" + kEnd + separator,
         u"hello\r\n" + stars},
        {"Hebrew, braces, a backslash and digits", UnitsOf(u"\u05E9\u05DC 12 {a}\\\r\n"),
         header + "\\u1513\\u1500  12 \\{a\\}\\\\" + kEnd + kEnd + separator,
         u"\u05E9\u05DC 12 {a}\\\r\n" + stars},
        {"a zero unit ends it", UnitsOf({u"ab\0cd", 5}), header + "ab" + kEnd + separator,
         u"ab\r\n" + stars},
        {"an odd last byte and a lone surrogate",
         {'x', 0, 0x00, 0xD8, 'y'},
         header + "x\\u55296" + kEnd + separator,
         std::u16string(u"x\xD800\r\n") + stars},
        {"only white space: as Copy", UnitsOf(u" \t\r\n "), header, u""},
        {"nothing: as Copy", {}, header, u""},
    };
    for (const auto& c : cases) {
        // Preset leaves only UnicodeText on the board, so no RTF from an earlier round sits beside
        // it.
        board.Preset(ClipboardFormat::UnicodeText, c.held);
        ASSERT_EQ(Copy(second, {1488, false}, true), CopyResult::Copied) << c.name;
        EXPECT_EQ(HeldRtf(), c.rtf + kSecondBody + "}\r\n" + '\0') << c.name;
        EXPECT_EQ(HeldText(), c.text + kSecondText) << c.name;
    }
}

// The letter codings 97 and 224 copy plain text only; Append at the Unicode base after them
// keeps that text as it keeps any other program's.
TEST_F(Transfer, AppendAtTheUnicodeBaseAfterAnEightBitCopyKeepsItsText) {
    ASSERT_EQ(Copy(first, {224, false}, false), CopyResult::Copied);
    ASSERT_EQ(Copy(second, {1488, false}, true), CopyResult::Copied);
    EXPECT_EQ(HeldRtf(), RtfHeader() + "\\u224\\u225  1" + kEnd + kEnd + RtfSeparator() +
                             kSecondBody + "}\r\n" + '\0');
    EXPECT_EQ(HeldText(), u"\u00E0\u00E1 1\r\n\r\n*  *  *  *  *\r\n\r\n" + kSecondText);
}

TEST_F(Transfer, TheDocumentNamesTheFontItIsGiven) {
    // The given font's name and size (27) appear unchanged in the header's font table and size
    // controls.
    const RtfFont font{u"Noto Serif Hebrew", 27};
    ASSERT_EQ(Copy(first, {1488, false}, false, font), CopyResult::Copied);
    EXPECT_EQ(HeldRtf(), RtfHeader(font) + kFirstBody + "}\r\n" + '\0');
    EXPECT_NE(HeldRtf().find("{\\f0\\fcharset177\\cpg1255 Noto Serif Hebrew;}"), std::string::npos);
    EXPECT_NE(HeldRtf().find("\\rtlch\\af0\\afs27\\ltrch\\f0\\fs27\\uc0"), std::string::npos);
    // An append goes back to the size of the font it is given, for both kinds of text.
    ASSERT_EQ(Copy(second, {1488, false}, true, {u"Other", 40}), CopyResult::Copied);
    EXPECT_NE(
        HeldRtf().find("\\b0\\par\\par\\qr\\rtlch\\afs40\\ltrch\\fs40\\cf0\r\n" + kSecondBody),
        std::string::npos);
}

TEST_F(Transfer, AClipboardThatCannotBeOpenedKeepsWhatItHeld) {
    for (std::int32_t base : {224, 1488}) {
        for (bool append : {false, true}) {
            // The length 4 keeps the zero unit, so HeldText's check of the last unit holds for the
            // text left behind.
            board.Preset(ClipboardFormat::UnicodeText, UnitsOf({u"old", 4}));
            board.failOpen = true;
            // All four combinations of base and append return Unavailable and leave the preset
            // text as it was.
            EXPECT_EQ(Copy(first, {base, false}, append), CopyResult::Unavailable);
            board.failOpen = false;
            EXPECT_EQ(board.HeldFormats(), std::vector{ClipboardFormat::UnicodeText});
            EXPECT_EQ(HeldText(), u"old") << base << " append " << append;
        }
    }
}

// Unlike a clipboard that cannot be opened, a failed allocation leaves the board with no formats,
// the old text included.
TEST_F(Transfer, NoMemoryForAClipboardBlockLeavesTheClipboardEmpty) {
    // At the Unicode base the RTF document and its plain text each need a block.
    const std::pair<std::int32_t, int> cases[] = {{224, 0}, {1488, 0}, {1488, 1}};
    for (const auto& [base, allocations] : cases) {
        board.Preset(ClipboardFormat::UnicodeText, UnitsOf(u"old"));
        platform.heap.FailAllocationsAfter(allocations);
        EXPECT_EQ(PutTextOnClipboard(board, u"new", base, false), TransferResult::NoMemory);
        // Reset restores allocation so later rounds and tests are unaffected.
        platform.heap.Reset();
        EXPECT_TRUE(board.HeldFormats().empty()) << base << " " << allocations;
    }
}

TEST_F(Transfer, NoDocumentNothingToCopy) {
    EXPECT_EQ(CopyDocument(board, nullptr, {1488, false}, false), CopyResult::NothingToCopy);
    const content::Document empty;
    EXPECT_EQ(CopyDocument(board, &empty, {1488, false}, false), CopyResult::NothingToCopy);
    // An empty log shows neither case touched the clipboard.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Transfer, ReadClipboardCopyStopsAtTheFirstZero) {
    struct Case {
        ClipboardFormat held, asked;
        std::vector<std::uint8_t> data;
        std::string copy;  // nothing when empty
    };
    // Unicode text stops at the first zero unit and drops a lone last byte, RTF stops at the first
    // zero byte, and a format that is not held gives no bytes; an empty result has null bytes and
    // length zero.
    const Case cases[] = {
        {ClipboardFormat::UnicodeText,
         ClipboardFormat::UnicodeText,
         {'a', 0, 'b', 0, 0, 0, 'c', 0},
         {'a', 0, 'b', 0}},
        {ClipboardFormat::UnicodeText, ClipboardFormat::UnicodeText, {'a', 0, 'b'}, {'a', 0}},
        {ClipboardFormat::UnicodeText, ClipboardFormat::UnicodeText, {0, 0, 'a', 0}, ""},
        {ClipboardFormat::RichText, ClipboardFormat::RichText, {'{', 'x', 0, '}'}, "{x"},
        {ClipboardFormat::RichText, ClipboardFormat::UnicodeText, {'{', '}'}, ""},
    };
    for (const auto& c : cases) {
        board.Preset(c.held, c.data);
        const ClipboardCopy copy = ReadClipboardCopy(board, c.asked);
        EXPECT_EQ(copy.length, c.copy.size());
        EXPECT_EQ(copy.bytes == nullptr, c.copy.empty());
        if (copy.bytes) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.bytes.get()), copy.length), c.copy);
        }
    }
}

}  // namespace
}  // namespace vaelo::clipboard
