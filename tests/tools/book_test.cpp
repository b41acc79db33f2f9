/*
 * Tests for the book tool, covering four areas. The demo book is built from its source folder and
 * read back through BookReader, checked, dumped and unbuilt. Article and index source text is
 * compiled, and its mistakes must be reported. The check's refusals are compared with its
 * warnings. The command-line tool must say the same as the library. The DemoBook fixture builds
 * the demo once per suite and keeps the bytes behind a static pointer; its tests compare their own
 * builds, unbuilds and tool runs against those bytes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "index/book_rule.h"
#include "tests/support/book_bytes.h"
#include "tools/book/book.h"
#include "tools/book/book_source.h"
#include "tools/book/packer.h"

namespace vaelo::booktool {
namespace {

namespace fs = std::filesystem;

// The demo's source folder: BuildBook reads it, and the unbuild test compares its output with the
// files here.
const fs::path kDemo = fs::path(VAELO_SOURCE_DIR) / "resources" / "book";

// Reads the whole file unchanged, since binary mode translates no line endings; a file that cannot
// be opened yields an empty string, so a comparison against it fails instead of throwing.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parses bytes as a resource container and turns the parser's reason into a test failure.
platform::ResourceContainer Container(const Bytes& bytes) {
    std::string why;
    auto c = platform::ResourceContainer::Own(bytes, &why);
    EXPECT_TRUE(c) << why;
    return std::move(*c);
}

// A fresh folder under the test's temporary directory.
fs::path TempDir(const std::string& name) {
    // The per-test name keeps the tests' folders apart, and remove_all clears anything an earlier
    // run left behind.
    const fs::path p = fs::temp_directory_path() / ("vaelo_book_test_" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

class DemoBook : public ::testing::Test {
protected:
    // Builds the demo once for every DemoBook test; each build error becomes its own failure. The
    // heap copy outlives the individual tests and is freed in TearDownTestSuite.
    static void SetUpTestSuite() {
        std::vector<std::string> errors;
        auto bytes = BuildBook(kDemo, errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        ASSERT_TRUE(bytes);
        built_ = new Bytes(std::move(*bytes));
    }
    static void TearDownTestSuite() {
        delete built_;
        built_ = nullptr;
    }
    static Bytes* built_;
};
Bytes* DemoBook::built_ = nullptr;

// A second build must give the same bytes as the first, so the build depends only on the source.
TEST_F(DemoBook, BuildsToTheSameBytesEveryTime) {
    std::vector<std::string> errors;
    EXPECT_EQ(BuildBook(kDemo, errors), *built_);
}

TEST_F(DemoBook, PassesCheckAndHoldsEveryArticle) {
    BookReader book(Container(*built_));
    std::vector<std::string> warnings;
    EXPECT_EQ(CheckBook(book, &warnings), std::vector<std::string>{});
    EXPECT_EQ(warnings, std::vector<std::string>{});
    // smallest starts at SIZE_MAX so that the first article's size always replaces it.
    std::size_t total = 0, largest = 0, smallest = SIZE_MAX;
    // Every article from 1 to kLastArticle must load from the built book; status is only an
    // out-parameter here.
    for (int n = 1; n <= content::kLastArticle; ++n) {
        int status = 0;
        auto text = book.Load(n, &status);
        ASSERT_TRUE(text) << n;
        total += text->size();
        largest = std::max(largest, text->size());
        smallest = std::min(smallest, text->size());
    }
    // Lower and upper bounds on the demo's content, so a build that dropped or truncated text
    // fails here.
    EXPECT_GE(total, 1500000u);
    EXPECT_GT(largest, 55000u);
    EXPECT_LE(smallest, 1200u);
}

TEST_F(DemoBook, UnbuildGivesBackTheSourceAndTheSameBytes) {
    // Unbuild writes the source files back into a fresh folder.
    const fs::path out = TempDir("unbuild");
    {
        BookReader book(Container(*built_));
        std::string why;
        ASSERT_TRUE(UnbuildBook(book, out, &why)) << why;
    }
    // Round trip: each article file and the index file must match the demo source byte for byte,
    // and rebuilding from the written folder must give the suite's bytes.
    for (int n = 1; n <= content::kLastArticle; ++n)
        ASSERT_EQ(ReadText(out / ArticleFile(n)), ReadText(kDemo / ArticleFile(n))) << n;
    EXPECT_EQ(ReadText(out / IndexFile()), ReadText(kDemo / IndexFile()));
    std::vector<std::string> errors;
    EXPECT_EQ(BuildBook(out, errors), *built_);
    fs::remove_all(out);
}

TEST_F(DemoBook, DumpShowsAPageInReadingOrderWithItsTitles) {
    BookReader book(Container(*built_));
    int status = 0;
    auto page = book.Load(1, &status);
    ASSERT_TRUE(page);
    const std::string dump = DescribeArticle(*page);
    // The dump's first line shows the offset, the record's raw flags and indent bytes, and then
    // the record in source form.
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "00000  DC 00  title1 | שער א'");
    EXPECT_NE(dump.find("D1 00  title2 | על "), std::string::npos);
    // The stored text is in display order; the dump puts the bracketed reference back.
    EXPECT_NE(dump.find("| א. "), std::string::npos);
    EXPECT_NE(dump.find("(1-12)"), std::string::npos);
    auto index = book.Load(content::kIndexArticleNumber, &status);
    ASSERT_TRUE(index);
    // DescribeIndex shows one line per entry, with its kind, target, attributes and title.
    EXPECT_NE(DescribeIndex(*index).find("grouplink 1 visible expanded style=8 | פרק א' (שערים 1-7)"),
              std::string::npos);
}

// The source uses each attribute, each rule-length form and each escape. Compiling it and writing
// it back must reproduce the text exactly, raise no warnings, and pass the reader's rule as
// article 2.
TEST(BookSource, EveryRecordKindRoundTrips) {
    const std::string source =
        "title1 | שער ב'\n"
        "title2 | על הדרך\n"
        "| פסקה רגילה\n"
        "blank | אמר יונתן: הספר (ראה עמוד 12) טוב [א-ב].\n"
        "normal small bold ltr left60 blank indent=63 hang=3 | ABC 12 (X)\n"
        "nosize bold | שלום\n"
        "small center indent=5 hang=1 | א. ראשון\n"
        "indent=9 hang=1 cont | והמשך\n"
        "rule 0\n"
        "rule 1px bold ltr left blank\n"
        "rule 160px\n"
        "rule 2% center\n"
        "rule 190%\n"
        "ltr | RAW \\x01\\x80\\xFF, A BACKSLASH \\\\ AND BRACES { }\\s\n"
        "visual | \\x85בא\n"
        "large bold center blank | כותרת באמצע\n";
    std::string why;
    auto doc = CompileArticle(source, "a.txt", &why);
    ASSERT_TRUE(doc) << why;
    auto back = ArticleSource(*doc, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, source);
    EXPECT_EQ(DocumentWarnings(*doc), std::vector<std::string>{});
    EXPECT_EQ(index::ArticleRefusal(2, vaelo::testing::DocumentFromBytes(*doc)), "");
}

// In the compiled bytes the letters compare equal to Latin lower case (א as 'a', ב as 'b', ג as
// 'c', ד as 'd').
TEST(BookSource, RightToLeftTextIsStoredInDisplayOrder) {
    std::string why;
    auto doc = CompileArticle("blank | אב 12 (גד).\nltr | אב 12\n", "a.txt", &why);
    ASSERT_TRUE(doc) << why;
    // Reading order "אב 12 (גד)." drawn left to right: ".(דג) 12 בא", brackets mirrored.
    const std::string first(doc->begin() + 2, doc->begin() + 2 + 11);
    // Text starts after the flags and indent bytes at offset 2. Its 11 bytes plus the record's
    // zero end at 13, so the second record's flags byte is at 14 and its text starts at 16.
    EXPECT_EQ(first, ".(dc) 12 ba");
    const std::string second(doc->begin() + 16, doc->end() - 1);
    EXPECT_EQ(second, "ab 12");
    // The two flags bytes differ because the first record is marked blank and the second ltr.
    EXPECT_EQ((*doc)[0], 0xB1);
    EXPECT_EQ((*doc)[14], 0x21);
}

// Each mistake must fail the compile and produce a message starting with the file and line, and
// for letters also the column and code point.
TEST(BookSource, MistakesNameTheFileAndLine) {
    struct Case {
        const char* source;
        bool index;
        const char* message;
    };
    // One record of 70000 bytes is 2 header bytes plus the text plus its zero, which gives the
    // 70003 in the message.
    const std::string big = "blank | " + std::string(70000, 'A') + "\n";
    const std::string many = [] {
        std::string s;
        for (int i = 0; i < 700; ++i) s += "| " + std::string(100, 'B') + "\n";
        return s;
    }();
    const Case cases[] = {
        {"title1 | שער\nblank | abc\n", false, "f.txt:2: column 1: U+0061 'a' has no letter code"},
        {"# note\n\n| a ~ b\n", false, "f.txt:3: column 1: U+0061"},
        {"| שלום ~\n", false, "f.txt:1: column 6: U+007E '~' has no letter code"},
        {"| ع\n", false, "f.txt:1: column 1: U+0639"},
        {"| OK\nbolder | x\n", false, "f.txt:2: unknown attribute 'bolder'"},
        {"| OK\nindent=64 | x\n", false, "f.txt:2: indent=N takes 0 to 63"},
        {"| OK\nrule 191%\n", false, "f.txt:2: rule length '191%'"},
        {"| OK\nhang=0 cont | x\n", false, "f.txt:2: cont continues a hanging record"},
        {"nosize ltr left | x\n", false, "f.txt:1: these attributes give a flags byte of 0"},
        {big.c_str(), false, "f.txt:1: the article reaches 70003 bytes here"},
        {many.c_str(), false, "f.txt:637: the article reaches 65611 bytes here"},
        {"1 link 1 visible | שער\n2 link x | ב\n", true, "f.txt:2: number 'x'"},
        {"1 group 5 visible | חלק\n1 link 3 | ב\n", true, "f.txt:1: group 5 is not followed by an entry of a deeper level"},
        {"1 link 300 | ב\n", true, "f.txt:1: link to article 300"},
        {"1 link 3 visible\n", true, "f.txt:1: '|' and the title expected"},
        {"1 link 3 style=0 | ב\n", true, "f.txt:1: a flags byte of 0 would end the index"},
        {"1 chapter 3 | ב\n", true, "f.txt:1: kind 'chapter'"},
        {"1 link 3 | bad\n", true, "f.txt:1: column 1: U+0062 'b' has no letter code"},
    };
    for (const auto& c : cases) {
        std::string why;
        auto doc = c.index ? CompileIndex(c.source, "f.txt", &why) : CompileArticle(c.source, "f.txt", &why);
        EXPECT_FALSE(doc) << c.message;
        // rfind at 0 tests only that the message starts with the expected text, so any detail
        // after it may change.
        EXPECT_EQ(why.rfind(c.message, 0), 0u) << why;
    }
}

// Article 17 is left out and a stray 261.txt is added. Both must be reported, in that order and
// with no other errors, and the build must fail.
TEST(Book, MissingArticlesAndStrayFilesAreReported) {
    const fs::path dir = TempDir("missing");
    fs::create_directories(dir / "articles");
    for (int n = 1; n <= content::kLastArticle; ++n)
        if (n != 17) std::ofstream(dir / ArticleFile(n)) << "title1 | שער\n";
    std::ofstream(dir / "articles" / "261.txt") << "| x\n";
    std::ofstream(dir / IndexFile()) << "1 link 1 visible | שער\n";
    std::vector<std::string> errors;
    EXPECT_FALSE(BuildBook(dir, errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], (dir / ArticleFile(17)).string() + ":1: article 17 is missing (cannot read the file)");
    EXPECT_EQ(errors[1], (dir / "articles" / "261.txt").string() + ":1: not an article of the book (001.txt to 260.txt)");
    fs::remove_all(dir);
}

// check refuses what the reader cannot use and only warns about what it reads past or ignores.
TEST(Check, RefusesWhatTheReaderCannotUseAndWarnsAboutTheRest) {
    // Each case gives a verdict from two sides: the reader's rule decides refusal, and the tool's
    // strict walk counts warnings, so one input can be accepted yet warned about.
    struct Case {
        const char* what;
        bool index;
        Bytes data;
        bool refused;
        std::size_t warnings;
    } const cases[] = {
        {"article ending in its own zero flags byte", false, {0x01, 0x00, 'a', 0, 0}, false, 0},
        {"article with bytes after its end", false, {0x01, 0x00, 'a', 0, 0, 0x01}, false, 1},
        {"record without its own zero", false, {0x01, 0x00, 'a', 'b'}, false, 1},
        {"rule holding text", false, {0x01, 0x00, 'a', 0, 0x07, 10, 'x', 0}, false, 1},
        {"first record empty", false, {0x01, 0x00, 0, 0x01, 0x00, 'a', 0}, true, 0},
        {"no record at all", false, {0}, true, 0},
        // The layout finds no first record where the strict walk only stops early: refused.
        {"only a flags byte", false, {0x01}, true, 1},
        {"flags and indent, no text and no zero", false, {0x01, 0x00}, true, 1},
        {"index ending in a three-byte end record", true, {0x01, 0x40, 0x81, 0, 'a', 0, 0, 0, 0}, false, 0},
        {"index ending in its five-byte end record", true, {0x01, 0x40, 0x81, 0, 'a', 0, 0, 0, 0, 0, 0}, false, 0},
        {"index with bytes after its end record", true, {0x01, 0x40, 0x81, 0, 'a', 0, 0, 0, 0, 0, 0, 9}, false, 1},
        {"index cut short in a record", true, {0x01, 0x40, 0x81, 0, 'a', 0, 0x02, 0x40, 0x81, 0, 'b'}, false, 1},
        {"index whose first title is empty", true, {0x01, 0x40, 0x81, 0, 0, 0, 0, 0}, true, 0},
        // The view opens nothing for a link the book lacks and toggles nothing for an empty
        // group: the reader shows the rest.
        {"index linking to article 300", true, {0x2C, 0x41, 0x81, 0x01, 'a', 0, 0, 0, 0, 0, 0}, false, 1},
        {"index with an empty group", true, {0x01, 0x80, 0x81, 0x01, 'a', 0, 0, 0, 0, 0, 0}, false, 1},
    };
    for (const auto& c : cases) {
        const auto doc = vaelo::testing::DocumentFromBytes(c.data);
        // Articles are judged as number 3 here.
        const std::string refusal = c.index ? index::IndexRefusal(doc) : index::ArticleRefusal(3, doc);
        const auto warnings = c.index ? IndexWarnings(c.data) : DocumentWarnings(c.data);
        EXPECT_EQ(!refusal.empty(), c.refused) << c.what << ": " << refusal;
        EXPECT_EQ(warnings.size(), c.warnings) << c.what << (warnings.empty() ? "" : ": " + warnings[0]);
    }
}

TEST_F(DemoBook, CheckNamesTheLoadStatusOfADamagedArticle) {
    // Rebuilds the container from a map keyed by (type, id). This lets one article be damaged and
    // another dropped without touching the rest.
    auto container = Container(*built_);
    std::map<std::pair<std::uint16_t, std::uint16_t>, Bytes> resources;
    for (const auto& e : container.Entries()) resources[{e.type, e.id}] = Bytes(e.bytes.begin(), e.bytes.end());
    // Resource 1005 is article 5; raising byte 9 by 40 makes its load fail.
    Bytes& five = resources[{10, 1005}];
    five[9] = static_cast<std::uint8_t>(five[9] + 40);  // textLength beyond what the data gives
    // Removing resource 1009 leaves article 9 missing.
    resources.erase({10, 1009});
    const Bytes damaged = platform::WriteResourceContainer(resources);
    const fs::path file = TempDir("damaged") / "book.vrsc";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                                static_cast<std::streamsize>(damaged.size()));
    {
        BookReader book(Container(damaged));
        ::testing::internal::CaptureStderr();
        const auto problems = CheckBook(book);
        // The failed load writes its message to stderr, which is captured so that it can be
        // checked and kept out of the test log.
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("UnCompress() buffer error!"), std::string::npos);
        // Problems appear in article order, the damaged load by its status name and the missing
        // article with its own wording.
        EXPECT_EQ(problems, (std::vector<std::string>{"article 5 is damaged (LoadBufferError)",
                                                      "article 9 is missing; is this a book?"}));
    }
    // The command line says the same and fails.
    const std::string tool = VAELO_BOOK_TOOL;
    const std::string log = file.string() + ".log";
    // The tool's output goes to a log file. A nonzero exit code and the same message must come
    // from check, and dump must name article 5's load status.
    EXPECT_NE(std::system((tool + " check " + file.string() + " > " + log + " 2>&1").c_str()), 0);
    EXPECT_NE(ReadText(log).find("article 9 is missing; is this a book?"), std::string::npos);
    EXPECT_NE(std::system((tool + " dump " + file.string() + " 5 > " + log + " 2>&1").c_str()), 0);
    EXPECT_NE(ReadText(log).find("article 5: LoadBufferError"), std::string::npos);
    fs::remove_all(file.parent_path());
}

TEST_F(DemoBook, CommandLineBuildsListsAndDumps) {
    const std::string tool = VAELO_BOOK_TOOL;
    const fs::path dir = TempDir("cli");
    const std::string file = (dir / "book.vrsc").string(), log = (dir / "out.txt").string();
    // The command-line build must produce exactly the suite's bytes.
    ASSERT_EQ(std::system((tool + " build " + kDemo.string() + " -o " + file).c_str()), 0);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), *built_);
    ASSERT_EQ(std::system((tool + " list " + file + " > " + log).c_str()), 0);
    const std::string list = ReadText(log);
    // The listing shows type 10 entries, from the first article's id 1001 up to id 32767.
    EXPECT_NE(list.find("  10   1001 "), std::string::npos);
    EXPECT_NE(list.find("  10  32767 "), std::string::npos);
    // With --raw, dump writes the article's loaded bytes unchanged, so they must equal what
    // BookReader loads for article 2.
    ASSERT_EQ(std::system((tool + " dump " + file + " 2 --raw > " + log).c_str()), 0);
    BookReader book(Container(*built_));
    int status = 0;
    const std::string raw = ReadText(log);
    EXPECT_EQ(Bytes(raw.begin(), raw.end()), book.Load(2, &status));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vaelo::booktool
