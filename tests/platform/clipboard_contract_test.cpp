// The clipboard contract, run against both backends: a format round-trips, a put of several
// formats holds them all, a put leaves only its own formats, emptying leaves nothing.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QMimeData>
#include <cstring>
#include <memory>

#include "platform/headless/headless_clipboard.h"
#include "platform/qt/qt_clipboard.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo::platform {
namespace {

// Headless backend: the clipboard writes each call to the event log, which is declared first so
// that it is built before the clipboard that is given it.
struct HeadlessBackend {
    headless::EventLog log;
    headless::HeadlessClipboard clipboard{log};
};
struct QtBackend {
    QtBackend() { vaelo::testing::QtTestApp(); }
    qt::QtClipboard clipboard;
};

// Typed fixture: each test below runs once per backend type and reaches it only through the
// Clipboard interface, so both backends must meet the same rules.
template <class B>
class ClipboardContract : public ::testing::Test {
  protected:
    std::unique_ptr<B> backend = std::make_unique<B>();
    // Bound after backend is built, because members are initialised in declaration order.
    Clipboard& board = backend->clipboard;
};

using Backends = ::testing::Types<HeadlessBackend, QtBackend>;
TYPED_TEST_SUITE(ClipboardContract, Backends);

// Lays the UTF-16 units out as bytes with one zero unit after them: u"ab" gives (2 + 1) * 2 = 6
// bytes, the figure the headless log reports below.
std::vector<std::uint8_t> Units(std::u16string_view text) {
    std::vector<std::uint8_t> out((text.size() + 1) * 2, 0);
    std::memcpy(out.data(), text.data(), text.size() * 2);
    return out;
}

// What a reader of the format takes from the data: up to the first zero.
std::u16string TextOf(const std::vector<std::uint8_t>& data) {
    // An odd last byte is dropped, and with no zero unit the whole data is kept, since find then
    // returns npos and substr takes everything.
    std::u16string s(data.size() / 2, u'\0');
    std::memcpy(s.data(), data.data(), s.size() * 2);
    return s.substr(0, s.find(u'\0'));
}
// The same rule for byte formats, so data put with a trailing zero and data put without one read
// back alike.
std::string BytesOf(const std::vector<std::uint8_t>& data) {
    const std::string s(data.begin(), data.end());
    return s.substr(0, s.find('\0'));
}

// kText holds non-ASCII units and both samples end their lines with CRLF, which a round trip must
// keep unchanged.
const std::u16string kText = u"\u05E9\u05DC\u05D5\u05DD 17\r\n\u00E0\u00FA\r\n";
const std::string kRtf = "{\\rtf1 \\u1488 {\\b x}\\par\r\n}\r\n";

TYPED_TEST(ClipboardContract, EachFormatRoundTripsAndAPutLeavesOnlyItsFormat) {
    Clipboard& board = this->board;
    const auto units = Units(kText);
    ASSERT_TRUE(board.Put(ClipboardFormat::UnicodeText, units));
    auto text = board.Get(ClipboardFormat::UnicodeText);
    ASSERT_TRUE(text);
    EXPECT_EQ(TextOf(*text), kText);
    // Only unicode text was put, so rich text must be absent.
    EXPECT_FALSE(board.Get(ClipboardFormat::RichText));

    std::vector<std::uint8_t> rtf(kRtf.begin(), kRtf.end());
    // A terminating zero like the one Units adds; BytesOf cuts it off before comparing.
    rtf.push_back(0);
    ASSERT_TRUE(board.Put(ClipboardFormat::RichText, rtf));
    auto bytes = board.Get(ClipboardFormat::RichText);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(BytesOf(*bytes), kRtf);
    // The rich-text put replaced the whole clipboard, so the unicode text from the first put is
    // gone.
    EXPECT_FALSE(board.Get(ClipboardFormat::UnicodeText));
}

TYPED_TEST(ClipboardContract, APutOfBothFormatsHoldsBothUntilTheNextPut) {
    Clipboard& board = this->board;
    const std::vector<std::uint8_t> rtf(kRtf.begin(), kRtf.end());
    const auto units = Units(kText);
    const ClipboardItem items[] = {{ClipboardFormat::RichText, rtf},
                                   {ClipboardFormat::UnicodeText, units}};
    // One put holding both items; the RTF here has no trailing zero, which BytesOf reads the same
    // way.
    ASSERT_TRUE(board.Put(items));
    auto bytes = board.Get(ClipboardFormat::RichText);
    auto text = board.Get(ClipboardFormat::UnicodeText);
    ASSERT_TRUE(bytes && text);
    EXPECT_EQ(BytesOf(*bytes), kRtf);
    EXPECT_EQ(TextOf(*text), kText);
    // The next put, of one format, leaves no stale rendition of the earlier copy.
    ASSERT_TRUE(board.Put(ClipboardFormat::UnicodeText, Units(u"x")));
    EXPECT_FALSE(board.Get(ClipboardFormat::RichText));
}

TYPED_TEST(ClipboardContract, EmptyLeavesNothing) {
    Clipboard& board = this->board;
    ASSERT_TRUE(board.Put(ClipboardFormat::UnicodeText, Units(u"x")));
    // Empty must report success, and then neither format may be readable.
    ASSERT_TRUE(board.Empty());
    EXPECT_FALSE(board.Get(ClipboardFormat::UnicodeText));
    EXPECT_FALSE(board.Get(ClipboardFormat::RichText));
}

// What the desktop sees: one MIME type for rich text, the plain text as text/plain and as
// UTF-8, and RTF that other programs offered under the other names read back.
TEST(QtClipboard, OffersItsMimeTypesAndReadsRtfUnderItsOtherNames) {
    vaelo::testing::QtTestApp();
    qt::QtClipboard board;
    // The clipboard the backend writes to, read here through Qt to see exactly which MIME types it
    // offers.
    QClipboard* desktop = QGuiApplication::clipboard();
    std::vector<std::uint8_t> rtf(kRtf.begin(), kRtf.end());
    ASSERT_TRUE(board.Put(ClipboardFormat::RichText, rtf));
    // Rich text alone is offered under the single type text/rtf.
    EXPECT_EQ(desktop->mimeData()->formats(), QStringList{"text/rtf"});
    const auto units = Units(kText);
    ASSERT_TRUE(board.Put(ClipboardFormat::UnicodeText, units));
    EXPECT_EQ(desktop->mimeData()->formats(),
              (QStringList{"text/plain", "text/plain;charset=utf-8"}));
    // Reading through Qt gives back the same text, CRLF included.
    EXPECT_EQ(desktop->text().toStdU16String(), kText);
    EXPECT_EQ(desktop->mimeData()->data("text/plain;charset=utf-8"),
              QString::fromStdU16String(kText).toUtf8());
    const ClipboardItem both[] = {{ClipboardFormat::RichText, rtf},
                                  {ClipboardFormat::UnicodeText, units}};
    ASSERT_TRUE(board.Put(both));
    EXPECT_EQ(desktop->mimeData()->formats(),
              (QStringList{"text/rtf", "text/plain", "text/plain;charset=utf-8"}));
    // RTF that another program offered under either of these types must still be read as RichText.
    for (const char* type : {"application/rtf", "text/richtext"}) {
        auto mime = std::make_unique<QMimeData>();
        mime->setData(type, QByteArray::fromStdString(kRtf));
        // QClipboard takes ownership of the mime data, so the unique_ptr releases it instead of
        // deleting it.
        desktop->setMimeData(mime.release());
        auto got = board.Get(ClipboardFormat::RichText);
        ASSERT_TRUE(got) << type;
        EXPECT_EQ(BytesOf(*got), kRtf);
    }
}

// failOpen makes each call fail as if the clipboard could not be opened; every call, failed or
// not, adds one line to the log.
TEST(HeadlessClipboard, RecordsEveryCallAndCanRefuseToOpen) {
    headless::EventLog log;
    headless::HeadlessClipboard board(log);
    board.Put(ClipboardFormat::UnicodeText, Units(u"ab"));
    board.Get(ClipboardFormat::RichText);
    const auto x = Units(u"x");
    // Each item is Units(u"x"), (1 + 1) * 2 = 4 bytes, as the third log line reports.
    const ClipboardItem both[] = {{ClipboardFormat::RichText, x},
                                  {ClipboardFormat::UnicodeText, x}};
    board.failOpen = true;
    EXPECT_FALSE(board.Put(both));
    EXPECT_FALSE(board.Empty());
    EXPECT_FALSE(board.Get(ClipboardFormat::UnicodeText));
    board.failOpen = false;
    // The failed put kept the earlier text and the failed empty cleared nothing, so once opening
    // works again the 6 bytes of u"ab" are still there.
    EXPECT_EQ(TextOf(*board.Get(ClipboardFormat::UnicodeText)), u"ab");
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "clipboard put unicode-text 6 bytes",
                             "clipboard get rich-text: none",
                             "clipboard put rich-text 4 bytes, unicode-text 4 bytes: cannot open",
                             "clipboard empty: cannot open",
                             "clipboard get unicode-text: cannot open",
                             "clipboard get unicode-text: 6 bytes",
                         }));
}

}  // namespace
}  // namespace vaelo::platform
