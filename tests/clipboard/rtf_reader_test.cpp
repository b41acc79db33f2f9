// Real readers of rich text read what Copy and Append to ClipBoard put on the clipboard back
// to the article's text in reading order: LibreOffice (when installed) from the document as it
// is, and GNU unrtf from the same document with every Unicode escape in a group of its own,
// since unrtf skips the item after an escape whatever \uc says. LibreOffice also shows the
// Hebrew text in the face and size the reader handed in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "clipboard/rtf.h"
#include "platform/utf.h"
#include "tests/clipboard/clipboard_fixture.h"

namespace vaelo::clipboard {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

constexpr content::LetterOptions kUnicode{content::kBaseUnicode, false};

bool Installed(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lines with text, without the white space and direction marks around them: what a reader
// shows, whatever it makes of empty paragraphs, indents and trailing spaces.
std::vector<std::string> TextLines(std::string text) {
    for (std::string mark : {"\xEF\xBB\xBF", "\xE2\x80\x8E", "\xE2\x80\x8F", "\r"})
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;)
            text.erase(at, mark.size());
    // LibreOffice writes each space of a run of spaces as a narrow space and a space.
    for (std::size_t at; (at = text.find("\xE2\x80\x86 ")) != std::string::npos;)
        text.replace(at, 4, " ");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        lines.push_back(line.substr(first, line.find_last_not_of(" \t") - first + 1));
    }
    return lines;
}

// What the reader should show: the copy's plain text, line by line.
std::vector<std::string> Expected(std::u16string_view text) { return TextLines(ToUtf8(text)); }

struct Sample {
    std::string document;
    std::vector<std::string> lines;
};

// Text another program left on the clipboard: Latin and Hebrew, braces, a backslash, digits.
const std::u16string kForeignText =
    u"Notes {draft} C:\\book 50%\r\n\u05E9\u05DC\u05D5\u05DD \u05DC\u05DA 12";

// A whole demo article, a page with its commentary appended, and a page appended to another
// program's text.
std::vector<Sample> Samples() {
    testing::DemoBook book;
    const int largest = book.Largest();
    const std::u16string article = testing::CopyText(book.Article(largest), kUnicode);
    const std::u16string page = testing::CopyText(book.Article(3), kUnicode);
    const std::u16string commentary = testing::CopyText(book.Article(4), kUnicode);
    auto bytes = [](const RtfDocument& d) {
        return std::string(reinterpret_cast<const char*>(d.bytes.get()), d.length);
    };
    const std::string first = bytes(BuildRtfDocument({}, page));
    const std::string pair = bytes(BuildRtfDocument(
        {reinterpret_cast<const std::uint8_t*>(first.data()), first.size()}, commentary));
    std::vector<std::string> pairLines = Expected(page);
    pairLines.push_back("*  *  *  *  *");
    for (auto& line : Expected(commentary)) pairLines.push_back(line);
    std::vector<std::string> afterLines = Expected(kForeignText);
    afterLines.push_back("*  *  *  *  *");
    for (auto& line : Expected(page)) afterLines.push_back(line);
    return {{bytes(BuildRtfDocument({}, article)), Expected(article)},
            {pair, pairLines},
            {bytes(BuildRtfDocumentAfterText(kForeignText, page)), afterLines}};
}

// Line by line, so that a failure shows the line that differs.
void ExpectSameLines(const std::vector<std::string>& read, const std::vector<std::string>& expected,
                     std::size_t sample) {
    EXPECT_EQ(read.size(), expected.size()) << "sample " << sample;
    for (std::size_t k = 0; k < std::min(read.size(), expected.size()); ++k)
        if (read[k] != expected[k]) {
            ADD_FAILURE() << "sample " << sample << " line " << k << ":\n  read     " << read[k]
                          << "\n  expected " << expected[k];
            return;
        }
}

class RtfReaders : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vaelo-rtf-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // LibreOffice converts each document, written as s<i>.rtf, to s<i>.<format>.
    bool Convert(const std::vector<std::string>& documents, const std::string& format) {
        std::string files;
        for (std::size_t i = 0; i < documents.size(); ++i) {
            const fs::path file = dir / ("s" + std::to_string(i) + ".rtf");
            WriteFile(file, documents[i]);
            files += " " + file.string();
        }
        const std::string command = "soffice -env:UserInstallation=file://" +
                                    (dir / "profile").string() + " --headless --convert-to " +
                                    format + " --outdir " + dir.string() + files + " > " +
                                    (dir / "log").string() + " 2>&1";
        return std::system(command.c_str()) == 0;
    }
    fs::path dir;
};

TEST_F(RtfReaders, LibreOfficeReadsTheArticleAndTheAppendedPair) {
    if (!Installed("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    const auto samples = Samples();
    std::vector<std::string> documents;
    for (const auto& sample : samples) documents.push_back(sample.document);
    ASSERT_TRUE(Convert(documents, "'txt:Text (encoded):UTF8'")) << ReadFile(dir / "log");
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const fs::path out = dir / ("s" + std::to_string(i) + ".txt");
        ASSERT_TRUE(fs::exists(out)) << ReadFile(dir / "log");
        ExpectSameLines(TextLines(ReadFile(out)), samples[i].lines, i);
    }
}

// The value of attribute `name` in an XML tag, entities left as they are.
std::string Attribute(const std::string& tag, const std::string& name) {
    const std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return {};
    const std::size_t from = at + name.size() + 3;
    return tag.substr(from, tag.find('"', from) - from);
}

// The face and size of every run of Hebrew text in a flat OpenDocument text, as LibreOffice
// wrote it: a run's text style names the Western and the complex (Hebrew) font and size.
struct RunFont {
    std::string face, complexFace, size, complexSize;
    bool operator==(const RunFont&) const = default;
};
std::vector<RunFont> HebrewRunFonts(const std::string& fodt) {
    std::map<std::string, std::string> families;  // font-face name → family
    std::map<std::string, std::string> styles;    // style name → its text-properties tag
    for (std::size_t at = 0; (at = fodt.find('<', at)) != std::string::npos; ++at) {
        const std::string tag = fodt.substr(at, fodt.find('>', at) - at + 1);
        if (tag.rfind("<style:font-face ", 0) == 0) {
            std::string family = Attribute(tag, "svg:font-family");
            for (const std::string quote : {"&apos;", "&quot;"})
                for (std::size_t q; (q = family.find(quote)) != std::string::npos;)
                    family.erase(q, quote.size());
            families[Attribute(tag, "style:name")] = family;
        } else if (tag.rfind("<style:style ", 0) == 0) {
            const std::size_t props = fodt.find("<style:text-properties ", at);
            const std::size_t end = fodt.find("</style:style>", at);
            if (props < end)
                styles[Attribute(tag, "style:name")] =
                    fodt.substr(props, fodt.find('>', props) - props + 1);
        }
    }
    std::vector<RunFont> runs;
    const std::string open = "<text:span text:style-name=\"";
    for (std::size_t at = 0; (at = fodt.find(open, at)) != std::string::npos; ++at) {
        const std::size_t textAt = fodt.find('>', at) + 1;
        const std::string text = fodt.substr(textAt, fodt.find('<', textAt) - textAt);
        // A Hebrew letter: U+05D0..U+05EA is D7 90..D7 AA in UTF-8.
        bool hebrew = false;
        for (std::size_t k = 0; k + 1 < text.size(); ++k)
            hebrew |= text[k] == '\xD7' && static_cast<unsigned char>(text[k + 1]) >= 0x90 &&
                      static_cast<unsigned char>(text[k + 1]) <= 0xAA;
        if (!hebrew) continue;
        const std::string& props =
            styles[Attribute(fodt.substr(at, textAt - at), "text:style-name")];
        runs.push_back({families[Attribute(props, "style:font-name")],
                        families[Attribute(props, "style:font-name-complex")],
                        Attribute(props, "fo:font-size"),
                        Attribute(props, "style:font-size-complex")});
    }
    return runs;
}

std::string Points(int halfPoints) {
    return std::to_string(halfPoints / 2) + (halfPoints % 2 ? ".5pt" : "pt");
}

// The face and size the reader hands in are what a word processor shows the Hebrew text in:
// the font table's name (Hebrew in it escaped) and \afs, the size it takes for Hebrew. An
// append goes on in the size of the font it was given.
TEST_F(RtfReaders, LibreOfficeShowsTheHebrewTextInTheReadersFaceAndSize) {
    if (!Installed("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    testing::DemoBook book;
    const std::u16string page = testing::CopyText(book.Article(3), kUnicode);
    struct Case {
        RtfFont font;
        std::string face;  // as UTF-8
    };
    const Case cases[] = {
        {RtfFontFor(u"Noto Serif Hebrew", 16), "Noto Serif Hebrew"},
        {RtfFontFor(u"\u05D3\u05D5\u05D3 Sample", 27), "\u05D3\u05D5\u05D3 Sample"},
        {RtfFontFor(u"", 13), "David"},
    };
    auto bytes = [](const RtfDocument& d) {
        return std::string(reinterpret_cast<const char*>(d.bytes.get()), d.length);
    };
    std::vector<std::string> documents;
    for (const auto& c : cases) documents.push_back(bytes(BuildRtfDocument({}, page, c.font)));
    // The first case's document with the page appended in the second case's size.
    const std::string& first = documents[0];
    documents.push_back(bytes(BuildRtfDocument(
        {reinterpret_cast<const std::uint8_t*>(first.data()), first.size()}, page, cases[1].font)));
    ASSERT_TRUE(Convert(documents, "fodt")) << ReadFile(dir / "log");

    std::vector<std::vector<RunFont>> runs;
    for (std::size_t i = 0; i < documents.size(); ++i)
        runs.push_back(HebrewRunFonts(ReadFile(dir / ("s" + std::to_string(i) + ".fodt"))));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string size = Points(cases[i].font.halfPoints);
        const RunFont expected{cases[i].face, cases[i].face, size, size};
        ASSERT_FALSE(runs[i].empty()) << cases[i].face;
        for (const RunFont& run : runs[i])
            ASSERT_EQ(run, expected)
                << cases[i].face << ": read " << run.face << " / " << run.complexFace << " "
                << run.size << " / " << run.complexSize;
    }
    // The appended page: the old document's face, the new size.
    const std::vector<RunFont>& appended = runs.back();
    ASSERT_EQ(appended.size(), 2 * runs[0].size());
    const std::string size = Points(cases[1].font.halfPoints);
    for (std::size_t k = runs[0].size(); k < appended.size(); ++k)
        EXPECT_EQ(appended[k], (RunFont{cases[0].face, cases[0].face, size, size})) << k;
}

// The document with every \uN in a group of its own, its delimiting space dropped: the same
// text for every reader, and the form unrtf reads (it skips the next item after an escape
// whatever \uc says, but never past the end of a group).
std::string EscapesInGroups(const std::string& doc) {
    std::string out;
    for (std::size_t i = 0; i < doc.size();) {
        if (doc.compare(i, 2, "\\u") == 0 && i + 2 < doc.size() &&
            std::isdigit(static_cast<unsigned char>(doc[i + 2]))) {
            std::size_t j = i + 2;
            while (j < doc.size() && std::isdigit(static_cast<unsigned char>(doc[j]))) ++j;
            out += "{" + doc.substr(i, j - i) + "}";
            if (j < doc.size() && doc[j] == ' ') ++j;
            i = j;
        } else if (doc[i] == '\\' && i + 1 < doc.size() &&
                   !std::isalpha(static_cast<unsigned char>(doc[i + 1]))) {
            out += doc.substr(i, 2);  // \\, \{ and \} stay as they are
            i += 2;
        } else {
            out += doc[i++];
        }
    }
    return out;
}

// unrtf's HTML back to text: tags dropped, <br> a line end, character references decoded.
std::string FromHtml(const std::string& html) {
    std::string text;
    const std::size_t body = html.find("<body>");
    for (std::size_t i = body == std::string::npos ? 0 : body; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            if (end == std::string::npos) break;
            const std::string tag = html.substr(i, end - i + 1);
            if (tag.rfind("<br", 0) == 0 || tag.rfind("<p", 0) == 0 || tag.rfind("<div", 0) == 0)
                text += '\n';
            i = end + 1;
        } else if (html[i] == '&') {
            const std::size_t end = html.find(';', i);
            const std::string ref = html.substr(i + 1, end - i - 1);
            if (ref[0] == '#')
                AppendUtf8(text, static_cast<char32_t>(std::stoul(ref.substr(1))));
            else
                text += ref == "amp"    ? "&"
                        : ref == "lt"   ? "<"
                        : ref == "gt"   ? ">"
                        : ref == "quot" ? "\""
                                        : " ";
            i = end + 1;
        } else {
            text += html[i++];
        }
    }
    return text;
}

TEST_F(RtfReaders, UnrtfReadsTheArticleAndTheAppendedPair) {
    if (!Installed("unrtf")) GTEST_SKIP() << "unrtf is not installed (scripts/deps.sh)";
    const auto samples = Samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const fs::path in = dir / ("u" + std::to_string(i) + ".rtf"), out = dir / "u.html";
        WriteFile(in, EscapesInGroups(samples[i].document));
        ASSERT_EQ(
            std::system(
                ("unrtf --html " + in.string() + " > " + out.string() + " 2>/dev/null").c_str()),
            0);
        std::vector<std::string> lines = TextLines(FromHtml(ReadFile(out)));
        // unrtf drops the character after "\b" (the separator's first asterisk) and writes a
        // run of spaces as one.
        for (auto& line : lines)
            if (line == "* * * *") line = "*  *  *  *  *";
        ExpectSameLines(lines, samples[i].lines, i);
    }
}

}  // namespace
}  // namespace vaelo::clipboard
