/*
 * Loads, edits and saves the bookmark list through the headless settings value "Bookmarks" under
 * kProgramKey, with the heap set to fail where a case needs it. The stored value is a run of
 * 16-bit entries, low byte first, closed by a zero entry. For example, the bytes 5, 0, 0x03, 0x01,
 * 0, 0 load as 5, 0x103 and the zero.
 */
#include <gtest/gtest.h>

#include "app/settings.h"
#include "app/bookmark_store.h"
#include "bookmarks/bookmark_list.h"
#include "platform/headless/headless_platform.h"

namespace vaelo {
namespace {

using Bytes = std::vector<std::uint8_t>;

class BookmarkListTest : public ::testing::Test {
protected:
    std::vector<std::uint16_t> Entries(const BookmarkList& l) {
        std::vector<std::uint16_t> out;
        // Copies count + 1 entries, the closing zero included, and nothing at all when the list
        // has no entries array.
        for (int i = 0; l.entries && i <= l.count; ++i) out.push_back(l.entries[i]);
        return out;
    }
    Bytes Saved(const BookmarkList& l) {
        SaveBookmarks(l);
        // Saves through SaveBookmarks and reads back the raw bytes it wrote.
        return platform_.settings.Read(kProgramKey, "Bookmarks")->bytes;
    }
    platform::headless::HeadlessPlatform platform_;
};

TEST_F(BookmarkListTest, LoadsWhatIsStored) {
    struct Case {
        const char* what;
        std::optional<Bytes> stored;
        bool hasEntries;
        std::vector<std::uint16_t> entries;  // with the zero entry
    };
    // Loading reads whole byte pairs and stops at the first zero entry. A lone trailing byte is
    // dropped, and a list without a closing zero still gets one, so a single byte loads as just
    // the zero.
    const Case cases[] = {
        {"absent", std::nullopt, false, {}},
        {"two zero bytes", Bytes{0, 0}, true, {0}},
        {"two bookmarks", Bytes{5, 0, 0x03, 0x01, 0, 0}, true, {5, 0x103, 0}},
        {"odd last byte not counted", Bytes{5, 0, 0, 0, 7}, true, {5, 0}},
        {"no zero entry at the end", Bytes{5, 0, 9, 0}, true, {5, 0}},
        {"zero inside ends the list", Bytes{5, 0, 0, 0, 9, 0, 0, 0}, true, {5, 0}},
        {"one byte", Bytes{5}, true, {0}},
    };
    for (const auto& c : cases) {
        platform_.settings.Clear();
        if (c.stored) platform_.settings.Write(kProgramKey, "Bookmarks", platform::SettingValue::Bytes(*c.stored));
        BookmarkList list;
        LoadBookmarks(list);
        EXPECT_EQ(static_cast<bool>(list.entries), c.hasEntries) << c.what;
        EXPECT_EQ(Entries(list), c.entries) << c.what;
    }
}

TEST_F(BookmarkListTest, AddRemoveAndSave) {
    BookmarkList list;
    // An empty list saves as the zero entry alone, two bytes.
    EXPECT_EQ(Saved(list), (Bytes{0, 0}));
    AddBookmark(list, 7);
    EXPECT_EQ(Entries(list), (std::vector<std::uint16_t>{7, 0}));
    AddBookmark(list, 259);
    AddBookmark(list, 7);  // once only
    EXPECT_TRUE(IsBookmarked(list, 259));
    EXPECT_FALSE(IsBookmarked(list, 1));
    // 259 is 0x103, stored as 3 then 1; the second add of 7 left one copy.
    EXPECT_EQ(Saved(list), (Bytes{7, 0, 3, 1, 0, 0}));
    RemoveBookmark(list, 7);
    RemoveBookmark(list, 259);
    EXPECT_EQ(Entries(list), (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(Saved(list), (Bytes{0, 0}));

    // Makes the very next allocation fail, so the add finds no memory and count stays 0.
    platform_.heap.FailAllocationsAfter(0);
    AddBookmark(list, 3);  // no memory: unchanged
    platform_.heap.Reset();
    EXPECT_EQ(list.count, 0);
}

TEST_F(BookmarkListTest, AListThatCouldNotBeLoadedIsNotSavedOverTheStoredOne) {
    const Bytes stored = {5, 0, 9, 0, 0, 0};
    platform_.settings.Write(kProgramKey, "Bookmarks", platform::SettingValue::Bytes(stored));
    BookmarkList list;
    // With one allocation allowed, the value is read but the entries get none. The list stays
    // without entries, and saving it writes back the stored bytes rather than an empty list.
    platform_.heap.FailAllocationsAfter(1);  // the value is read; its entries get no memory
    LoadBookmarks(list);
    platform_.heap.Reset();
    EXPECT_FALSE(list.entries);
    EXPECT_FALSE(IsBookmarked(list, 5));
    EXPECT_EQ(Saved(list), stored);
    // Loaded again with memory, the list is the user's and is saved as it stands.
    LoadBookmarks(list);
    // Once reloaded with memory, removing 5 leaves 9 and the zero entry, which are saved.
    RemoveBookmark(list, 5);
    EXPECT_EQ(Saved(list), (Bytes{9, 0, 0, 0}));
}

}  // namespace
}  // namespace vaelo
