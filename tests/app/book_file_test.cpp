/*
 * Builds a book as a map of resources keyed by type and id, writes it into a resource container
 * and checks the message BookFileProblem gives for it. An empty message means the book is sound.
 * Each failing case damages or drops one resource of an otherwise sound book and checks that the
 * message names that fault.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/book_file.h"
#include "resources/builtin_resources.h"
#include "tests/support/book_bytes.h"

namespace vaelo {
namespace {

using testing::ArticleResource;
using testing::Bytes;
using Map = std::map<std::pair<std::uint16_t, std::uint16_t>, Bytes>;

// A book of 260 one-line articles and a one-entry index, all sound.
Map SoundBook() {
    Map book;
    // Article n is stored under id 1000 + n, so "article 200" is resource 1200 and 1260 is the
    // last one.
    for (int n = 1; n <= 260; ++n)
        book[{10, static_cast<std::uint16_t>(1000 + n)}] = ArticleResource({0x01, 0x00, 'a', 'b', 0});
    book[{10, 32767}] = ArticleResource({0x01, 0x40, 0x81, 0x00, 'a', 0, 0, 0, 0, 0});
    return book;
}

std::string ProblemOf(const Map& book) {
    // A map the container cannot take yields "not a container", which no case expects and which is
    // never the empty string of a sound book.
    auto c = platform::ResourceContainer::Own(platform::WriteResourceContainer(book), nullptr);
    return c ? BookFileProblem(*c) : "not a container";
}

TEST(BookFile, RefusesABookTheReaderCouldNotOpenCleanly) {
    EXPECT_EQ(ProblemOf(SoundBook()), "");
    auto builtin = platform::ResourceContainer::View(BuiltinResources(), nullptr);
    ASSERT_TRUE(builtin);
    EXPECT_EQ(BookFileProblem(*builtin), "");

    struct Case {
        const char* what;
        std::uint16_t id;
        Bytes resource;  // empty: the resource is left out
        const char* says;
    };
    Bytes cutShort = ArticleResource({0x01, 0x00, 'a', 'b', 0});
    cutShort[9] = 40;  // textLength beyond what the packed text gives
    const Case cases[] = {
        {"damaged article 1", 1001, cutShort, "article 1 is damaged (LoadBufferError)"},
        {"article 1 unpacks to no record", 1001, ArticleResource({0, 0x01, 0x00, 'a', 0}), "article 1 has no first record"},
        {"article 1 only blank", 1001, ArticleResource({0x01, 0x00, ' ', ' ', 0, 0x07, 0x00, 0}), "article 1 shows nothing"},
        {"first record of 7 empty", 1007, ArticleResource({0x01, 0x00, 0, 0x01, 0x00, 'a', 0}), "article 7 has no first record"},
        {"damaged article 200", 1200, cutShort, "article 200 is damaged"},
        {"missing article 1", 1001, {}, "article 1 is missing"},
        {"missing index", 32767, {}, "the index is missing"},
        {"index without a first title", 32767, ArticleResource({0x01, 0x40, 0x81, 0x00, 0, 0, 0, 0, 0}), "the index has no first entry"},
    };
    // Every case starts again from a fresh sound book, so each message comes from that case's
    // single fault.
    for (const auto& c : cases) {
        Map book = SoundBook();
        // An empty resource in a case drops the id instead of storing zero bytes, as in "missing
        // index" for 32767.
        if (c.resource.empty())
            book.erase({10, c.id});
        else
            book[{10, c.id}] = c.resource;
        // A substring match lets the message say more than the case expects, for example a reason
        // after "article 200 is damaged".
        EXPECT_NE(ProblemOf(book).find(c.says), std::string::npos) << c.what << ": " << ProblemOf(book);
    }
}

}  // namespace
}  // namespace vaelo
