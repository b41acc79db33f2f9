/*
 * Reads index records one at a time from a byte span without passing its end. On the WalkIndex
 * loop it builds two scans: the list's length up to its end record, and the first record with a
 * given key.
 */
#include "index/index_format.h"

#include <cstring>

namespace vaelo::index {

RecordRead ReadIndexRecord(std::span<const std::uint8_t> list, std::uint32_t offset,
                           IndexRecord* out) {
    const std::size_t size = list.size();
    // The flags byte at offset + 2 must lie inside the data before it is read, and a zero there
    // marks the end.
    if (offset + std::size_t{2} >= size) return RecordRead::CutShort;
    if (list[offset + 2] == 0) return RecordRead::End;
    if (offset + kRecordHeadSize >= size) return RecordRead::CutShort;
    const std::uint8_t* title = list.data() + offset + kRecordHeadSize;
    // The title's zero is sought only up to the data's end: a record at 0 with a three-byte title
    // gives titleOffset 4, titleLength 3 and next 8.
    const void* zero = std::memchr(title, 0, size - (offset + kRecordHeadSize));
    if (zero == nullptr) return RecordRead::CutShort;
    IndexRecord r;
    r.offset = offset;
    r.key = KeyAt(list.data() + offset);
    r.flags = list[offset + 2];
    r.level = list[offset + 3];
    r.titleOffset = offset + static_cast<std::uint32_t>(kRecordHeadSize);
    r.titleLength = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - title);
    r.next = r.titleOffset + r.titleLength + 1;
    if (out) *out = r;
    return RecordRead::Record;
}

std::uint32_t IndexByteLength(std::span<const std::uint8_t> list) {
    std::uint32_t stop = 0;
    // The walk never moves past a record that is not whole, so stop is the offset of the end
    // record or of the record cut short.
    WalkIndex(list, [](const IndexRecord&) { return true; }, &stop);
    return stop;
}

std::optional<IndexRecord> FindIndexKey(std::span<const std::uint8_t> list, std::uint16_t key) {
    std::optional<IndexRecord> found;
    WalkIndex(list, [&](const IndexRecord& r) {
        // Returning false ends the walk at the first match.
        if (r.key != key) return true;
        found = r;
        return false;
    });
    return found;
}

}  // namespace vaelo::index
