// The bookmark list: article numbers in the order they were added, ended by a zero entry,
// stored as 16-bit numbers, low byte first (the reader keeps them in its settings).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/heap.h"

namespace vaelo {

struct BookmarkList {
    platform::HeapArray<std::uint16_t> entries;  // count numbers, then a zero; none at start
    std::uint16_t capacity = 0;                  // entries the block holds, zero entry included
    std::uint16_t count = 0;
    bool dontAskAgain = false;  // removal asks nothing for the rest of the run
    // The stored list could not be brought into memory: saving this list would put an empty
    // one over the user's, so it is not saved.
    bool storedUnread = false;
};

// The list from its stored form (size bytes); entries held before are released. Never reads
// past size, whatever the bytes hold.
void ParseBookmarks(const std::uint8_t* bytes, std::uint32_t size, BookmarkList& list);
// The stored form: the entries, then one zero entry (an empty or absent list is the zero
// entry alone).
std::vector<std::uint8_t> BookmarkBytes(const BookmarkList& list);
void FreeBookmarks(BookmarkList& list);

bool IsBookmarked(const BookmarkList& list, std::uint16_t article);
// Adds the article unless it is there; without memory the list stays as it was.
void AddBookmark(BookmarkList& list, std::uint16_t article);
// Drops every entry equal to the article, keeping the order of the others.
void RemoveBookmark(BookmarkList& list, std::uint16_t article);

}  // namespace vaelo
