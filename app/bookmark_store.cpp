#include "app/bookmark_store.h"

#include "app/settings.h"

namespace vaelo {

void LoadBookmarks(BookmarkList& list) {
    std::uint32_t size = 0;
    platform::HeapBytes bytes = ReadBytesSized("Bookmarks", &size);
    ParseBookmarks(bytes.get(), bytes ? size : 0, list);
}

void SaveBookmarks(const BookmarkList& list) {
    const std::vector<std::uint8_t> bytes = BookmarkBytes(list);
    WriteBytes("Bookmarks", bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace vaelo
