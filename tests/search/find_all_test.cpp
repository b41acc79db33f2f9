#include "search/find_all.h"

#include <gtest/gtest.h>

#include <map>

#include "search/book_search.h"
#include "search/fold.h"
#include "tests/search/search_book.h"

namespace vaelo::search {
namespace {

Pattern P(const std::string& s) {
    return *Pattern::FromBytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
}

// A book whose article n is the given paragraphs (each a reversed normal record), or the one
// paragraph "q<n>" when none are given.
platform::ResourceContainer Paragraphs(const std::map<int, std::vector<std::string>>& articles) {
    std::map<std::pair<std::uint16_t, std::uint16_t>, std::vector<std::uint8_t>> resources;
    for (int n = 1; n <= 260; ++n) {
        std::string doc;
        const auto it = articles.find(n);
        for (const std::string& text :
             it == articles.end() ? std::vector<std::string>{"q" + std::to_string(n)} : it->second)
            doc += std::string("\x11\0", 2) + text + std::string(1, '\0');
        doc += std::string(1, '\0');
        resources[{static_cast<std::uint16_t>(platform::ResourceType::RawData),
                   static_cast<std::uint16_t>(1000 + n)}] =
            testing::ArticleResource(testing::Bytes(doc.begin(), doc.end()));
    }
    std::string why;
    return *platform::ResourceContainer::Own(platform::WriteResourceContainer(resources), &why);
}

class FindAllTest : public ::testing::Test {
  protected:
    void Use(platform::ResourceContainer book) {
        book_ = std::make_unique<testbook::LoggingResources>(std::move(book));
        platform::Current().resources = book_.get();
    }
    platform::headless::HeadlessPlatform platform_;
    std::unique_ptr<testbook::LoggingResources> book_;
};

// Offsets: a record's text starts 2 bytes after its flags byte; the first record's at 2.
TEST_F(FindAllTest, HitsComeInTheOrderSearchAgainStepsThroughThem) {
    //                   text 2..7        text 11..14   text 18..20
    Use(Paragraphs({{3, {"ab xab", "abab", "xyz"}}, {8, {"zab"}}, {9, {"ab"}}}));
    const std::vector<Hit> expected = {
        // Within a paragraph from its highest match down; a match that opens a paragraph's
        // text hands on to the next paragraph, which is searched whole, not this one again.
        {3, 6, 7}, {3, 2, 3}, {3, 13, 14}, {3, 11, 12}, {8, 3, 4}, {9, 2, 3}};
    EXPECT_EQ(FindAll(P("ab"), {}), expected);
    // With the bottom pane hidden the commentaries are passed over.
    const std::vector<Hit> pages = {{3, 6, 7}, {3, 2, 3}, {3, 13, 14}, {3, 11, 12}, {9, 2, 3}};
    EXPECT_EQ(FindAll(P("ab"), {.skipCommentaries = true}), pages);
}

TEST_F(FindAllTest, WildcardsAndTheMatchersOwnRules) {
    Use(Paragraphs({{1, {"axxc ac", "a?c"}}, {5, {"ab*"}}}));
    struct Case {
        const char* pattern;
        std::vector<Hit> hits;
    } cases[] = {
        // A `*` takes the shortest run, from the nearest `a` below each `c`.
        {"a*c", {{1, 7, 8}, {1, 2, 5}, {1, 12, 14}}},
        {"a?c", {{1, 12, 14}}},
        // The last byte is compared as itself.
        {"ab*", {{5, 2, 4}}},
        // A first `*` matches nowhere.
        {"*c", {}},
        {"zz", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(FindAll(P(c.pattern), {}), c.hits) << c.pattern;
}

TEST_F(FindAllTest, EachHitIsWhereTheBookWalkGoesFromThePreviousOne) {
    // The walk of Search Again, started where each hit hands on, reaches the next hit: the
    // list holds the matcher's answers and nothing else.
    Use(testbook::Book({{2, "ab ab"}, {7, "zab ab"}, {200, "ab"}}));
    const std::vector<Hit> hits = FindAll(P("ab"), {});
    ASSERT_EQ(hits.size(), 5u);
    for (std::size_t k = 0; k + 1 < hits.size(); ++k) {
        const content::Document doc = content::LoadArticle(hits[k].article, nullptr);
        BookSearch walk{hits[k].article, &doc, static_cast<std::uint16_t>(hits[k].first - 1), false,
                        false};
        const auto next = FindInBook(P("ab"), walk);
        ASSERT_TRUE(next);
        EXPECT_EQ((Hit{next->article, next->first, next->last}), hits[k + 1]) << k;
    }
}

TEST_F(FindAllTest, FoldingLetsFinalAndRegularFormsMatchEachOther) {
    // k n p t v are the final forms of l o q u w.
    EXPECT_EQ(FoldFinal('k'), 'l');
    EXPECT_EQ(FoldFinal('v'), 'w');
    EXPECT_EQ(FoldFinal('l'), 'l');
    EXPECT_EQ(FoldFinal('?'), '?');
    Use(Paragraphs({{1, {"kno", "lon"}}, {3, {"k?l"}}}));
    struct Case {
        const char* pattern;
        std::size_t plain, folded;
    } cases[] = {
        {"lo", 1, 2},   // folded, "kno" and "lon" both read "loo"
        {"kn", 1, 2},   // the pattern is folded as well
        {"l?l", 0, 1},  // "k?l": the wildcard is left alone
        {"oo", 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindAll(P(c.pattern), {}).size(), c.plain) << c.pattern;
        EXPECT_EQ(FindAll(P(c.pattern), {.foldFinals = true}).size(), c.folded) << c.pattern;
    }
    // The book walk folds alike, and shows the real text's offsets.
    const content::Document first = content::LoadArticle(1, nullptr);
    BookSearch walk{1, &first, 0, false, true};
    const auto m = FindInBook(P("oo"), walk);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->article, 1);
    EXPECT_EQ(m->first, 3);
    walk.foldFinals = false;
    EXPECT_FALSE(FindInBook(P("oo"), walk));
}

}  // namespace
}  // namespace vaelo::search
