// `vaelo-book lines` against the book source: every demo article, laid out on the Qt surface at
// several widths and sizes, prints lines that read back as the source's records, in reading
// order; bad arguments and damaged books are answered as the tool's other commands answer them.
#include "tools/render/lines_command.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/tools/damaged_books.h"
#include "tools/book/book.h"
#include "tools/render/render_command.h"

namespace vaelo::tools {
namespace {

namespace fs = std::filesystem;

const fs::path kDemoSource = fs::path(VAELO_SOURCE_DIR) / "resources" / "book";
const std::string kDemoBook = VAELO_DEMO_BOOK;

// White-space runs as one space, none at either end.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The records of an article's source file, each as its text in reading order: the text after
// "| " of a record line, nothing for a rule.
std::vector<std::string> SourceRecords(int article) {
    std::ifstream in(kDemoSource / booktool::ArticleFile(article));
    EXPECT_TRUE(in) << article;
    std::vector<std::string> records;
    for (std::string line; std::getline(in, line);) {
        const std::string squeezed = Squeezed(line);
        if (squeezed.empty() || squeezed[0] == '#') continue;
        // Text in stored order, or with escapes, would need the compiler's reading; the demo
        // book has none, and this test would have to learn them first.
        EXPECT_EQ(line.find('\\'), std::string::npos) << article << ": " << line;
        EXPECT_EQ(line.substr(0, line.find('|')).find("visual"), std::string::npos) << line;
        const auto bar = line.find('|');
        records.push_back(bar == std::string::npos ? std::string()
                                                   : Squeezed(line.substr(bar + 1)));
    }
    return records;
}

class QtApp : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "lines_tests";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (QCoreApplication::instance() == nullptr)
            app = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app.reset(); }
    static inline std::unique_ptr<QGuiApplication> app;
};

struct Setting {
    int width;
    int size;  // 0: the reader's default
};

void PrintTo(const Setting& s, std::ostream* os) { *os << s.width << " px, size " << s.size; }

class DemoBookLines : public QtApp, public ::testing::WithParamInterface<Setting> {};

// Joining a record's lines with one space gives the record's source text: no line end falls
// inside a number or a range, whatever the width and the size.
TEST_P(DemoBookLines, EveryRecordReadsAsItsSource) {
    const Setting setting = GetParam();
    int mismatches = 0;
    for (int article = 1; article <= 260 && mismatches < 5; ++article) {
        std::ostringstream out;
        ASSERT_EQ(
            RunLinesCommand({"lines", kDemoBook, std::to_string(article), "--width",
                             std::to_string(setting.width), "--size", std::to_string(setting.size)},
                            out),
            0)
            << "article " << article;
        const std::vector<std::string> source = SourceRecords(article);
        std::map<int, std::string> joined;
        std::map<int, std::string> lines;  // as printed, for a failure message
        std::istringstream printed(out.str());
        int lastRecord = -1;
        for (std::string line; std::getline(printed, line);) {
            const auto tab = line.find('\t');
            ASSERT_NE(tab, std::string::npos) << line;
            const int record = std::stoi(line.substr(0, tab));
            ASSERT_GE(record, lastRecord) << "article " << article << ": records out of order";
            lastRecord = record;
            joined[record] += line.substr(tab + 1) + " ";
            lines[record] += "\n    " + line.substr(tab + 1);
        }
        ASSERT_LT(lastRecord, static_cast<int>(source.size())) << "article " << article;
        for (int r = 0; r < static_cast<int>(source.size()); ++r) {
            if (Squeezed(joined[r]) == source[r]) continue;
            ADD_FAILURE() << "article " << article << ", record " << r
                          << "\n  source: " << source[r] << "\n  lines:" << lines[r];
            ++mismatches;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, DemoBookLines,
                         ::testing::Values(Setting{200, 0}, Setting{480, 0}, Setting{800, 0},
                                           Setting{200, 28}, Setting{480, 28}, Setting{800, 28}));

std::string StderrOf(const std::function<int()>& run, int* code) {
    ::testing::internal::CaptureStderr();
    *code = run();
    std::istringstream captured(::testing::internal::GetCapturedStderr());
    std::string kept;
    for (std::string line; std::getline(captured, line);)
        if (!line.starts_with("QStandardPaths")) kept += line + "\n";
    return kept;
}

struct UsageCase {
    std::vector<std::string> args;
    const char* message;
};

TEST_F(QtApp, BadArgumentsAreRefusedWithTheUsageAndStatus2) {
    const UsageCase cases[] = {
        {{"lines", kDemoBook, "6"}, "--width is needed"},
        {{"lines", kDemoBook, "--width", "200"}, "expected FILE and N"},
        {{"lines", kDemoBook, "6", "--width"}, "--width needs a value"},
        {{"lines", kDemoBook, "6", "--width", "0"}, "--width 0: not a number from 1 to 8192"},
        {{"lines", kDemoBook, "6", "--width", "12px"}, "--width 12px: not a number from 1 to 8192"},
        {{"lines", kDemoBook, "261", "--width", "200"},
         "N 261: not an article number from 1 to 260"},
        {{"lines", kDemoBook, "6", "--width", "200", "--size", "1001"},
         "--size 1001: not a number from 0 to 1000"},
        {{"lines", kDemoBook, "6", "--width", "200", "--height", "90"}, "unknown option --height"},
        {{"lines", kDemoBook, "6", "--width", "200", "--font", std::string(32, 'F')},
         "--font: a face name has at most 31 characters"},
    };
    for (const UsageCase& c : cases) {
        std::ostringstream out;
        int code = 0;
        const std::string err = StderrOf([&] { return RunLinesCommand(c.args, out); }, &code);
        EXPECT_EQ(code, 2) << c.message;
        EXPECT_EQ(err,
                  "vaelo-book lines: " + std::string(c.message) +
                      "\nusage: vaelo-book lines FILE N --width W [--font FACE] [--size PX]\n");
        EXPECT_EQ(out.str(), "");
    }
}

// Whatever is wrong with a book, `lines` says what `render` says about it, in the same words
// and with the same status.
TEST_F(QtApp, DamagedBooksGetTheMessagesOfRender) {
    std::ifstream in(kDemoBook, std::ios::binary);
    ASSERT_TRUE(in);
    const booktool::testing::Bytes demo((std::istreambuf_iterator<char>(in)), {});
    const fs::path dir = fs::temp_directory_path() / ("vaelo-lines-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto books = booktool::testing::DamagedBooks(demo, 1);
    books.push_back({"missing-file", booktool::testing::Damage::CutFile, 0, {}});
    for (const auto& book : books) {
        const std::string file = (dir / book.name).string();
        if (!book.bytes.empty())
            std::ofstream(file, std::ios::binary)
                .write(reinterpret_cast<const char*>(book.bytes.data()),
                       static_cast<std::streamsize>(book.bytes.size()));
        const int article = book.article >= 1 && book.article <= 260 ? book.article : 1;
        const std::string n = std::to_string(article);
        int renderCode = 0, linesCode = 0;
        std::string rendered = StderrOf(
            [&] {
                return RunRenderCommand({"render", file, n, "--width", "240", "--height", "100",
                                         "-o", (dir / "out.png").string()});
            },
            &renderCode);
        std::ostringstream out;
        const std::string listed = StderrOf(
            [&] {
                return RunLinesCommand({"lines", file, n, "--width", "240"}, out);
            },
            &linesCode);
        for (auto at = rendered.find("vaelo-book render"); at != std::string::npos;
             at = rendered.find("vaelo-book render", at))
            rendered.replace(at, 17, "vaelo-book lines");
        EXPECT_EQ(linesCode, renderCode) << book.name;
        EXPECT_EQ(listed, rendered) << book.name;
        if (renderCode != 0) {
            EXPECT_EQ(out.str(), "") << book.name;
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vaelo::tools
