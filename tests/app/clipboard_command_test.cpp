// Go → Copy and Go → Append to ClipBoard in the running reader: the active pane (or the main
// one), the formats the letter base picks, the font the RTF names, and the settings left as
// they were.
#include <algorithm>
#include <cstring>

#include "app/commands.h"
#include "clipboard/rtf.h"
#include "clipboard/transfer.h"
#include "platform/platform.h"
#include "tests/app/reader_fixture.h"
#include "view/text_view.h"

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

std::string Rtf(std::string_view old, std::u16string_view text, const clipboard::RtfFont& font) {
    const auto doc = clipboard::BuildRtfDocument(
        {reinterpret_cast<const std::uint8_t*>(old.data()), old.size()}, text, font);
    return std::string(reinterpret_cast<const char*>(doc.bytes.get()), doc.length + 1);
}

class CopyCommands : public testing::ReaderTest {
  protected:
    std::string Held(ClipboardFormat format) {
        const auto& d = platform_.clipboard.HeldData(format);
        return {d.begin(), d.end()};
    }
    std::u16string HeldText() {
        const std::string d = Held(ClipboardFormat::UnicodeText);
        std::u16string held(d.size() / 2, u'\0');
        std::memcpy(held.data(), d.data(), held.size() * 2);
        return held;
    }
    // The font both panes draw with, as Choose Font leaves it.
    void SetFont(std::u16string_view face, std::int32_t size) {
        ReaderState& s = Reader();
        std::fill(std::begin(s.fontSpec.faceName), std::end(s.fontSpec.faceName), u'\0');
        face.copy(s.fontSpec.faceName, FontSpec::kFaceUnits - 1);
        s.fontSpec.fontSize = size;
        view::SetViewFontSpec(s.mainView.get(), &s.fontSpec);
        view::SetViewFontSpec(s.bottomView.get(), &s.fontSpec);
    }
};

TEST_F(CopyCommands, CopyTakesTheMainPaneAndAppendTheActiveOne) {
    Start();
    ReaderState& s = Reader();
    SetFont(u"Headless David", 20);
    const clipboard::RtfFont font{u"Headless David", 30};
    const std::uint32_t flags = s.flags;
    Command(command::kCopy);
    EXPECT_EQ(platform_.clipboard.HeldFormats(),
              (std::vector{ClipboardFormat::RichText, ClipboardFormat::UnicodeText}));
    const std::u16string pageText = CopyText(s.mainView->document);
    const std::string page = Rtf("", pageText, font);
    EXPECT_EQ(Held(ClipboardFormat::RichText), page);
    EXPECT_EQ(HeldText(), pageText + u'\0');

    s.activeView = s.bottomView.get();
    Command(command::kAppend);
    const std::u16string commentary = CopyText(s.bottomView->document);
    EXPECT_EQ(Held(ClipboardFormat::RichText),
              Rtf(std::string_view(page).substr(0, page.size() - 1), commentary, font));
    EXPECT_EQ(HeldText(),
              pageText + std::u16string(clipboard::kPlainAppendSeparator) + commentary + u'\0');
    EXPECT_EQ(s.flags, flags);
    EXPECT_TRUE(platform_.messageBoxes.Log().empty());
}

// The document names the face the pane is drawn in and its size: the stored size in pixels
// (0: the 16 pixels the desktop reader then draws) as half points, × 3 / 2.
TEST_F(CopyCommands, TheRtfNamesTheFaceAndSizeThePaneDrawsWith) {
    struct Case {
        std::u16string face;
        std::int32_t size;
        bool families;  // the backend has a font families role
        clipboard::RtfFont named;
    };
    const Case cases[] = {
        {u"Headless Dav", 20, true, {u"Headless David", 30}},  // a prefix: the family drawn
        {u"", 0, true, {u"Headless Hebrew", 24}},              // the default face and size
        {u"Nowhere", -13, true, {u"Headless Hebrew", 20}},     // unknown: drawn in the default
        {u"Nowhere", 72, false, {u"Nowhere", 108}},            // no role: the stored face
        {u"", 16, false, {u"David", 24}},                      // no face known at all
    };
    Start();
    for (const auto& c : cases) {
        platform::Services services = platform::Current();
        if (!c.families) services.fontFamilies = nullptr;
        const platform::Services before = platform::Install(services);
        SetFont(c.face, c.size);
        Command(command::kCopy);
        platform::Install(before);
        const std::string held = Held(ClipboardFormat::RichText);
        const std::string header = clipboard::RtfHeader(c.named);
        EXPECT_EQ(held.substr(0, header.size()), header) << held.substr(0, header.size());
    }
}

TEST_F(CopyCommands, AnEightBitBaseCopiesUnicodeText) {
    Start();
    ReaderState& s = Reader();
    s.fontSpec.fontAsciiBase = 224;
    s.flags |= 0x800;  // Reverse: with 224 the text then comes out reversed
    Command(command::kCopy);
    EXPECT_EQ(platform_.clipboard.HeldFormats(), std::vector{ClipboardFormat::UnicodeText});
    const std::u16string text = CopyText(s.mainView->document);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(HeldText(), text + u'\0');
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
    EXPECT_TRUE(platform_.clipboard.HeldFormats().empty());
    EXPECT_TRUE(platform_.messageBoxes.Log().empty());
}

}  // namespace
}  // namespace vaelo
