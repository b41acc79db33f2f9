// `vaelo-book export` writes what Copy would make of an article with the settings given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "clipboard/rtf.h"
#include "platform/utf.h"
#include "tests/clipboard/clipboard_fixture.h"

namespace vaelo::clipboard {
namespace {

namespace fs = std::filesystem;

// Runs the book tool's export command through the shell with its error output thrown away, and
// gives back the tool's exit code when it exited normally, or -1 when it did not (for instance
// when a signal ended it).
int Export(const std::string& arguments) {
    const int status = std::system(
        (std::string(VAELO_BOOK_TOOL) + " export " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Export, WritesTheCopyOfAnArticleForTheSettingsGiven) {
    // The process id in the name keeps two test runs at once from writing the same output file.
    const fs::path out = fs::temp_directory_path() / ("vaelo-export-" + std::to_string(getpid()));
    // The trailing space lets each case's options be appended straight after the article number.
    const std::string book = std::string(VAELO_BOOK_FILE) + " 3 ";
    testing::DemoBook demo;
    // The expected output is made in-process from the same article, so the tool must match Copy
    // byte for byte; the empty-options case pins the defaults at base 1488 without reverse.
    const testing::Bytes article = demo.Article(3);
    struct Case {
        std::string options;
        content::LetterOptions settings;
        bool rtf;
    };
    const Case cases[] = {
        {"", {1488, false}, false},
        {"--base 224 --reverse", {224, true}, false},
        {"--base 97", {97, false}, false},
        {"--rtf", {1488, false}, true},
        {"--rtf --reverse", {1488, true}, true},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Export(book + c.options + " -o " + out.string()), 0) << c.options;
        const std::u16string text = testing::CopyText(article, c.settings);
        std::string expected = ToUtf8(text);
        // RTF cases expect the whole RTF document built from that same copied text, not the text
        // alone.
        if (c.rtf) {
            const RtfDocument doc = BuildRtfDocument({}, text);
            expected.assign(reinterpret_cast<const char*>(doc.bytes.get()), doc.length);
        }
        EXPECT_EQ(Read(out), expected) << c.options;
    }
    fs::remove(out);
}

// Usage errors give 2: no output path, article 0 or 261, a base of 1000, a base with no value, an
// unknown option, or no book path. A book that cannot be read, or an output that cannot be
// written, gives 1.
TEST(Export, RefusesWhatIsNoExport) {
    const std::string book = std::string(VAELO_BOOK_FILE);
    for (const std::string& bad : std::vector<std::string>{
             book + " 3", book + " 0 -o x", book + " 261 -o x", book + " 3 --base 1000 -o x",
             book + " 3 --base -o x", book + " 3 --bold -o x", " 3 -o x"})
        EXPECT_EQ(Export(bad), 2) << bad;
    EXPECT_EQ(Export("/nonexistent/book 3 -o /tmp/x"), 1);
    EXPECT_EQ(Export(book + " 3 -o /nonexistent/dir/out.txt"), 1);
}

}  // namespace
}  // namespace vaelo::clipboard
