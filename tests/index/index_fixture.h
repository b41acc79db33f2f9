// What the index tests share: lists built from records, and a view on a headless surface
// (plain font 12 px high, 6 px a character, so a title of n letters is 6n px wide).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/index_format.h"
#include "index/index_view.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_surface.h"
#include "tests/support/book_bytes.h"
#include "tests/view/view_result_print.h"

namespace vaelo::index::testing {

struct Rec {
    std::uint16_t key;
    std::uint8_t flags;
    std::uint8_t level;
    std::string title;  // stored bytes
};

inline vaelo::testing::Bytes ListBytes(const std::vector<Rec>& records, bool endRecord = true) {
    vaelo::testing::Bytes bytes;
    for (const Rec& r : records) {
        bytes.push_back(static_cast<std::uint8_t>(r.key & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(r.key >> 8));
        bytes.push_back(r.flags);
        bytes.push_back(r.level);
        bytes.insert(bytes.end(), r.title.begin(), r.title.end());
        bytes.push_back(0);
    }
    if (endRecord) bytes.insert(bytes.end(), kEndRecordSize, 0);
    return bytes;
}

inline content::Document MakeList(const std::vector<Rec>& records) {
    return vaelo::testing::DocumentFromBytes(ListBytes(records));
}

constexpr std::uint8_t V = kFlagVisible | kStylePlain;                  // visible
constexpr std::uint8_t VE = kFlagVisible | kFlagExpanded | kStylePlain;  // visible, expanded
constexpr std::uint8_t H = kStylePlain;                                 // hidden
constexpr std::uint8_t HE = kFlagExpanded | kStylePlain;                // hidden, expanded

// The tree of the view tests with the bookmark group in front: article 6 bookmarked.
inline const std::vector<Rec> kMerged = {
    {kBookmarkGroupKey, VE, 1, "abcd"}, {0x4006, 0x81, 2, "ff"},
    {0x8001, VE, 1, "aa"}, {0x4002, V, 2, "bb"},  {0xC003, V, 2, "cc"}, {0x4004, H, 3, "dd"},
    {0x8005, HE, 3, "ee"}, {0x4006, H, 4, "ff"},  {0x8007, V, 1, "gg"}, {0x4008, H, 2, "hh"},
};

inline IndexIcons TestIcons() {
    IndexIcons icons;
    for (auto& b : icons.bitmaps) b = platform::SmallBitmap{};
    return icons;
}

class IndexViewTest : public ::testing::Test {
  protected:
    IndexViewPtr Make(const std::vector<Rec>& records, Rect rect = {0, 0, 200, 120}) {
        auto v = CreateIndexView(&surface, &rect, FontSpec{}, 4, TestIcons());
        EXPECT_EQ(LayoutIndex(v.get(), MakeList(records), true), view::ViewResult::Ok);
        return v;
    }
    // "key:V" or "key:VE" for every row, "-" for a hidden one: the view's state at a glance.
    static std::string State(const IndexView& v) {
        std::string s;
        for (int i = 0; i < v.lineCount; ++i) {
            const IndexLine& l = v.lines[i];
            if (!s.empty()) s += ' ';
            char buf[16];
            std::snprintf(buf, sizeof buf, "%X", l.key);
            s += (l.flags & kFlagVisible) ? std::string(buf) + ((l.flags & kFlagExpanded) ? "+" : "")
                                          : "-";
        }
        return s;
    }

    platform::headless::HeadlessPlatform platform;
    platform::headless::HeadlessSurface surface{400, 400};
};

}  // namespace vaelo::index::testing
