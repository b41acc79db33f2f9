#include "bookmarks/bookmark_group.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/letter_code.h"
#include "index/index_format.h"
#include "platform/headless/headless_platform.h"
#include "tests/index/index_fixture.h"

namespace vaelo::bookmarks {
namespace {

using index::testing::ListBytes;
using index::testing::MakeList;
using index::testing::Rec;
using Bytes = std::vector<std::uint8_t>;

Bytes Contents(const content::Document& list) {
    return Bytes(list.data(), list.data() + list.length);
}

const Bytes kHeader = {0x77, 0x88, 0xC1, 0x01, 0x70, 0x6F, 0x6A, 0x72, 0};

class BookmarkGroup : public ::testing::Test {
  protected:
    platform::headless::HeadlessPlatform platform;
    // Link 5 "ab", group-and-link 9, link 9 nested deeper "cd", link 3 "e".
    const std::vector<Rec> index = {
        {0x4005, 0x81, 1, "ab"}, {0xC009, 0xC1, 1, "xx"}, {0x4009, 0x01, 2, "cd"}, {0x4003, 0x81, 1, "e"}};
};

TEST_F(BookmarkGroup, TheHeaderReadsAsAHebrewWordInReadingOrder) {
    platform::HeapArray<char16_t> owned;
    const char16_t* shown = content::ConvertLetterCode(kGroupTitle, nullptr, 4, {content::kBaseUnicode, false}, &owned);
    ASSERT_NE(shown, nullptr);
    // Stored in display order, left to right: read from the right it is samekh, yod, mem, final nun.
    EXPECT_EQ(std::u16string(shown, 4), u"\u05DF\u05DE\u05D9\u05E1");
}

TEST_F(BookmarkGroup, EntriesCopyTheTitlesOfTheirLinkRecordsInListOrder) {
    const auto idx = MakeList(index);
    // 9 matches the plain link (not the group-and-link before it); 7 has no link: no entry.
    const auto group = BuildBookmarkGroup(std::vector<std::uint16_t>{9, 7, 3, 5}, &idx);
    Bytes want = kHeader;
    for (const Bytes& r : {Bytes{0x09, 0x40, 0x81, 0x02, 'c', 'd', 0}, Bytes{0x03, 0x40, 0x81, 0x02, 'e', 0},
                           Bytes{0x05, 0x40, 0x81, 0x02, 'a', 'b', 0}})
        want.insert(want.end(), r.begin(), r.end());
    want.insert(want.end(), 5, 0);
    EXPECT_EQ(Contents(group), want);
}

TEST_F(BookmarkGroup, WithoutAnIndexOrAMatchTheGroupIsItsHeaderAlone) {
    Bytes want = kHeader;
    want.insert(want.end(), 5, 0);
    EXPECT_EQ(Contents(BuildBookmarkGroup(std::vector<std::uint16_t>{5}, nullptr)), want);
    const auto ended = vaelo::testing::DocumentFromBytes({0x05, 0x40, 0, 1, 'a', 0, 0, 0, 0, 0});
    EXPECT_EQ(Contents(BuildBookmarkGroup(std::vector<std::uint16_t>{5}, &ended)), want);
    EXPECT_EQ(Contents(MergeBookmarks(std::vector<std::uint16_t>{5}, content::Document{})), want);
}

TEST_F(BookmarkGroup, TheMergeHeadsTheIndexWithTheGroup) {
    auto merged = MergeBookmarks(std::vector<std::uint16_t>{3}, MakeList(index));
    Bytes want = kHeader;
    const Bytes entry = {0x03, 0x40, 0x81, 0x02, 'e', 0};
    want.insert(want.end(), entry.begin(), entry.end());
    const Bytes records = ListBytes(index, false);
    want.insert(want.end(), records.begin(), records.end());
    want.insert(want.end(), 5, 0);
    EXPECT_EQ(Contents(merged), want);

    // No bookmarks: the same block comes back.
    auto idx = MakeList(index);
    const auto* block = idx.data();
    EXPECT_EQ(MergeBookmarks({}, std::move(idx)).data(), block);
}

TEST_F(BookmarkGroup, WithoutMemoryTheIndexStaysAsItWas) {
    for (long successes : {0L, 1L}) {  // the group fails, or the joined list does
        auto idx = MakeList(index);
        const Bytes before = Contents(idx);
        platform.heap.FailAllocationsAfter(successes);
        auto merged = MergeBookmarks(std::vector<std::uint16_t>{5, 3}, std::move(idx));
        platform.heap.Reset();
        EXPECT_EQ(Contents(merged), before) << successes;
    }
}

TEST_F(BookmarkGroup, NoListPassesItsSixteenBitLimit) {
    // Titles of 250 bytes: each entry takes 255 bytes.
    const std::string title(250, 'a');
    std::vector<Rec> big;
    for (std::uint16_t k = 1; k <= 200; ++k) big.push_back({static_cast<std::uint16_t>(0x4000 | k), 0x81, 1, title});
    const auto idx = MakeList(big);  // 51,000 bytes and the end record

    // A stored list may repeat an article: 400 entries would need 102,000 bytes.
    const std::vector<std::uint16_t> many(400, 7);
    const auto group = BuildBookmarkGroup(many, &idx);
    ASSERT_TRUE(group);
    EXPECT_LE(group.length, kMaxListSize);
    EXPECT_EQ(index::IndexByteLength({group.data(), group.length + 1}), 9u + 256 * 255);

    // Joined with the index, the group keeps the bookmarks that fit in front of it, in order.
    std::vector<std::uint16_t> all;
    for (std::uint16_t k = 1; k <= 200; ++k) all.push_back(k);
    const auto merged = MergeBookmarks(all, MakeList(big));
    ASSERT_TRUE(merged);
    EXPECT_LE(merged.length, kMaxListSize);
    int entries = 0;
    index::WalkIndex({merged.data(), merged.length + 1}, [&](const index::IndexRecord& r) {
        if (r.level == kEntryLevel) {
            EXPECT_EQ(index::KeyNumber(r.key), ++entries);
        }
        return true;
    });
    EXPECT_EQ(entries, (65535 - 51000 - 9 - 5) / 255);
}

}  // namespace
}  // namespace vaelo::bookmarks
