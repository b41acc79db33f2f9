#include "index/index_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace vaelo::index {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two records and the end: a link to article 5 titled "ab", then the bookmark group's key
// with an empty title, then five zero bytes.
const Bytes kList = {0x05, 0x40, 0x81, 0x01, 'a', 'b', 0,  //
                     0x77, 0x88, 0xC1, 0x02, 0,            //
                     0, 0, 0, 0, 0};

TEST(IndexFormat, KeysAreAssembledFromTheirTwoBytes) {
    IndexRecord r;
    ASSERT_EQ(ReadIndexRecord(kList, 0, &r), RecordRead::Record);
    EXPECT_EQ(r.key, 0x4005);
    EXPECT_TRUE(IsLink(r.key));
    EXPECT_FALSE(IsGroup(r.key));
    EXPECT_EQ(KeyNumber(r.key), 5);
    EXPECT_EQ(r.titleLength, 2u);
    EXPECT_EQ(r.next, 7u);

    ASSERT_EQ(ReadIndexRecord(kList, r.next, &r), RecordRead::Record);
    EXPECT_EQ(r.key, kBookmarkGroupKey);
    EXPECT_TRUE(IsGroup(r.key));
    EXPECT_FALSE(IsLink(r.key));
    EXPECT_EQ(KeyNumber(r.key), 2167);
    // An empty title still makes a record of its own in the walk.
    EXPECT_EQ(r.titleLength, 0u);
    EXPECT_EQ(r.next, 12u);
    EXPECT_EQ(ReadIndexRecord(kList, r.next, &r), RecordRead::End);
}

TEST(IndexFormat, LengthAndFindStopAtTheFirstZeroFlagsByte) {
    EXPECT_EQ(IndexByteLength(kList), 12u);
    // Only the flags byte decides the end: what follows a zero flags byte is not looked at.
    Bytes cut = kList;
    cut[9] = 0;
    EXPECT_EQ(IndexByteLength(cut), 7u);
    EXPECT_FALSE(FindIndexKey(cut, kBookmarkGroupKey));

    ASSERT_TRUE(FindIndexKey(kList, kBookmarkGroupKey));
    EXPECT_EQ(FindIndexKey(kList, kBookmarkGroupKey)->offset, 7u);
    EXPECT_EQ(FindIndexKey(kList, LinkKey(5))->offset, 0u);
    // A group that is also a link is not found under the plain link key.
    EXPECT_FALSE(FindIndexKey(kList, 0xC005));
}

TEST(IndexFormat, RecordsThatRunPastTheDataAreCutShort) {
    struct Case {
        const char* what;
        Bytes data;
        std::uint32_t stop;
    };
    const Case cases[] = {
        {"no flags byte", {0x05, 0x40}, 0},
        {"no level", {0x05, 0x40, 0x81}, 0},
        {"no title zero", {0x05, 0x40, 0x81, 0x01, 'a', 'b'}, 0},
        {"second record cut", {0x05, 0x40, 0x81, 0x01, 0, 0x06, 0x40, 0x81, 0x01, 'x'}, 5},
        {"end rule needs offset 2", {0x05, 0x40, 0x81, 0x01, 0, 0, 0}, 5},
    };
    for (const Case& c : cases) {
        std::uint32_t stop = 99;
        EXPECT_EQ(WalkIndex(c.data, [](const IndexRecord&) { return true; }, &stop),
                  RecordRead::CutShort)
            << c.what;
        EXPECT_EQ(stop, c.stop) << c.what;
        EXPECT_EQ(IndexByteLength(c.data), c.stop) << c.what;
    }
}

}  // namespace
}  // namespace vaelo::index
