// `vaelo-book check` and the reader judge a book by one rule: over books damaged in every way
// the corpus knows, check's errors are the reader's refusals, and a book the rule lets through
// is one whose damaged part the reader's own loading and layout really show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/book_file.h"
#include "content/article_store.h"
#include "index/book_rule.h"
#include "index/index_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_surface.h"
#include "tests/tools/damaged_books.h"
#include "tools/book/book.h"
#include "view/layout.h"
#include "view/text_view.h"

namespace vaelo::booktool {
namespace {

namespace fs = std::filesystem;
using testing::DamagedBook;

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// What the reader does with one part of an installed book, without asking the rule: the
// article store loads it and the pane or the index view lays it out.
bool ReaderShows(int number) {
    platform::headless::HeadlessSurface surface{600, 400};
    const Rect rect{0, 0, 600, 400};
    content::Document doc = content::LoadArticle(number, nullptr);
    if (!doc) return false;
    if (number == content::kIndexArticleNumber) {
        auto view = index::CreateIndexView(&surface, &rect, FontSpec{}, 16);
        return view && index::LayoutIndex(view.get(), std::move(doc), true) == view::ViewResult::Ok;
    }
    auto view = view::CreateTextView(&surface, &rect, FontSpec{}, 100, {});
    return view && view::LayoutDocument(view.get(), std::move(doc), true) == view::ViewResult::Ok;
}

struct Verdicts {
    std::vector<std::string> check;  // check's errors
    std::string reader;              // the reader's refusal of the --book file
};

Verdicts Judge(const Bytes& bytes) {
    Verdicts v;
    auto forReader = platform::ResourceContainer::Own(bytes, nullptr);
    auto forCheck = platform::ResourceContainer::Own(bytes, nullptr);
    if (!forReader || !forCheck) return v;
    v.reader = BookFileProblem(*forReader);
    BookReader book(std::move(*forCheck));
    ::testing::internal::CaptureStderr();  // the store's box about a damaged article
    v.check = CheckBook(book);
    ::testing::internal::GetCapturedStderr();
    return v;
}

class BookAgreement : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const Bytes demo = ReadBytes(VAELO_DEMO_BOOK);
        ASSERT_FALSE(demo.empty()) << VAELO_DEMO_BOOK;
        books_ = new std::vector<DamagedBook>(testing::DamagedBooks(demo, 16));
        // VAELO_WRITE_BOOK_SEEDS=FOLDER writes the corpus out, for the fuzzer's seeds.
        if (const char* out = std::getenv("VAELO_WRITE_BOOK_SEEDS"))
            for (const DamagedBook& b : *books_)
                std::ofstream(fs::path(out) / b.name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(b.bytes.data()), static_cast<std::streamsize>(b.bytes.size()));
    }
    static void TearDownTestSuite() {
        delete books_;
        books_ = nullptr;
    }
    platform::headless::HeadlessPlatform platform_;
    static std::vector<DamagedBook>* books_;
};
std::vector<DamagedBook>* BookAgreement::books_ = nullptr;

TEST_F(BookAgreement, CheckRefusesWhatTheReaderRefusesInTheSameWords) {
    std::map<testing::Damage, std::pair<int, int>> tally;  // opened, refused
    for (const DamagedBook& b : *books_) {
        auto container = platform::ResourceContainer::Own(b.bytes, nullptr);
        if (b.damage == testing::Damage::CutFile) {
            // Cut anywhere, the table and the size disagree: the file is no container for
            // either, which both read the same way.
            EXPECT_FALSE(container) << b.name;
            continue;
        }
        ASSERT_TRUE(container) << b.name;
        const Verdicts v = Judge(b.bytes);
        ASSERT_EQ(v.check.empty(), v.reader.empty()) << b.name << ": reader says '" << v.reader << "'";
        (v.reader.empty() ? tally[b.damage].first : tally[b.damage].second)++;
        if (!v.reader.empty()) {
            EXPECT_EQ(v.check.front(), v.reader) << b.name;
        }

        // The rule against what the reader really does with the part that was damaged.
        BookReader installed(std::move(*container));
        ::testing::internal::CaptureStderr();
        const bool shows = ReaderShows(b.article);
        ::testing::internal::GetCapturedStderr();
        if (v.reader.empty()) {
            EXPECT_TRUE(shows) << b.name << ": opened, but the reader cannot show " << b.article;
        } else {
            // Only the damaged part can be the reason, and either the reader cannot show it
            // or it is an article 1 with nothing on it.
            EXPECT_EQ(v.reader.rfind(index::BookPartName(b.article), 0), 0u) << b.name << ": " << v.reader;
            EXPECT_TRUE(!shows || v.reader.find("article 1 shows nothing") == 0) << b.name << ": " << v.reader;
        }
    }
    // Every kind that the reader steps round opened each time, every kind it cannot show was
    // refused each time, and bytes changed at random gave both outcomes.
    using testing::Damage;
    EXPECT_EQ(tally[Damage::BadLink].second, 0);
    EXPECT_EQ(tally[Damage::EmptyGroup].second, 0);
    EXPECT_EQ(tally[Damage::FirstRecordBlank].first, 0);
    EXPECT_GT(tally[Damage::ArticleBytes].first, 0);
    EXPECT_GT(tally[Damage::ArticleBytes].second, 0);
    EXPECT_GT(tally[Damage::CutResource].second, 0);
}

TEST_F(BookAgreement, CheckWarnsAboutWhatTheReaderStepsRound) {
    for (const DamagedBook& b : *books_) {
        if (b.damage != testing::Damage::BadLink && b.damage != testing::Damage::EmptyGroup) continue;
        auto container = platform::ResourceContainer::Own(b.bytes, nullptr);
        ASSERT_TRUE(container);
        BookReader book(std::move(*container));
        std::vector<std::string> warnings;
        EXPECT_EQ(CheckBook(book, &warnings), std::vector<std::string>{}) << b.name;
        const char* says = b.damage == testing::Damage::BadLink ? "which the book does not have"
                                                                : "is not followed by an entry of a deeper level";
        bool named = false;
        for (const auto& w : warnings) named = named || w.find(says) != std::string::npos;
        EXPECT_TRUE(named) << b.name;
    }
}

// The fuzzer's seeds are damaged books too: both sides agree on each.
TEST_F(BookAgreement, SeedsOfTheFuzzerAreJudgedAlike) {
    const fs::path seeds = fs::path(VAELO_SOURCE_DIR) / "fuzz" / "corpus" / "book_check";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(seeds)) {
        const Verdicts v = Judge(ReadBytes(entry.path()));
        EXPECT_EQ(v.check.empty() ? std::string() : v.check.front(), v.reader) << entry.path();
        ++count;
    }
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace vaelo::booktool
