// Copy and Append to ClipBoard through the headless clipboard: which format goes there, what
// appending joins, and what happens when the clipboard or the memory is not to be had.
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

std::vector<std::uint8_t> UnitsOf(std::u16string_view text) {
    std::vector<std::uint8_t> out(text.size() * 2);
    if (!out.empty()) std::memcpy(out.data(), text.data(), out.size());
    return out;
}

std::string Chars(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class Transfer : public ::testing::Test {
  protected:
    CopyResult Copy(const Bytes& bytes, content::LetterOptions settings, bool append) {
        const content::Document doc =
            testing::DocumentFromBytes(Bytes(bytes.begin(), bytes.end() - 1));
        return CopyDocument(board, &doc, settings, append);
    }
    // The held Unicode text, without its zero unit.
    std::u16string HeldText() {
        EXPECT_EQ(board.HeldFormat(), ClipboardFormat::UnicodeText);
        const auto& d = board.HeldData();
        std::u16string s(d.size() / 2, u'\0');
        std::memcpy(s.data(), d.data(), s.size() * 2);
        EXPECT_EQ(s.back(), u'\0');
        s.pop_back();
        return s;
    }

    platform::headless::HeadlessPlatform platform;
    platform::headless::EventLog log;
    platform::headless::HeadlessClipboard board{log};
    const Bytes first = testing::DocumentBytes({{0x31, 0, "ab 1"}});
    const Bytes second = testing::DocumentBytes({{0x31, 2, "c"}});
};

TEST_F(Transfer, AnEightBitBaseCopiesUnicodeTextAloneAndAppendJoinsItDirectly) {
    board.Preset(ClipboardFormat::RichText, {'{', '}'});
    ASSERT_EQ(Copy(first, {224, false}, false), CopyResult::Copied);
    EXPECT_EQ(HeldText(), u"\u00E0\u00E1 1\r\n");
    ASSERT_EQ(Copy(second, {224, false}, true), CopyResult::Copied);
    EXPECT_EQ(HeldText(), u"\u00E0\u00E1 1\r\n\u00E2  \r\n");
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "clipboard put unicode-text 14 bytes",
                             "clipboard get unicode-text: 14 bytes",
                             "clipboard put unicode-text 24 bytes",
                         }));
}

TEST_F(Transfer, TheUnicodeBaseCopiesRichTextAndAppendsBehindTheSeparator) {
    ASSERT_EQ(Copy(first, {1488, false}, false), CopyResult::Copied);
    ASSERT_EQ(board.HeldFormat(), ClipboardFormat::RichText);
    const std::string one =
        std::string(kRtfHeader) + "1 \\u1489\\u1488\\par\\par\r\n\\par\\par\r\n}\r\n";
    EXPECT_EQ(Chars(board.HeldData()), one + '\0');
    ASSERT_EQ(Copy(second, {1488, false}, true), CopyResult::Copied);
    const std::string two = one.substr(0, one.size() - 3) + std::string(kRtfSeparator) +
                            "\\u1490   \\par\\par\r\n\\par\\par\r\n}\r\n";
    EXPECT_EQ(Chars(board.HeldData()), two + '\0');
}

TEST_F(Transfer, AppendingRichTextToPlainTextStartsANewDocument) {
    ASSERT_EQ(Copy(first, {224, false}, false), CopyResult::Copied);
    ASSERT_EQ(Copy(second, {1488, false}, true), CopyResult::Copied);
    EXPECT_EQ(Chars(board.HeldData()),
              std::string(kRtfHeader) + "\\u1490   \\par\\par\r\n\\par\\par\r\n}\r\n" + '\0');
}

TEST_F(Transfer, AClipboardThatCannotBeOpenedKeepsWhatItHeld) {
    for (std::int32_t base : {224, 1488}) {
        for (bool append : {false, true}) {
            board.Preset(ClipboardFormat::UnicodeText, UnitsOf({u"old", 4}));
            board.failOpen = true;
            EXPECT_EQ(Copy(first, {base, false}, append), CopyResult::Unavailable);
            board.failOpen = false;
            EXPECT_EQ(HeldText(), u"old") << base << " append " << append;
        }
    }
}

TEST_F(Transfer, NoMemoryForTheClipboardBlockLeavesTheClipboardEmpty) {
    for (std::int32_t base : {224, 1488}) {
        board.Preset(ClipboardFormat::UnicodeText, UnitsOf(u"old"));
        platform.heap.FailAllocationsAfter(0);
        EXPECT_EQ(PutTextOnClipboard(board, u"new", base, false), TransferResult::NoMemory);
        platform.heap.Reset();
        EXPECT_FALSE(board.HeldFormat()) << base;
    }
}

TEST_F(Transfer, NoDocumentNothingToCopy) {
    EXPECT_EQ(CopyDocument(board, nullptr, {1488, false}, false), CopyResult::NothingToCopy);
    const content::Document empty;
    EXPECT_EQ(CopyDocument(board, &empty, {1488, false}, false), CopyResult::NothingToCopy);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Transfer, ReadClipboardCopyStopsAtTheFirstZero) {
    struct Case {
        ClipboardFormat held, asked;
        std::vector<std::uint8_t> data;
        std::string copy;  // nothing when empty
    };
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
