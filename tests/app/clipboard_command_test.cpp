// Go → Copy and Go → Append to ClipBoard in the running reader: the active pane (or the main
// one), the format the letter base picks, and the settings left as they were.
#include <cstring>

#include "app/commands.h"
#include "clipboard/rtf.h"
#include "clipboard/transfer.h"
#include "tests/app/reader_fixture.h"

namespace vaelo {
namespace {

using platform::ClipboardFormat;

// The rendition Copy makes of a document, for the reader's letter settings.
std::u16string CopyText(const content::Document& doc) {
    clipboard::CopyResult result;
    auto text =
        clipboard::RenderDocumentText(doc.data(), doc.length, Reader().LetterOptions(), &result);
    EXPECT_EQ(result, clipboard::CopyResult::Copied);
    return text;
}

std::string Rtf(std::string_view old, std::u16string_view text) {
    const auto doc = clipboard::BuildRtfDocument(
        {reinterpret_cast<const std::uint8_t*>(old.data()), old.size()}, text);
    return std::string(reinterpret_cast<const char*>(doc.bytes.get()), doc.length + 1);
}

class CopyCommands : public testing::ReaderTest {
  protected:
    std::string Held() {
        const auto& d = platform_.clipboard.HeldData();
        return {d.begin(), d.end()};
    }
};

TEST_F(CopyCommands, CopyTakesTheMainPaneAndAppendTheActiveOne) {
    Start();
    ReaderState& s = Reader();
    const std::uint32_t flags = s.flags;
    Command(command::kCopy);
    ASSERT_EQ(platform_.clipboard.HeldFormat(), ClipboardFormat::RichText);
    const std::string page = Rtf("", CopyText(s.mainView->document));
    EXPECT_EQ(Held(), page);

    s.activeView = s.bottomView.get();
    Command(command::kAppend);
    EXPECT_EQ(Held(), Rtf(std::string_view(page).substr(0, page.size() - 1),
                          CopyText(s.bottomView->document)));
    EXPECT_EQ(s.flags, flags);
    EXPECT_TRUE(platform_.messageBoxes.Log().empty());
}

TEST_F(CopyCommands, AnEightBitBaseCopiesUnicodeText) {
    Start();
    ReaderState& s = Reader();
    s.fontSpec.fontAsciiBase = 224;
    s.flags |= 0x800;  // Reverse: with 224 the text then comes out reversed
    Command(command::kCopy);
    ASSERT_EQ(platform_.clipboard.HeldFormat(), ClipboardFormat::UnicodeText);
    const std::u16string text = CopyText(s.mainView->document);
    ASSERT_FALSE(text.empty());
    std::u16string held(platform_.clipboard.HeldData().size() / 2, u'\0');
    std::memcpy(held.data(), platform_.clipboard.HeldData().data(), held.size() * 2);
    EXPECT_EQ(held, text + u'\0');
    EXPECT_EQ(text.substr(0, 5), u"1 \u00E6\u00E1\u00E0");  // "abg 1" reversed
}

TEST_F(CopyCommands, WithoutAClipboardNothingChangesAndNothingIsShown) {
    Start();
    platform::Services services = platform::Current();
    services.clipboard = nullptr;
    const platform::Services before = platform::Install(services);
    Command(command::kCopy);
    Command(command::kAppend);
    platform::Install(before);
    EXPECT_FALSE(platform_.clipboard.HeldFormat());
    EXPECT_TRUE(platform_.messageBoxes.Log().empty());
}

}  // namespace
}  // namespace vaelo
