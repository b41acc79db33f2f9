#include "app/bookmark_store.h"

#include "app/settings.h"

namespace vaelo {

void LoadBookmarks(BookmarkList& list) {
    // Until the stored list is in memory, nothing may be saved over it: an allocation that
    // fails while reading ends the program through the shutdown, which saves the settings.
    list.storedUnread = true;
    std::uint32_t size = 0;
    platform::HeapBytes bytes = ReadBytesSized("Bookmarks", &size);
    ParseBookmarks(bytes.get(), bytes ? size : 0, list);
    // Read but not kept (no memory for the entries): the stored value stays as it is.
    list.storedUnread = bytes != nullptr && !list.entries;
}

void SaveBookmarks(const BookmarkList& list) {
    if (list.storedUnread) return;
    const std::vector<std::uint8_t> bytes = BookmarkBytes(list);
    WriteBytes("Bookmarks", bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace vaelo
