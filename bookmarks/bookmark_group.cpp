/*
 * Builds a bookmark group in the index-list record format and puts it ahead of an index list.
 * BuildBookmarkGroup looks up each bookmarked article in the index and copies its title into a
 * record under a group header. JoinIndexLists copies two lists end to end into one block that has
 * a single end record. MergeBookmarks ties the two together and gives the group only the room the
 * index leaves under kMaxListSize; whenever it cannot add the group, it returns the index as it
 * was.
 */
#include "bookmarks/bookmark_group.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/heap.h"

namespace vaelo::bookmarks {
namespace {

std::span<const std::uint8_t> ListBytes(const content::Document* list) {
    // An absent or empty document gives an empty span; otherwise the span reaches one byte past
    // the text, over the zero that follows it.
    if (list == nullptr || !*list) return {};
    return {list->data(), std::size_t{list->length} + 1};
}

// A block for a list of `size` bytes (end record included), with the zero and spare byte every
// document block carries after its text.
content::Document NewList(std::size_t size) {
    content::Document doc;
    doc.block = platform::HeapAllocArray<std::uint8_t>(size + 2);
    if (!doc.block) return {};
    doc.length = static_cast<std::uint32_t>(size);
    // Zeroing the whole block writes the end record and the trailing bytes, so callers only fill
    // in records.
    std::memset(doc.block.get(), 0, size + 2);
    return doc;
}

}  // namespace

content::Document BuildBookmarkGroup(std::span<const std::uint16_t> bookmarks,
                                     const content::Document* index, std::size_t room) {
    constexpr std::size_t kHeaderSize = index::kRecordHeadSize + sizeof kGroupTitle + 1;
    const auto list = ListBytes(index);
    // The sizes are counted in full width: a 16-bit sum would wrap with enough bookmarks and
    // the records would be written past the block.
    std::size_t size = kHeaderSize;
    // Without room for the header and end record there is no group at all.
    if (size + index::kEndRecordSize > room) return {};
    std::vector<index::IndexRecord> matches;
    for (const std::uint16_t article : bookmarks) {
        const auto found = index::FindIndexKey(list, index::LinkKey(article));
        // A bookmarked article whose link key is not in the index is left out.
        if (!found) continue;
        const std::size_t record = index::kRecordHeadSize + found->titleLength + 1;
        // A later, shorter title may still fit after a longer one was skipped.
        if (size + record + index::kEndRecordSize > room) continue;  // left out: no room
        size += record;
        matches.push_back(*found);
    }
    content::Document group = NewList(size + index::kEndRecordSize);
    if (!group) return {};
    // Each record is the key (low byte first), flags, level, the title and a zero.
    std::uint8_t* out = group.block.get();
    *out++ = static_cast<std::uint8_t>(index::kBookmarkGroupKey & 0xFF);
    *out++ = static_cast<std::uint8_t>(index::kBookmarkGroupKey >> 8);
    *out++ = kHeaderFlags;
    *out++ = kHeaderLevel;
    out = std::copy(std::begin(kGroupTitle), std::end(kGroupTitle), out);
    *out++ = 0;
    for (const auto& r : matches) {
        *out++ = static_cast<std::uint8_t>(r.key & 0xFF);
        *out++ = static_cast<std::uint8_t>(r.key >> 8);
        *out++ = kEntryFlags;
        *out++ = kEntryLevel;
        // The title bytes come straight from the index list, at the offset FindIndexKey reported.
        out = std::copy(list.data() + r.titleOffset, list.data() + r.titleOffset + r.titleLength, out);
        *out++ = 0;
    }
    // The end record: already zero.
    return group;
}

content::Document JoinIndexLists(content::Document first, content::Document second) {
    if (!second) return first;
    if (!first) return second;
    const std::uint32_t a = index::IndexByteLength(ListBytes(&first));
    const std::uint32_t b = index::IndexByteLength(ListBytes(&second));
    // Only one end record is counted, and NewList's zeroing supplies it.
    const std::size_t size = std::size_t{a} + b + index::kEndRecordSize;
    // When the lists are too large or the allocation fails, second is returned alone and first is
    // dropped.
    if (size > kMaxListSize) return second;
    content::Document joined = NewList(size);
    if (!joined) return second;
    std::memcpy(joined.block.get(), first.data(), a);
    std::memcpy(joined.block.get() + a, second.data(), b);
    return joined;
}

content::Document MergeBookmarks(std::span<const std::uint16_t> bookmarks, content::Document index) {
    if (bookmarks.empty()) return index;
    const std::size_t indexSize = index::IndexByteLength(ListBytes(&index));
    if (indexSize >= kMaxListSize) return index;
    // The room is kMaxListSize minus the index's bytes: an index of 5000 bytes leaves the group
    // kMaxListSize − 5000, so the joined list stays within the limit.
    content::Document group = BuildBookmarkGroup(bookmarks, &index, kMaxListSize - indexSize);
    if (!group) return index;
    // The group's records come before the index's records.
    return JoinIndexLists(std::move(group), std::move(index));
}

}  // namespace vaelo::bookmarks
