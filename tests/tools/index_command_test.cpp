/*
 * Tests the book tool's index commands on a four-entry index that is compiled from source text and
 * held in a book with no articles. The tests cover the listing with a bookmark group and a
 * revealed article, the parsing of index options, the check's words for each bad record, and the
 * built tool run from the command line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "content/article_store.h"
#include "index/book_rule.h"
#include "tests/support/book_bytes.h"
#include "tools/book/book.h"
#include "tools/book/book_source.h"
#include "tools/book/index_command.h"

namespace vaelo::booktool {
namespace {

namespace fs = std::filesystem;

// A book that holds nothing but an index.
Bytes IndexOnlyBook(const Bytes& index) {
    std::map<std::pair<std::uint16_t, std::uint16_t>, Bytes> resources;
    // The index is packed as an article resource under the index's resource id; no article
    // resource is added.
    resources[{10, kIndexResourceId}] = vaelo::testing::ArticleResource(index);
    return platform::WriteResourceContainer(resources);
}

platform::ResourceContainer Container(const Bytes& bytes) {
    std::string why;
    // A container that cannot be read fails the test, with the reason left in why.
    auto c = platform::ResourceContainer::Own(bytes, &why);
    EXPECT_TRUE(c) << why;
    return std::move(*c);
}

Bytes SmallIndex() {
    std::string why;
    // Each line gives a level, a kind and a number, then the visibility and expansion, and the
    // title after the bar; article 7 sits inside group 11.
    auto index = CompileIndex(
        "1 group 10 visible expanded | חלק\n"
        "  2 link 3 visible | שער ב\n"
        "  2 group 11 visible | פרק\n"
        "    3 link 7 | שער ד\n",
        "i.txt", &why);
    EXPECT_TRUE(index) << why;
    // On a compile failure the tests go on with an empty index, so they fail on its content rather
    // than stopping here.
    return index.value_or(Bytes{});
}

TEST(IndexListing, ShowsTheBookmarkGroupInFrontAndTheStateAfterTheReveal) {
    BookReader book(Container(IndexOnlyBook(SmallIndex())));
    std::string why;
    // 6 has no link in the index: no entry of its own in the group.
    const auto listing = ListIndex({{3, 6}, 7}, &why);
    ASSERT_TRUE(listing) << why;
    // Group 10 lists as key 800A and the link to 3 as 4003. The bookmark group, key 8877, comes
    // first and holds an entry for 3 alone. With 7 revealed, 7's entry shows as visible.
    EXPECT_EQ(*listing,
              "1 8877 C1 visible expanded | סימן\n"
              "2 4003 81 visible | שער ב\n"
              "1 800A C1 visible expanded | חלק\n"
              "2 4003 81 visible | שער ב\n"
              "2 800B 81 visible collapsed | פרק\n"
              "3 4007 01 visible | שער ד\n");
    // With no options there is no bookmark group, and article 7's entry stays hidden.
    const auto plain = ListIndex({}, &why);
    ASSERT_TRUE(plain);
    EXPECT_THAT(*plain, ::testing::HasSubstr("3 4007 01 hidden | שער ד\n"));
    EXPECT_THAT(*plain, ::testing::Not(::testing::HasSubstr("8877")));
}

TEST(IndexListing, OptionsAreArticleNumbers) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"f", "--bookmarks", "3,0"}, "--bookmarks: '0' is not an article number from 1 to 260"},
        {{"f", "--bookmarks", "3,,4"}, "--bookmarks: '' is not an article number from 1 to 260"},
        {{"f", "--reveal", "261"}, "--reveal 261: not an article number from 1 to 260"},
        {{"f", "--reveal"}, "--reveal needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rest;
        std::string why;
        EXPECT_FALSE(ParseIndexOptions(c.args, &rest, &why));
        EXPECT_EQ(why, c.error);
    }
    std::vector<std::string> rest;
    std::string why;
    // Options may come before or after the file, and only the file ends up in rest; bookmarks keep
    // their given order.
    const auto o = ParseIndexOptions({"--bookmarks", "260,1", "f", "--reveal", "9"}, &rest, &why);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->bookmarks, (std::vector<std::uint16_t>{260, 1}));
    EXPECT_EQ(o->reveal, 9);
    EXPECT_EQ(rest, std::vector<std::string>{"f"});
}

TEST(IndexCheck, NamesTheOffsetOfEveryBadRecord) {
    // What the reader cannot use is a refusal; a list the reader stops early in (a record cut
    // short, an end record cut short) is shown up to there, and a broken tree is stepped round,
    // so check warns about them.
    struct Case {
        Bytes index;
        const char* problem;
        bool warning;
    };
    // Each record is a two-byte key, low byte first, then the byte the listing prints after the
    // key (81 here), the level byte and a zero-ended title; 0x2C, 0x41 reads as key 0x412C, whose
    // number 0x12C is article 300. The first two cases share their bytes: one is a warning and the
    // other a refusal.
    const Case cases[] = {
        {{0x01, 0x40, 0x81, 0x01, 'a'}, "the record at offset 0 runs past the end of the data; the index ends before it",
         true},
        {{0x01, 0x40, 0x81, 0x01, 'a'},
         "the index has no first entry to show: its first record is missing or has an empty title", false},
        {{0x01, 0x40, 0x81, 0x01, 'a', 0, 0x02, 0x40, 0x81, 0x01},
         "the record at offset 6 runs past the end of the data; the index ends before it", true},
        {{0x01, 0x40, 0x81, 0x01, 'a', 0, 0, 0},
         "the record at offset 6 runs past the end of the data; the index ends before it", true},
        {{0x2C, 0x41, 0x81, 0x01, 'a', 0, 0, 0, 0, 0, 0},
         "index record at offset 0: link to article 300, which the book does not have", true},
        {{0x00, 0x40, 0x81, 0x01, 'a', 0, 0, 0, 0, 0, 0},
         "index record at offset 0: link to article 0, which the book does not have", true},
        {{0x01, 0x40, 0x81, 0x01, 'a', 0, 0x01, 0x80, 0x81, 0x01, 'b', 0, 0x02, 0x40, 0x81, 0x01, 'c', 0, 0,
          0, 0, 0, 0},
         "index record at offset 6: group 1 is not followed by an entry of a deeper level", true},
        {{0x04, 0x40, 0x81, 0x01, 'a', 0, 0, 0, 0, 0, 0},
         "index record at offset 0: link to article 4, a commentary; its page is article 3", true},
    };
    for (const Case& c : cases) {
        // A warning need only be among the warnings; a refusal must equal the reader's single
        // message exactly.
        if (c.warning)
            EXPECT_THAT(IndexWarnings(c.index), ::testing::Contains(c.problem));
        else
            EXPECT_EQ(index::IndexRefusal(vaelo::testing::DocumentFromBytes(c.index)), c.problem);
    }
    // The sound index gives neither warnings nor a refusal.
    EXPECT_EQ(IndexWarnings(SmallIndex()), std::vector<std::string>{});
    EXPECT_EQ(index::IndexRefusal(vaelo::testing::DocumentFromBytes(SmallIndex())), "");
}

TEST(IndexCommands, ListAndRenderFromTheCommandLine) {
    const fs::path dir = fs::temp_directory_path() / "vaelo_index_command_test";
    // Removed first so that files left by an earlier run cannot affect this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Bytes book = IndexOnlyBook(SmallIndex());
    const std::string file = (dir / "book.vrsc").string(), out = (dir / "out.txt").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(book.data()), static_cast<std::streamsize>(book.size()));
    const std::string tool = VAELO_BOOK_TOOL;
    // Runs through the shell with stdout sent to out; the bookmark group leads the listing, as it
    // does in ListIndex.
    ASSERT_EQ(std::system((tool + " index " + file + " --bookmarks 3 > " + out).c_str()), 0);
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    EXPECT_THAT(text.str(), ::testing::StartsWith("1 8877 C1 visible expanded | סימן\n2 4003 81 visible"));

    const std::string png = (dir / "index.png").string();
    EXPECT_EQ(std::system((tool + " render-index " + file + " --width 200 --height 100 --reveal 7 -o " + png +
                           " > " + out + " 2>&1")
                              .c_str()),
              0);
    // A picture file of nonzero size was written.
    EXPECT_GT(fs::file_size(png), 0u);
    // A reveal value that is not a number, and a book file that does not exist, both end with a
    // non-zero status.
    EXPECT_NE(std::system((tool + " index " + file + " --reveal x > " + out + " 2>&1").c_str()), 0);
    EXPECT_NE(std::system((tool + " index " + (dir / "none.vrsc").string() + " > " + out + " 2>&1").c_str()), 0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vaelo::booktool
