// What a paste target on the desktop gets from Copy and Append to ClipBoard on the Qt
// clipboard (offscreen): the plain text in reading order, as text/plain and as UTF-8, beside the
// RTF; the letter codings 97 and 224 plain text alone; Append after another program's text
// keeps that text first.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "clipboard/rtf.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/utf.h"
#include "tests/clipboard/clipboard_fixture.h"
#include "tests/platform/qt_test_app.h"

namespace vaelo::clipboard {
namespace {

using testing::Bytes;

constexpr const char* kUtf8 = "text/plain;charset=utf-8";

// Lines with text, trimmed; rules (lines of hyphens) left out.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        if (line.find_first_not_of('-') == std::string::npos) continue;
        lines.push_back(line);
    }
    return lines;
}

// The article's text as its author wrote it: the book source, Hebrew in reading order, one
// record a line ("ATTRIBUTES | TEXT"); rules have no text.
std::vector<std::string> SourceLines(int article) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.txt", article);
    std::ifstream in(std::string(VAELO_SOURCE_DIR) + "/resources/book/articles/" + name);
    EXPECT_TRUE(in) << name;
    std::string text;
    for (std::string line; std::getline(in, line);) {
        const auto bar = line.find('|');
        if (line.find_first_not_of(' ') == std::string::npos ||
            line[line.find_first_not_of(' ')] == '#' || bar == std::string::npos)
            continue;
        // Escapes and display-order text would need the book compiler's reading; the demo book
        // has none, and a change that adds some shows here.
        EXPECT_EQ(line.find('\\'), std::string::npos) << line;
        EXPECT_EQ(line.substr(0, bar).find("visual"), std::string::npos) << line;
        text += line.substr(bar + 1) + "\n";
    }
    return TextLines(text);
}

std::string Utf8(const QByteArray& bytes) { return {bytes.constData(), std::size_t(bytes.size())}; }

class QtPaste : public ::testing::Test {
  protected:
    QtPaste() {
        vaelo::testing::QtTestApp();
        article = book.Largest();
        const Bytes bytes = book.Article(article);
        doc = vaelo::testing::DocumentFromBytes(Bytes(bytes.begin(), bytes.end() - 1));
    }
    CopyResult Copy(std::int32_t base, bool append, const RtfFont& font = {}) {
        return CopyDocument(board, &doc, {base, false}, append, font);
    }
    const QMimeData& Pasted() { return *QGuiApplication::clipboard()->mimeData(); }

    vaelo::testing::DemoBook book;
    int article = 0;
    content::Document doc;
    platform::qt::QtClipboard board;
};

TEST_F(QtPaste, CopyAtTheUnicodeBaseOffersTheArticleInReadingOrderBesideTheRtf) {
    const RtfFont font = RtfFontFor(u"Noto Serif Hebrew", 16);
    ASSERT_EQ(Copy(content::kBaseUnicode, false, font), CopyResult::Copied);
    const QMimeData& pasted = Pasted();
    EXPECT_TRUE(pasted.hasFormat("text/rtf"));
    EXPECT_TRUE(pasted.hasFormat("text/plain"));
    ASSERT_TRUE(pasted.hasFormat(kUtf8));
    const std::vector<std::string> source = SourceLines(article);
    ASSERT_GT(source.size(), 100u);
    const std::string text = pasted.text().toStdString();
    EXPECT_EQ(TextLines(text), source);
    EXPECT_EQ(Utf8(pasted.data(kUtf8)), text);
    EXPECT_TRUE(pasted.data("text/rtf").startsWith(QByteArray::fromStdString(RtfHeader(font))));
}

TEST_F(QtPaste, EightBitCodingsOfferPlainTextAlone) {
    for (std::int32_t base : {97, 224}) {
        ASSERT_EQ(Copy(base, false), CopyResult::Copied);
        const QMimeData& pasted = Pasted();
        EXPECT_EQ(pasted.formats(), (QStringList{"text/plain", kUtf8})) << base;
        const std::u16string expected =
            vaelo::testing::CopyText(Bytes(doc.data(), doc.data() + doc.length + 1), {base, false});
        EXPECT_EQ(pasted.text().toStdU16String(), expected) << base;
        EXPECT_EQ(Utf8(pasted.data(kUtf8)), ToUtf8(expected)) << base;
    }
}

// Another program's text, as it offered it: valid UTF-8, or bytes that are not.
TEST_F(QtPaste, AppendAfterAnotherProgramsTextKeepsItFirstInBothFormats) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"text", QByteArray("Notes {1} \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D")},
        {"invalid UTF-8", QByteArray("ab\xFF\xFE\xC3(cd", 8)},
    };
    for (const auto& [name, bytes] : cases) {
        auto foreign = std::make_unique<QMimeData>();
        foreign->setData("text/plain", bytes);
        QGuiApplication::clipboard()->setMimeData(foreign.release());
        // What a paste of the foreign text gives, as the desktop decodes it.
        const std::u16string old = Pasted().text().toStdU16String();
        ASSERT_FALSE(old.empty()) << name;

        ASSERT_EQ(Copy(content::kBaseUnicode, true), CopyResult::Copied) << name;
        const std::u16string article = vaelo::testing::CopyText(
            Bytes(doc.data(), doc.data() + doc.length + 1), {content::kBaseUnicode, false});
        const std::u16string joined =
            old + u"\r\n" + std::u16string(kPlainAppendSeparator) + article;
        EXPECT_EQ(Pasted().text().toStdU16String(), joined) << name;
        EXPECT_EQ(Utf8(Pasted().data(kUtf8)), ToUtf8(joined)) << name;
        const RtfDocument expected = BuildRtfDocumentAfterText(old, article);
        EXPECT_EQ(Utf8(Pasted().data("text/rtf")),
                  std::string(reinterpret_cast<const char*>(expected.bytes.get()), expected.length))
            << name;
    }
}

}  // namespace
}  // namespace vaelo::clipboard
