#include <gtest/gtest.h>

#include "search/book_search.h"
#include "tests/search/search_book.h"

namespace vaelo::search {
namespace {

using testbook::Book;
using testbook::LoggingResources;

Pattern P(const std::string& s) { return *Pattern::FromBytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}); }

std::vector<int> Range(int from, int to, int step = 1) {
    std::vector<int> v;
    for (int i = from; i <= to; i += step) v.push_back(i);
    return v;
}
std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class BookSearchTest : public ::testing::Test {
protected:
    // Serves `book`; the pane shows article `start`, loaded here before the walk's log starts.
    void Use(platform::ResourceContainer book, int start) {
        resources_ = std::make_unique<LoggingResources>(std::move(book));
        platform::Current().resources = resources_.get();
        startDocument_ = content::LoadArticle(start, nullptr);
        resources_->asked.clear();
        search_.startArticle = start;
        search_.startDocument = &startDocument_;
    }
    const std::vector<int>& Asked() const { return resources_->asked; }

    platform::headless::HeadlessPlatform platform_;
    std::unique_ptr<LoggingResources> resources_;
    content::Document startDocument_;
    BookSearch search_;
};

TEST_F(BookSearchTest, AnEmptyPatternLoadsNothing) {
    Use(Book({{1, "zz"}}), 1);
    EXPECT_FALSE(FindInBook(Pattern{}, search_));
    EXPECT_TRUE(Asked().empty());
}

TEST_F(BookSearchTest, AMatchInTheShownDocumentLoadsNothing) {
    Use(Book({{7, "zz"}}), 7);
    const auto m = FindInBook(P("zz"), search_);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->article, 7);
    EXPECT_FALSE(m->document);  // the caller has it
    EXPECT_TRUE(Asked().empty());
}

TEST_F(BookSearchTest, WalksOnInArticleOrderAndWrapsAfter260) {
    // From article 2 (the bottom pane active beside page 1): 3, 4, ..., 260, 1, then 2 again
    // from its beginning, where the only match lies before the resume offset.
    Use(Book({{2, "zz"}}), 2);
    search_.startOffset = 3;  // "q2 zz" from offset 2: the zz lies at 5..6
    const auto m = FindInBook(P("zz"), search_);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->article, 2);
    EXPECT_EQ(m->first, 5);
    EXPECT_EQ(m->last, 6);
    EXPECT_EQ(Asked(), Then(Range(3, 260), {1}));

    // A match elsewhere hands over its document, and the walk stops there.
    Use(Book({{1, "zz"}, {100, "zz"}}), 259);
    const auto wrapped = FindInBook(P("zz"), search_);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->article, 1);
    ASSERT_TRUE(wrapped->document);
    EXPECT_EQ(wrapped->document.data()[wrapped->first], 'z');
    EXPECT_EQ(Asked(), std::vector<int>({260, 1}));
}

TEST_F(BookSearchTest, TheHighlightedMatchAloneIsFoundAgain) {
    // Search Again resumes just below the match it shows: the walk finds nothing else and the
    // final search from 0 comes back to the same match, with no "Not Found!".
    Use(Book({{51, "zz"}}), 51);
    search_.startOffset = 5;  // "q51 zz": the match is 6..7
    const auto m = FindInBook(P("zz"), search_);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->article, 51);
    EXPECT_EQ(m->first, 6);
    EXPECT_EQ(Asked().size(), 259u);
}

TEST_F(BookSearchTest, AHiddenBottomPaneLeavesTheCommentariesOut) {
    // Only the pages; a match in a commentary is not seen.
    Use(Book({{10, "zz"}}), 5);
    search_.skipCommentaries = true;
    EXPECT_FALSE(FindInBook(P("zz"), search_));
    EXPECT_EQ(Asked(), Then(Range(7, 259, 2), Range(1, 3, 2)));

    // Started from a commentary (its pane still the active one): the walk still ends when it
    // comes back to it, and it is searched last.
    Use(Book({{4, "zz"}}), 4);
    search_.skipCommentaries = true;
    search_.startOffset = 2;
    const auto m = FindInBook(P("zz"), search_);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->article, 4);
    EXPECT_EQ(Asked(), Then(Range(5, 259, 2), Range(1, 3, 2)));
}

TEST_F(BookSearchTest, ArticlesThatCannotBeLoadedArePassedOver) {
    Use(Book({{9, "zz"}, {12, "zz"}}, {9, 10, 11}), 8);
    const auto m = FindInBook(P("zz"), search_);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->article, 12);
    EXPECT_EQ(Asked(), std::vector<int>({9, 10, 11, 12}));

    // A pane without a document: the first and the last search are left out.
    Use(Book({{8, "zz"}}), 8);
    search_.startDocument = nullptr;
    EXPECT_FALSE(FindInBook(P("zz"), search_));
    EXPECT_EQ(Asked().size(), 259u);
}

}  // namespace
}  // namespace vaelo::search
