// The bookmark group: the bookmarked articles as index records, titled as their own entries
// in the index, under a header of their own, put in front of the index so that they head the
// table of contents. Built afresh each time the table of contents opens.
#pragma once

#include <cstdint>
#include <span>

#include "content/document.h"
#include "index/index_format.h"

namespace vaelo::bookmarks {

// The header's title, "סימן" (a mark, a sign: what a reader leaves in a book), stored as the
// index stores every title: LetterCode bytes in display order.
constexpr std::uint8_t kGroupTitle[4] = {0x70, 0x6F, 0x6A, 0x72};
constexpr std::uint8_t kHeaderFlags = 0xC1;  // visible, expanded, plain style
constexpr std::uint8_t kEntryFlags = 0x81;   // visible, plain style
constexpr std::uint8_t kHeaderLevel = 1;
constexpr std::uint8_t kEntryLevel = 2;
// The largest list, end record included: offsets in a list are 16-bit.
constexpr std::size_t kMaxListSize = index::kListLimit - 1;

// The group for `bookmarks` (article numbers in list order): the header, one entry for each
// bookmark whose article has a link record in the index (the first record whose key is the
// article | 0x4000; a group that is also a link does not count), and the end record. Bookmarks
// that would take the group past `room` bytes (end record included) are left out. None without
// memory, or when not even the header fits.
content::Document BuildBookmarkGroup(std::span<const std::uint16_t> bookmarks,
                                     const content::Document* index,
                                     std::size_t room = kMaxListSize);

// One list of the records of `first`, then those of `second`, then an end record; both inputs
// are consumed. Without one of them, the other. Without memory, or when the joined list would
// pass kMaxListSize, `second` alone.
content::Document JoinIndexLists(content::Document first, content::Document second);

// The index with the bookmark group in front; the index unchanged without bookmarks or when
// the group cannot be had. Without an index, the group's header alone. The group leaves out
// the bookmarks that would take the joined list past its limit.
content::Document MergeBookmarks(std::span<const std::uint16_t> bookmarks, content::Document index);

}  // namespace vaelo::bookmarks
